# The reader written from docs/replay-design.md alone reads every fixture to
# the end the game itself verifies it to. The newest fixtures are what the
# recorder writes now, byte for byte (the core's tests hold it to them).
set(files ${FIXTURES})

set(formats "")
foreach(f ${files})
  execute_process(COMMAND ${PYTHON} ${READER} ${f} RESULT_VARIABLE rc OUTPUT_VARIABLE read ERROR_VARIABLE err
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the reader refuses ${f}: ${err}")
  endif()
  execute_process(COMMAND ${GAME} --replay ${f} --verify RESULT_VARIABLE rc OUTPUT_VARIABLE verified ERROR_VARIABLE err
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game refuses ${f}: ${err}")
  endif()
  string(REGEX REPLACE "^.*: format ([0-9]+), [0-9]+ records, [0-9.]+ s: " "\\1;" parts "${read}")
  list(GET parts 0 format)
  list(GET parts 1 ending)
  list(APPEND formats ${format})
  if(NOT ending STREQUAL verified)
    message(FATAL_ERROR "${f}: the reader ends at \"${ending}\", the game at \"${verified}\"")
  endif()
endforeach()
list(LENGTH files count)
message(STATUS "${count} replays read alike")
list(REMOVE_DUPLICATES formats)
list(SORT formats)
if(NOT formats STREQUAL "1;2;3")
  message(FATAL_ERROR "formats read: ${formats}; 1, 2 and 3 were to be")
endif()
