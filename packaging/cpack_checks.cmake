# Read by cpack before it makes each package. CPack computes a .deb's dependencies on the libraries
# the program links with dpkg-shlibdeps and `file`; without them it only says so and makes a
# package that installs without Qt. Here the package build stops instead, saying what is missing.
# Both tools are taken from PATH, as a shell would run them, and handed to CPack, which would
# otherwise look in the system's folders too.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(SHLIBDEPS_EXECUTABLE dpkg-shlibdeps PATHS ENV PATH NO_DEFAULT_PATH NO_CACHE)
  find_program(FILE_EXECUTABLE file PATHS ENV PATH NO_DEFAULT_PATH NO_CACHE)
  set(missing "")
  if(NOT SHLIBDEPS_EXECUTABLE)
    list(APPEND missing dpkg-shlibdeps)
  endif()
  if(NOT FILE_EXECUTABLE)
    list(APPEND missing file)
  endif()
  if(missing)
    list(JOIN missing " and " missing)
    message(FATAL_ERROR "cannot compute the Debian package's dependencies: ${missing} not found "
                        "on PATH (Debian packages dpkg-dev and file). Install them with "
                        "`scripts/deps.sh package`, or build the package with "
                        "`scripts/package.sh`, which installs them first.")
  endif()
endif()
