# GoogleTest for WebAssembly, built from the sources Debian ships in googletest:
# the installed libraries are for the machine, not for the browser.
set(SKIDPELT_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(EXISTS ${SKIDPELT_GTEST_SOURCES}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SKIDPELT_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(GTest_FOUND TRUE)
else()
  message(STATUS "No GoogleTest sources in ${SKIDPELT_GTEST_SOURCES}: the tests are left out")
endif()
