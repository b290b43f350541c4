# .gitignore's patterns as regular expressions on absolute paths, for CPack's
# source tarball and for the test that holds them to git's own verdict. What
# the file uses is read: comments, blank lines, '*' and '?', a leading '/' to
# anchor a pattern at the top, a trailing '/' for a folder. Anything else
# (negation, '**', brackets) stops the configure rather than be read wrong.
function(skidpelt_ignore_patterns source out)
  string(REGEX REPLACE "([][.+*?()|^$])" "[\\1]" root "${source}")
  set(patterns "^${root}/[.]git(/|$)")
  file(STRINGS ${source}/.gitignore lines)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^!|[*][*]|[][\\\\^]")
      message(FATAL_ERROR ".gitignore: \"${line}\" is a pattern the tarball's list does not read")
    endif()
    string(REGEX REPLACE "/$" "" line "${line}")
    # A slash before the end anchors the pattern at the top; else it matches at any depth.
    set(anchored FALSE)
    if(line MATCHES "/")
      set(anchored TRUE)
      string(REGEX REPLACE "^/" "" line "${line}")
    endif()
    string(REGEX REPLACE "([.+()|$])" "[\\1]" re "${line}")
    string(REPLACE "*" "[^/]*" re "${re}")
    string(REPLACE "?" "[^/]" re "${re}")
    if(anchored)
      set(re "^${root}/${re}")
    else()
      set(re "/${re}")
    endif()
    # A folder's name, or a file's, then all below it.
    list(APPEND patterns "${re}(/|$)")
  endforeach()
  set(${out} "${patterns}" PARENT_SCOPE)
endfunction()
