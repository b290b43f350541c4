# Puts the site together (cmake -P): the page, the game's data from the native
# build, the fonts with their licence, and data/files.json naming every data file.
# Takes PAGE (the page's sources), NATIVE (the native build), SITE, FONTS and TUNES.
file(MAKE_DIRECTORY ${SITE}/data ${SITE}/fonts)
file(GLOB page_files ${PAGE}/*)
file(COPY ${page_files} DESTINATION ${SITE})

foreach(folder cars graphics sounds)
  if(NOT IS_DIRECTORY ${NATIVE}/${folder})
    message(FATAL_ERROR "No ${NATIVE}/${folder}: build the native assets first (make web does)")
  endif()
  file(REMOVE_RECURSE ${SITE}/data/${folder})
  file(COPY ${NATIVE}/${folder} DESTINATION ${SITE}/data)
endforeach()
# The desktop's icon sizes are not the page's business.
file(REMOVE ${SITE}/data/graphics/contact-sheet.png)

file(COPY ${FONTS}/tahoma.ttf DESTINATION ${SITE}/fonts)
file(COPY_FILE /usr/share/doc/fonts-wine/copyright ${SITE}/fonts/COPYING-fonts-wine.txt)

file(GLOB_RECURSE data RELATIVE ${SITE}/data ${SITE}/data/cars/* ${SITE}/data/graphics/* ${SITE}/data/sounds/*)
list(SORT data)
set(json "{\n  \"files\": [")
set(sep "")
foreach(f IN LISTS data)
  string(APPEND json "${sep}\n    \"${f}\"")
  set(sep ",")
endforeach()
string(APPEND json "\n  ],\n  \"tunes\": ")
if(EXISTS ${TUNES})
  file(READ ${TUNES} tunes)
  string(STRIP "${tunes}" tunes)
  string(APPEND json "${tunes}")
else()
  string(APPEND json "{}")
endif()
string(APPEND json "\n}\n")
file(WRITE ${SITE}/data/files.json "${json}")
