# THIRD-PARTY-NOTICES.txt of a cross build: the copyright files of the libraries it links,
# gathered from their Debian source packages (scripts/third-party-notices.sh TARGET).
function(quendrel_third_party_notices target output)
  add_custom_command(OUTPUT ${output}
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/third-party-notices.sh ${target} ${QUENDREL_CROSS_PREFIX} > ${output}.part
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.part ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/third-party-notices.sh ${QUENDREL_CROSS_PREFIX}/versions
    COMMENT "Gathering the libraries' notices"
    VERBATIM)
endfunction()
