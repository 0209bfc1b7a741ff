# Writes the site's service worker: the list of the site's files it keeps, and the build's
# name, a hash of those files' contents, so that any change makes a new cache.
#   cmake -DSITE=site -DTEMPLATE=sw.js.in -DFILES="index.html;..." -P service_worker.cmake
set(contents)
set(quoted)
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 BUILD "${contents}")
string(SUBSTRING ${BUILD} 0 16 BUILD)
list(JOIN quoted ", " FILE_LIST)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
