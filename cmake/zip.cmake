# cmake -DFOLDER=STAGE/NAME -DZIP=FILE -P zip.cmake
# Packs the files of FOLDER into the zip FILE under FOLDER's name, the same bytes from the
# same files wherever and whenever it is run: the entries in the order of their names, each
# with the time of SOURCE_DATE_EPOCH (the last commit's, scripts/source-date-epoch.sh) where
# it is set.
get_filename_component(stage ${FOLDER} DIRECTORY)
# Files alone: a folder named in the list would bring its files in a second time, in the
# order the file system keeps them. Unpacking makes the folders.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${FOLDER}/*)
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
