# Puts the site together (cmake -P): the page, the game's data from the native
# build, the fonts with their licence, data/files.json naming every data file,
# and data/files.pack holding those the core reads at its start.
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
# The tunes as the browsers play them, rendered and compressed by the native build.
get_filename_component(tune_folder ${TUNES} DIRECTORY)
file(GLOB oggs ${tune_folder}/*.ogg)
file(REMOVE_RECURSE ${SITE}/data/music)
if(oggs)
  file(COPY ${oggs} DESTINATION ${SITE}/data/music)
endif()
# The app's icons, drawn for the web by the native build.
file(REMOVE_RECURSE ${SITE}/icons)
file(GLOB icons ${NATIVE}/icons/web/*.png)
file(MAKE_DIRECTORY ${SITE}/icons)
if(icons)
  file(COPY ${icons} DESTINATION ${SITE}/icons)
endif()

# The face as WOFF2 in two parts: the Latin letters and punctuation every
# page shows, and the rest of it, which a browser fetches only for a text
# that needs it (a car of the player's named in another script). The same
# glyphs and metrics, a fifth of the bytes; the embedded bitmaps go, which
# neither browser draws with.
set(font_parts "latin=U+0000-017F,U+2000-206F,U+20AC,U+2122,U+2190-2193,U+2700-27BF"
               "more=U+0180-1FFF,U+2070-20AB,U+20AD-2121,U+2123-218F,U+2194-26FF,U+27C0-FFFF")
find_program(PYFTSUBSET pyftsubset)
if(NOT PYFTSUBSET)
  message(FATAL_ERROR "No pyftsubset to put the page's font into WOFF2: install fonttools and python3-brotli")
endif()
file(REMOVE ${SITE}/fonts/tahoma.ttf ${SITE}/fonts/tahoma.ttf.gz)
set(font_faces "")
foreach(part IN LISTS font_parts)
  string(REGEX REPLACE "=.*" "" name "${part}")
  string(REGEX REPLACE "^[a-z]*=" "" ranges "${part}")
  set(out ${SITE}/fonts/tahoma-${name}.woff2)
  if(NOT EXISTS ${out} OR ${FONTS}/tahoma.ttf IS_NEWER_THAN ${out} OR ${CMAKE_CURRENT_LIST_FILE} IS_NEWER_THAN ${out})
    execute_process(COMMAND ${PYFTSUBSET} ${FONTS}/tahoma.ttf --unicodes=${ranges} --flavor=woff2
                            --output-file=${out} RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      message(FATAL_ERROR "pyftsubset ${name}: ${failed}")
    endif()
  endif()
  string(APPEND font_faces "@font-face {\n  font-family: \"Skidpelt Tahoma\";\n"
         "  src: url(\"fonts/tahoma-${name}.woff2\") format(\"woff2\");\n"
         "  unicode-range: ${ranges};\n  font-display: block;\n}\n")
endforeach()
file(READ ${PAGE}/skidpelt.css css)
string(REPLACE "/* @font-face */\n" "${font_faces}" css "${css}")
file(WRITE ${SITE}/skidpelt.css "${css}")
file(COPY_FILE /usr/share/doc/fonts-wine/copyright ${SITE}/fonts/COPYING-fonts-wine.txt)

file(GLOB_RECURSE data RELATIVE ${SITE}/data ${SITE}/data/cars/* ${SITE}/data/graphics/* ${SITE}/data/sounds/*
  ${SITE}/data/music/*)
list(FILTER data EXCLUDE REGEX "\\.gz$")
list(SORT data)
# The page's modules, for the service worker to keep along with the data.
file(GLOB modules RELATIVE ${SITE} ${SITE}/modules/*.js)
list(SORT modules)
set(json "{\n  \"page\": [")
set(sep "")
foreach(f IN LISTS modules)
  string(APPEND json "${sep}\n    \"${f}\"")
  set(sep ",")
endforeach()
string(APPEND json "\n  ],\n  \"files\": [")
set(sep "")
foreach(f IN LISTS data)
  string(APPEND json "${sep}\n    \"${f}\"")
  set(sep ",")
endforeach()
string(APPEND json "\n  ],\n  \"pack\": {\n    \"file\": \"files.pack\",\n    \"files\": [")
# What the core reads at its start, in one file: one request rather than one
# for each picture and car. The sounds come after, while the splash shows,
# and the tunes as the rounds need them.
set(packed ${data})
list(FILTER packed EXCLUDE REGEX "^(music|sounds)/")
set(pack_parts "")
set(at 0)
set(sep "")
foreach(f IN LISTS packed)
  file(SIZE ${SITE}/data/${f} size)
  string(APPEND json "${sep}\n      [\"${f}\", ${at}, ${size}]")
  set(sep ",")
  math(EXPR at "${at} + ${size}")
  list(APPEND pack_parts ${SITE}/data/${f})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${pack_parts} OUTPUT_FILE ${SITE}/data/files.pack.new
                RESULT_VARIABLE failed)
file(SIZE ${SITE}/data/files.pack.new size)
if(failed OR NOT size EQUAL at)
  message(FATAL_ERROR "data/files.pack: ${size} bytes written of ${at}")
endif()
file(COPY_FILE ${SITE}/data/files.pack.new ${SITE}/data/files.pack ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/data/files.pack.new)
string(APPEND json "\n    ]\n  },\n  \"tunes\": ")
if(EXISTS ${TUNES})
  file(READ ${TUNES} tunes)
  string(STRIP "${tunes}" tunes)
  string(APPEND json "${tunes}")
else()
  string(APPEND json "{}")
endif()
string(APPEND json "\n}\n")
file(WRITE ${SITE}/data/files.json "${json}")

# The page asks for its modules and the files the core reads at its start
# together with the core, not one step of imports after another.
set(preloads "")
foreach(f IN LISTS modules)
  string(APPEND preloads "<link rel=\"modulepreload\" href=\"${f}\">\n")
endforeach()
string(APPEND preloads "<link rel=\"preload\" href=\"data/files.pack\" as=\"fetch\" crossorigin>\n")
file(READ ${PAGE}/index.html index)
string(REPLACE "<!-- preloads -->\n" "${preloads}" index "${index}")
file(WRITE ${SITE}/index.html "${index}")
