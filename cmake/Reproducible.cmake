# What the build does so that two builds of one commit give the same bytes,
# wherever, whenever and by whomever they are made. The time stamped on the
# packages is chosen as they are made (cmake/PackageTime.cmake); the build
# itself embeds no time.

# No build path in the programs, their debug information or their macros: the
# sources are "." and the build folder is "build". Where one folder holds the
# other, the deeper one is named last, as the compiler takes the last map that
# matches. Folders reached through a link are mapped by their real paths too.
file(REAL_PATH "${PROJECT_SOURCE_DIR}" real_source)
file(REAL_PATH "${PROJECT_BINARY_DIR}" real_binary)
set(folders "${PROJECT_SOURCE_DIR}" "${real_source}" "${PROJECT_BINARY_DIR}" "${real_binary}")
list(REMOVE_DUPLICATES folders)
list(SORT folders COMPARE STRING)
foreach(folder IN LISTS folders)
  if(folder STREQUAL PROJECT_BINARY_DIR OR folder STREQUAL real_binary)
    add_compile_options(-ffile-prefix-map=${folder}=build)
  else()
    add_compile_options(-ffile-prefix-map=${folder}=.)
  endif()
endforeach()

# The PE header's time stamp is left 0 by the linker; stripping, as the
# packages are made, writes SOURCE_DATE_EPOCH there.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  add_link_options(LINKER:--no-insert-timestamp)
endif()

# Folders made by an install or a package have the same mode whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
