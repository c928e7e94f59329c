# Makes the release archive and the installer with one cpack run, and unpacks
# the archive's program beside them, for the installer's tests to compare with.
#   cmake -DCPACK=... -DCONFIG=... -DOUT=... -DEXPECTED=cialo-VERSION-ARCH -P make-installer.cmake
file(REMOVE_RECURSE ${OUT})
# strip stamps the time into the program's header: one time for both packages.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP now "%s" UTC)
  set(ENV{SOURCE_DATE_EPOCH} ${now})
endif()
execute_process(COMMAND ${CPACK} -G "ZIP;NSIS" --config ${CONFIG} -B ${OUT}
                RESULT_VARIABLE made OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
foreach(package ${EXPECTED}.zip ${EXPECTED}-setup.exe)
  if(NOT EXISTS ${OUT}/${package})
    message(FATAL_ERROR "cpack made no ${package}:\n${output}")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT}/zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${OUT}/${EXPECTED}.zip WORKING_DIRECTORY ${OUT}/zip)
file(SIZE ${OUT}/${EXPECTED}-setup.exe size)
message(STATUS "${OUT}/${EXPECTED}-setup.exe: ${size} bytes")
