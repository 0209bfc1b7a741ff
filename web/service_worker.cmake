# Writes the site's service worker: the list of the site's files it keeps, and the build's
# name, a hash of those files' contents, so that any change makes a new cache. The page
# names its build too, written over the @BUILD@ it holds while the hash is taken.
#   cmake -DSITE=site -DTEMPLATE=sw.js.in -DFILES="index.html;..." -P service_worker.cmake
cmake_policy(VERSION 3.20)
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
file(READ ${SITE}/index.html page)
string(REPLACE "@BUILD@" ${BUILD} page "${page}")
file(WRITE ${SITE}/index.html "${page}")
