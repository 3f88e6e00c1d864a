# Writes the service worker of the built page: the build's name is a hash of the files it caches, so
# a build that changes any of them is a new service worker, which browsers install as an update.
#   cmake -DOUT=<page folder> -DIN=<sw.js.in> -P stamp.cmake
set(files index.html manifest.webmanifest tamble.js tamble.wasm tamble.data icons/icon-192.png icons/icon-512.png)
set(hashes "")
set(list "'./'")
foreach(f IN LISTS files)
  file(SHA256 ${OUT}/${f} h)
  string(APPEND hashes "${h}")
  string(APPEND list ", '${f}'")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 BUILD)
set(FILES "${list}")
configure_file(${IN} ${OUT}/sw.js @ONLY)
