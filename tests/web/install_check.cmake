# cmake -DBUILD=... -DSOURCE=... -DOUT=... -P install_check.cmake
# Installs the web build into OUT and checks that the site is a folder of its
# own holding what a web server serves and nothing else: no build files, and no
# path of the machine that built it.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${OUT}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
file(GLOB top RELATIVE ${OUT} ${OUT}/*)
if(NOT top STREQUAL "cialo")
  message(FATAL_ERROR "the prefix holds ${top}, not the site's folder alone")
endif()
file(GLOB_RECURSE installed RELATIVE ${OUT}/cialo ${OUT}/cialo/*)
list(SORT installed)
set(expected cialo.css cialo.js cialo.wasm icons/cialo-128.png icons/cialo-192.png
    icons/cialo-256.png icons/cialo-48.png icons/cialo-512.png icons/cialo-maskable-512.png
    index.html manifest.webmanifest service-worker.js)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "the site holds\n  ${installed}\nnot\n  ${expected}")
endif()
foreach(file ${installed})
  file(READ ${OUT}/cialo/${file} text HEX)
  foreach(path ${BUILD} ${SOURCE})
    string(HEX "${path}" hex)
    string(FIND "${text}" "${hex}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} names ${path}")
    endif()
  endforeach()
endforeach()
message(STATUS "the site: ${installed}")
