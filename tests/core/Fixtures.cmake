# The replay fixtures are compiled into core_tests, so that the core's tests
# read no file of their own wherever they run.
file(GLOB SKIDPELT_REPLAY_FIXTURES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/*.skr)
set(fixtures_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/ReplayFixtures.cpp)
set(body "")
foreach(file ${SKIDPELT_REPLAY_FIXTURES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(APPEND body "    {\"${name}\", {${hex}}},\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endforeach()
file(CONFIGURE OUTPUT ${fixtures_cpp} CONTENT
"#include \"support/ReplayFixtures.h\"\n\nnamespace skidpelt::test {\n\nconst std::map<std::string, std::vector<std::uint8_t>>& replayFixtures() {\n    static const std::map<std::string, std::vector<std::uint8_t>> all{\n${body}    };\n    return all;\n}\n\n}  // namespace skidpelt::test\n")
target_sources(core_tests PRIVATE ${fixtures_cpp})
