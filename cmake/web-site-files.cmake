# Run at build time, once the program is linked and the pictures and sounds are on the site
# (cmake -P, from cmake/web.cmake): the page's script and its worker, each with the content
# hashes of the files it answers for, so that neither can take a file of another build.
#
#   SITE    the site folder          SOURCE  data/web
#   ASSETS  the pictures and sounds, "a,b,..."    BEHIND  the tracks fetched behind the prompt
#
# page.js is written first with the hashes of the program and the game's files, which it
# checks as it loads them; offline.js then with the hash of every file of the site (page.js's
# among them), which makes a new build a new worker, and the version's name from them all.

function(json_list out)
  list(JOIN ARGN "\", \"" joined)
  set(${out} "\"${joined}\"" PARENT_SCOPE)
endfunction()

function(hashes_of out)
  set(pairs)
  foreach(path ${ARGN})
    file(SHA256 ${SITE}/${path} hash)
    list(APPEND pairs "\"${path}\": \"${hash}\"")
  endforeach()
  list(JOIN pairs ", " joined)
  set(${out} "{ ${joined} }" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" assets "${ASSETS}")
string(REPLACE "," ";" behind "${BEHIND}")
json_list(QUENDREL_ASSET_LIST ${assets})
json_list(QUENDREL_BEHIND_LIST ${behind})
hashes_of(QUENDREL_GAME_HASHES quendrel.js quendrel.wasm ${assets})
configure_file(${SOURCE}/page.js ${SITE}/page.js @ONLY)

# Every regular file the site serves, but the worker itself, which the browser keeps.
file(GLOB_RECURSE site_files RELATIVE ${SITE} LIST_DIRECTORIES false ${SITE}/*)
list(FILTER site_files EXCLUDE REGEX "(^|/)(offline\\.js|[^/]*\\.part)$")
list(SORT site_files)
hashes_of(QUENDREL_SITE_HASHES ${site_files})
string(SHA256 version "${QUENDREL_SITE_HASHES}")
string(SUBSTRING ${version} 0 16 QUENDREL_SITE_VERSION)
configure_file(${SOURCE}/offline.js ${SITE}/offline.js @ONLY)
