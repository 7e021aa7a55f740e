# cmake -DFOLDER=STAGE/NAME -DZIP=FILE -P zip.cmake
# Packs the files of FOLDER into the zip FILE under FOLDER's name, the same bytes from the
# same files wherever and whenever it is run: the entries in the order of their names, with
# no folder entries (unpacking makes the folders) and no extra fields (which would carry the
# files' owners and their access and change times), each file dated by SOURCE_DATE_EPOCH (the
# last commit's, scripts/source-date-epoch.sh) where it is set, in UTC.
find_program(ZIP_PROGRAM zip)
find_program(TOUCH_PROGRAM touch)
if(NOT ZIP_PROGRAM)
  message(FATAL_ERROR "zip is missing (scripts/deps.sh installs it)")
endif()
get_filename_component(stage ${FOLDER} DIRECTORY)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${FOLDER}/*)
list(SORT files)
string(REPLACE ";" "\n" listing "${files}")
file(WRITE ${ZIP}.files "${listing}\n")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND ${TOUCH_PROGRAM} -d @$ENV{SOURCE_DATE_EPOCH} ${files}
    WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
endif()
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -q -X -D -9 ${ZIP} -@
  INPUT_FILE ${ZIP}.files WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${ZIP}.files)
