# cmake -DSITE=... -DICONS=... -DOUT=... -P lay-out-site.cmake: see Site.cmake.
# With -DSTAMP_ONLY=ON, only names the worker's cache after the files in OUT.
set(icons cialo-48.png cialo-128.png cialo-192.png cialo-256.png cialo-512.png
          cialo-maskable-512.png)
set(page_files index.html cialo.css manifest.webmanifest)
if(NOT STAMP_ONLY)
  foreach(file ${page_files})
    configure_file(${SITE}/${file} ${OUT}/${file} COPYONLY)
  endforeach()
  foreach(icon ${icons})
    configure_file(${ICONS}/${icon} ${OUT}/icons/${icon} COPYONLY)
  endforeach()
endif()
# Everything the worker keeps, and its cache's name from all of their contents:
# a change of any one of them is a new cache.
set(cached cialo.js cialo.wasm ${page_files})
foreach(icon ${icons})
  list(APPEND cached icons/${icon})
endforeach()
set(hashes "")
set(CIALO_SITE_FILES "'./'")
foreach(file ${cached})
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND CIALO_SITE_FILES ", '${file}'")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING "${all}" 0 16 CIALO_SITE_VERSION)
configure_file(${SITE}/service-worker.js ${OUT}/service-worker.js @ONLY)
