# The release: the version of project() in CMakeLists.txt and the notes of NEWS.md, from
# which the build writes everything else that names a release:
#   QUENDREL_RELEASE_DATE       the newest section's date, YYYY-MM-DD (the manual page's)
#   QUENDREL_METAINFO_RELEASES  the store metadata's <release> elements, newest first, each
#                               with its section's notes as its description
#   generated/changelog         the Debian changelog, one entry per section
# NEWS.md holds one section a release, newest first:
#   ## VERSION (YYYY-MM-DD)
#   - a note, its further lines
#     indented by two spaces
# The newest section must be the version of CMakeLists.txt: a release is a bump of that
# version and a section for it, and a bump without its section stops here, saying so.
set(news_file ${PROJECT_SOURCE_DIR}/NEWS.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news_file})
file(READ ${news_file} news_text)

# Days since 1970-01-01 of a date in the proleptic Gregorian calendar (Howard Hinnant's
# days_from_civil), for the changelog's day of the week and for SOURCE_DATE_EPOCH.
function(quendrel_days_since_epoch date out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _ "${date}")
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "1${CMAKE_MATCH_2} - 100")
  math(EXPR d "1${CMAKE_MATCH_3} - 100")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  if(m GREATER 2)
    math(EXPR mp "${m} - 3")
  else()
    math(EXPR mp "${m} + 9")
  endif()
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# A date as Debian's changelog writes it: "Sun, 03 Jan 2027 00:00:00 +0000".
function(quendrel_changelog_date date out)
  quendrel_days_since_epoch(${date} days)
  math(EXPR weekday "(${days} + 4) % 7")
  set(day_names Sun Mon Tue Wed Thu Fri Sat)
  list(GET day_names ${weekday} day_name)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${date}")
  math(EXPR month "1${CMAKE_MATCH_2} - 101")
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET month_names ${month} month_name)
  set(${out} "${day_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

function(quendrel_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The sections, each as "VERSION DATE" in release_heads and its notes (one a list item, the
# lines joined by a space) in notes_VERSION. Semicolons in the text stand as the ASCII unit
# separator meanwhile, for CMake's lists.
string(ASCII 31 unit_separator)
string(REPLACE ";" "${unit_separator}" news_text "${news_text}")
string(REPLACE "\n" ";" news_lines "${news_text}")
set(release_heads)
set(current "")
set(line_number 0)
foreach(line IN LISTS news_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    set(current ${CMAKE_MATCH_1})
    list(APPEND release_heads "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    set(notes_${current})
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "NEWS.md:${line_number}: a release's heading is '## VERSION (YYYY-MM-DD)', not '${line}'")
  elseif(current STREQUAL "" OR line STREQUAL "")
    # The title and the words before the first release; blank lines.
  elseif(line MATCHES "^- (.+)$")
    list(APPEND notes_${current} "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ].*)$" AND notes_${current})
    list(POP_BACK notes_${current} note)
    list(APPEND notes_${current} "${note} ${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "NEWS.md:${line_number}: a release's notes are '- ' items continued by lines indented by two spaces, not '${line}'")
  endif()
endforeach()

if(NOT release_heads)
  message(FATAL_ERROR "NEWS.md has no release: its sections are '## VERSION (YYYY-MM-DD)', newest first")
endif()
list(GET release_heads 0 newest)
string(REPLACE " " ";" newest "${newest}")
list(GET newest 0 newest_version)
list(GET newest 1 QUENDREL_RELEASE_DATE)
if(NOT newest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS.md's newest section is ${newest_version}, but CMakeLists.txt says version "
    "${PROJECT_VERSION}: a release needs a section '## ${PROJECT_VERSION} (YYYY-MM-DD)' at the top of NEWS.md")
endif()

set(QUENDREL_METAINFO_RELEASES "")
set(changelog "")
set(previous "")
foreach(head IN LISTS release_heads)
  string(REPLACE " " ";" head "${head}")
  list(GET head 0 version)
  list(GET head 1 date)
  if(previous AND NOT version VERSION_LESS previous)
    message(FATAL_ERROR "NEWS.md: ${version} stands below ${previous}: the sections go newest first")
  endif()
  set(previous ${version})
  if(NOT notes_${version})
    message(FATAL_ERROR "NEWS.md: the section of ${version} has no notes")
  endif()

  set(items "")
  set(entries "")
  foreach(note IN LISTS notes_${version})
    string(REPLACE "${unit_separator}" ";" text "${note}")
    quendrel_xml_text("${text}" xml_note)
    string(APPEND items "\n          <li>${xml_note}</li>")
    # Debian's changelog: "  * " and lines of at most 78 columns, continued under the text.
    set(line "  *")
    string(REPLACE " " ";" words "${note}")
    foreach(word IN LISTS words)
      string(REPLACE "${unit_separator}" ";" word "${word}")
      string(LENGTH "${line} ${word}" width)
      if(width GREATER 78 AND NOT line STREQUAL "  *")
        string(APPEND entries "${line}\n")
        set(line "   ")
      endif()
      string(APPEND line " ${word}")
    endforeach()
    string(APPEND entries "${line}\n")
  endforeach()
  string(APPEND QUENDREL_METAINFO_RELEASES
    "\n    <release version=\"${version}\" date=\"${date}\">\n      <description>\n        <ul>${items}\n        </ul>\n      </description>\n    </release>")
  quendrel_changelog_date(${date} changelog_date)
  string(APPEND changelog "quendrel (${version}) unstable; urgency=medium\n\n${entries}\n -- ${QUENDREL_MAINTAINER}  ${changelog_date}\n\n")
endforeach()
string(APPEND QUENDREL_METAINFO_RELEASES "\n  ")
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
# Written where it changes only when its text does, so the package's copy is made anew only then.
file(WRITE ${CMAKE_BINARY_DIR}/generated/changelog.new "${changelog}")
configure_file(${CMAKE_BINARY_DIR}/generated/changelog.new ${CMAKE_BINARY_DIR}/generated/changelog COPYONLY)

# The day of the newest release, in seconds: SOURCE_DATE_EPOCH where there is no git history
# to take it from (scripts/source-date-epoch.sh says the same from the shell).
quendrel_days_since_epoch(${QUENDREL_RELEASE_DATE} release_days)
math(EXPR QUENDREL_RELEASE_EPOCH "${release_days} * 86400")
