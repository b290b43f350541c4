# The source tarball made from an unpacked one leaves out what git leaves out:
# the patterns read from .gitignore say of every file git tracks, and of a
# file in each place .gitignore names, what `git check-ignore` says.
include(${SOURCE}/dist/GitIgnore.cmake)
skidpelt_ignore_patterns(${SOURCE} patterns)
execute_process(COMMAND ${GIT} -C ${SOURCE} ls-files RESULT_VARIABLE rc OUTPUT_VARIABLE tracked
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(STATUS "not a git checkout: nothing to compare with")
  return()
endif()
string(REPLACE "\n" ";" paths "${tracked}")
list(APPEND paths
  node_modules/puppeteer-core/package.json node_modules/.package-lock.json
  build/skidpelt build-web/index.html build-fuzz/corpus/disk_fuzz/x build-package/skidpelt.deb
  fuzz/corpus/seed xplay.log src/game/.Game.cpp.swp crash-1234 tests/leak-5 oom-x timeout-y
  shots/one.png src/build/x tests/node_modules/x .git/HEAD)
set(differ "")
foreach(p IN LISTS paths)
  set(ours FALSE)
  foreach(re IN LISTS patterns)
    if("${SOURCE}/${p}" MATCHES "${re}")
      set(ours TRUE)
      break()
    endif()
  endforeach()
  # git's own verdict on the path as a path, tracked or not.
  execute_process(COMMAND ${GIT} -C ${SOURCE} check-ignore -q --no-index ${p} RESULT_VARIABLE ignored)
  set(gits FALSE)
  if(ignored EQUAL 0 OR p MATCHES "^[.]git/")
    set(gits TRUE)
  endif()
  if(NOT ours STREQUAL gits)
    list(APPEND differ "${p} (tarball leaves out: ${ours}, git: ${gits})")
  endif()
endforeach()
if(differ)
  string(REPLACE ";" "\n  " differ "${differ}")
  message(FATAL_ERROR "the tarball and git disagree on:\n  ${differ}")
endif()
list(LENGTH paths n)
message(STATUS "${n} paths: the tarball leaves out what git does")
