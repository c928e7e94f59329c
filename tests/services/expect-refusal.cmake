# Runs the include check on the folder of a service that breaks the rule, and
# fails unless the check fails, naming exactly the lines that break it.
#   cmake -DCHECK=check-includes.cmake -DFOLDER=<folder> -P expect-refusal.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${FOLDER} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a service that includes ui/ and a back end:\n${output}")
endif()
foreach(line [[Breaking.cpp: #include "ui/SoundStarts.h"]]
             [[Breaking.cpp: #  include <platform/qt/QtSound.h>]])
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check did not name \"${line}\":\n${output}")
  endif()
endforeach()
string(FIND "${output}" "SoundOutput.h" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "The check refused a service's own header:\n${output}")
endif()
