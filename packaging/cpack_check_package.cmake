# Run by cpack after it made the packages: a .deb whose Depends names no library package of the Qt
# it was built with would install a program that cannot start, so it is deleted and the build fails.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  execute_process(COMMAND dpkg-deb --field ${package} Depends OUTPUT_VARIABLE depends
                  RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT depends MATCHES "(^|, )libqt${CPACK_VESKARO_QT_MAJOR}core")
    file(REMOVE ${package})
    message(FATAL_ERROR "${package} does not depend on Qt ${CPACK_VESKARO_QT_MAJOR} "
                        "(Depends: ${depends}): dpkg-shlibdeps did not find the libraries it links. "
                        "The package was deleted.")
  endif()
endforeach()
