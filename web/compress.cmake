# Writes FILE.gz beside each file of the site worth compressing (not the PNG pictures, which
# are compressed already), for the servers that send those to the browsers that accept them.
# All of them each time (a fraction of a second): a .gz left from another build is never sent.
#   cmake -DSITE=site -DFILES="index.html;..." -P compress.cmake
find_program(GZIP gzip REQUIRED)
foreach(file IN LISTS FILES)
  if(file MATCHES "\\.png$")
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
