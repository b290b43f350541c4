# Installs the build into a fresh prefix and checks what lands there: every file
# a desktop needs, the data and nothing else in share/skidpelt, all of it
# readable by every user, and an installed game that finds its data.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

foreach(f
    ${BINDIR}/skidpelt ${BINDIR}/skidpelt-car
    share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
    share/man/man6/skidpelt.6.gz share/man/man6/skidpelt-car.6.gz
    share/doc/skidpelt/LICENSE share/doc/skidpelt/copyright share/doc/skidpelt/changelog.gz
    share/doc/skidpelt/README.md
    share/skidpelt/cars/hatch.cfo share/skidpelt/cars/hatch.gif share/skidpelt/graphics/obs/cone.gif
    share/skidpelt/sounds/ddeath.wav share/skidpelt/music/1.mid)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

file(GLOB shared RELATIVE ${PREFIX}/share/skidpelt ${PREFIX}/share/skidpelt/*)
list(SORT shared)
if(NOT shared STREQUAL "cars;graphics;music;sounds")
  message(FATAL_ERROR "share/skidpelt holds ${shared}, not just cars, graphics, music and sounds")
endif()

execute_process(COMMAND find ${PREFIX} ( -type f ! -perm -o+r ) -o ( -type d ! -perm -o+rx )
  OUTPUT_VARIABLE unreadable)
if(unreadable)
  message(FATAL_ERROR "not readable by every user:\n${unreadable}")
endif()

# The menu entry starts the game by its full path, whatever the user's PATH holds;
# paths a shell would split or expand are quoted as the desktop entry format says.
include(${DIST}/DesktopEntry.cmake)
file(STRINGS ${PREFIX}/share/applications/${APP_ID}.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${PREFIX}/${BINDIR}/skidpelt")
  message(FATAL_ERROR "the menu entry says ${exec}, not the installed ${PREFIX}/${BINDIR}/skidpelt")
endif()
foreach(case
    "/usr/games|/usr/games"
    "/opt/my games|\"/opt/my games\""
    "/opt/100%|/opt/100%%"
    "/opt/\"q\"|\"/opt/\\\\\"q\\\\\"\""
    "/opt/a\\b|\"/opt/a\\\\\\\\b\""
    "/opt/$HOME|\"/opt/\\\\$HOME\"")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 path)
  list(GET case 1 wanted)
  desktop_exec("${path}" got)
  if(NOT got STREQUAL wanted)
    message(FATAL_ERROR "${path} goes into Exec as ${got}, not ${wanted}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/${BINDIR}/skidpelt TIMEOUT 2 ERROR_VARIABLE err OUTPUT_QUIET)
if(err MATCHES "skidpelt: no data")
  message(FATAL_ERROR "the installed game does not find its data: ${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
