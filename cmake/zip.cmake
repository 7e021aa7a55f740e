# cmake -DFOLDER=STAGE/NAME -DZIP=FILE -P zip.cmake
# Packs FOLDER into the zip FILE as one folder NAME/, the same bytes from the same files
# wherever and whenever it is run: the entries in the order of their names, each with the
# time of SOURCE_DATE_EPOCH (the last commit's, scripts/source-date-epoch.sh) where it is
# set.
get_filename_component(stage ${FOLDER} DIRECTORY)
get_filename_component(name ${FOLDER} NAME)
file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE ${stage} ${FOLDER}/*)
list(APPEND files ${name})
list(SORT files)
file(WRITE ${ZIP}.files "")
foreach(file ${files})
  file(APPEND ${ZIP}.files "${file}\n")
endforeach()
set(mtime)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP when "%Y-%m-%d %H:%M:%S" UTC)
  set(mtime "--mtime=${when} UTC")
endif()
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${mtime} --files-from=${ZIP}.files
  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${ZIP}.files)
