# Read by cpack before it packs with each generator. The files of the package carry the time
# SOURCE_DATE_EPOCH gives, the last commit's (scripts/source-date-epoch.sh), when cpack's
# caller has not set it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND bash ${CPACK_QUENDREL_SOURCE_DIR}/scripts/source-date-epoch.sh
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
# A source package is a folder of the sources, not files under the binary package's /usr.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
