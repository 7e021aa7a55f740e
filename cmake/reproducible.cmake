# The same sources give the same programs wherever they are built: the source and build
# folders' paths are kept out of what the compiler writes (file names in messages and
# debugging information), so two clones in two folders build the same bytes. The packages'
# times come from SOURCE_DATE_EPOCH, which the Makefile sets (scripts/source-date-epoch.sh).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
