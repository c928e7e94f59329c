# Fails when a file of the systems' services includes what lies above them: the
# user interface (ui/), the program's form (form/) or a back end
# (platform/qt/, platform/win32/, platform/web/). The services know the system
# and core/ only, so that every back end can take them as they are.
#   cmake -DFOLDER=<folder> -P check-includes.cmake
get_filename_component(FOLDER "${FOLDER}" ABSOLUTE)
if(NOT IS_DIRECTORY "${FOLDER}")
  message(FATAL_ERROR "No folder to check: \"${FOLDER}\"")
endif()
file(GLOB_RECURSE sources LIST_DIRECTORIES false "${FOLDER}/*.h" "${FOLDER}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "No sources in ${FOLDER}")
endif()
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*[<\"](ui|form|platform/qt|platform/win32|platform/web)/")
      file(RELATIVE_PATH name "${FOLDER}" "${source}")
      string(APPEND found "  ${name}: ${line}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(found)
  message(FATAL_ERROR "Services include what lies above them:\n${found}")
endif()
message(STATUS "${count} files of the services include nothing above them")
