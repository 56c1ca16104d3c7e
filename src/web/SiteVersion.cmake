# Writes the page's version.js and sw.js: the version is the program's, then the start of a
# hash of every file of the site, so that any change to the page makes a new service worker.
#   cmake -DSITE=dir -DVERSION=1.0.0 -DTEMPLATE=sw.js.in -DFILES="a;b;c" -P SiteVersion.cmake
set(hashes "")
foreach(file ${FILES})
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${file}:${hash}\n")
endforeach()
string(SHA256 combined "${hashes}")
string(SUBSTRING "${combined}" 0 10 short)
set(NVCALC_BUILD_VERSION "${VERSION}+${short}")
file(WRITE "${SITE}/version.js"
     "// Written by the build.\nself.NVCALC_VERSION = \"${NVCALC_BUILD_VERSION}\";\n")
set(NVCALC_SITE_FILES "\"./\"")
foreach(file ${FILES} version.js)
  string(APPEND NVCALC_SITE_FILES ", \"${file}\"")
endforeach()
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
