# The Windows release archive: cialo.exe, its read-me and the licences, nothing else.
#   cmake -DCPACK=... -DCONFIG=... -DOUT=... -DEXPECTED=cialo-VERSION-ARCH -DLICENSE=... \
#         -P check-archive.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G ZIP --config ${CONFIG} -B ${OUT}
                RESULT_VARIABLE made OUTPUT_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cpack failed")
endif()
file(GLOB archives ${OUT}/*.zip)
list(LENGTH archives count)
if(NOT count EQUAL 1 OR NOT archives MATCHES "/${EXPECTED}\\.zip$")
  message(FATAL_ERROR "expected one archive, found: ${archives}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archives} OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$|^$")
list(SORT entries)
set(expected "${EXPECTED}/README.txt;${EXPECTED}/cialo.exe;${EXPECTED}/licenses/cialo.txt;\
${EXPECTED}/licenses/gcc-runtime.txt;${EXPECTED}/licenses/mingw-w64.txt")
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "archive holds: ${entries}")
endif()
message(STATUS "archive ${archives}: ${entries}")

# The texts have Windows line ends: every line feed follows a carriage return.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archives} WORKING_DIRECTORY ${OUT})
foreach(text README.txt licenses/cialo.txt licenses/mingw-w64.txt licenses/gcc-runtime.txt)
  file(READ ${OUT}/${EXPECTED}/${text} content HEX)
  string(REGEX MATCHALL "0a" feeds "${content}")
  string(REGEX MATCHALL "0d0a" ends "${content}")
  list(LENGTH feeds feed_count)
  list(LENGTH ends end_count)
  if(feed_count EQUAL 0 OR NOT feed_count EQUAL end_count)
    message(FATAL_ERROR "${text}: ${feed_count} line feeds, ${end_count} of them after a carriage return")
  endif()
  message(STATUS "${text}: ${end_count} lines ended by CR LF")
endforeach()

# The licences: the program's own, and the notices of the run-time in the program
# (read as text, without the carriage returns).
file(READ ${LICENSE} license)
file(READ ${OUT}/${EXPECTED}/licenses/cialo.txt shipped)
if(NOT shipped STREQUAL license)
  message(FATAL_ERROR "licenses/cialo.txt is not the program's LICENSE")
endif()
foreach(notice "mingw-w64.txt|Files: mingw-w64-libraries/winpthreads/"
               "mingw-w64.txt|Files: mingw-w64-crt/"
               "gcc-runtime.txt|GCC RUNTIME LIBRARY EXCEPTION")
  string(REPLACE "|" ";" notice "${notice}")
  list(GET notice 0 file)
  list(GET notice 1 words)
  file(READ ${OUT}/${EXPECTED}/licenses/${file} shipped)
  string(FIND "${shipped}" "${words}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "licenses/${file} lacks \"${words}\"")
  endif()
  message(STATUS "licenses/${file} holds \"${words}\"")
endforeach()
