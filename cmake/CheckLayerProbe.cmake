# Builds a layer's probe (TARGET, in the build tree BUILD) and fails unless the
# compiler stopped at each header HEADERS names (separated by commas): not
# found on the layer's path, or barred from it.
#   cmake -DBUILD=... -DTARGET=... -DHEADERS=a.h,b.h -P cmake/CheckLayerProbe.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
  OUTPUT_VARIABLE Output ERROR_VARIABLE Output RESULT_VARIABLE Built)
if(Built EQUAL 0)
  message(FATAL_ERROR "The probe ${TARGET} compiled: its layer lets it include what it must not")
endif()
string(REPLACE "," ";" Headers "${HEADERS}")
set(Passed "")
foreach(Header ${Headers})
  string(REGEX REPLACE "([.+])" "\\\\\\1" Pattern "${Header}")
  # GCC's and clang's words for a header not found, and the barred header's own.
  if(NOT Output MATCHES "[ \"']${Pattern}(: No such file|' file not found| is barred from this layer)")
    string(APPEND Passed "\n  ${Header}")
  endif()
endforeach()
if(Passed)
  message(FATAL_ERROR "The probe ${TARGET} did not stop at:${Passed}\n${Output}")
endif()
list(LENGTH Headers Count)
message(STATUS "The probe ${TARGET} stopped at each of its ${Count} headers")
