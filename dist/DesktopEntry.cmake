# The desktop entry names the game by its full installed path, since /usr/games
# is not on every user's PATH. The prefix is known only when installing
# (cmake --install --prefix), so the entry is written then.

# desktop_exec(PATH OUT): PATH as one argument of an Exec key. A path with a
# reserved character goes in double quotes, with ", `, $ and \ escaped inside
# them; the file's own escaping then doubles each backslash, and % is %%.
function(desktop_exec path out)
  set(quote OFF)
  foreach(c " " "\t" "\n" "\"" "'" "\\" ">" "<" "~" "|" "&" ";" "$" "*" "?" "#" "(" ")" "`")
    string(FIND "${path}" "${c}" at)
    if(at GREATER_EQUAL 0)
      set(quote ON)
    endif()
  endforeach()
  set(arg "${path}")
  if(quote)
    string(REPLACE "\\" "\\\\" arg "${arg}")
    foreach(c "\"" "`" "$")
      string(REPLACE "${c}" "\\${c}" arg "${arg}")
    endforeach()
    set(arg "\"${arg}\"")
  endif()
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "%" "%%" arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

# Run at install time with SOURCE (the entry's template), BINDIR and DATADIR
# (relative to the prefix, or absolute), NAME (the installed entry's file name)
# and WORK (a folder for the written entry). file(INSTALL) adds DESTDIR itself.
if(NOT DEFINED SOURCE)
  return()
endif()
foreach(dir BINDIR DATADIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
desktop_exec("${BINDIR}/skidpelt" SKIDPELT_EXEC)
configure_file("${SOURCE}" "${WORK}/${NAME}" @ONLY)
file(INSTALL "${WORK}/${NAME}" DESTINATION "${DATADIR}/applications"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
