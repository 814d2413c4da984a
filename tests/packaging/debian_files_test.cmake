# debian/ against the source tree: the package is versioned as VERSION says (the Debian form that
# configuring derives), and its copyright file has LICENSE's holder and terms.
# Run: cmake -P debian_files_test.cmake
cmake_minimum_required(VERSION 3.25)
set(top ${CMAKE_CURRENT_LIST_DIR}/../..)
include(${top}/cmake/version.cmake)

veskaro_read_version(${top}/VERSION text)
veskaro_debian_version("${text}" expected)
file(STRINGS ${top}/debian/changelog first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^veskaro \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog starts with no entry of veskaro: '${first_line}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL expected)
  message(FATAL_ERROR "debian/changelog's latest entry is version ${CMAKE_MATCH_1}, VERSION makes "
                      "${expected}: add an entry for ${expected} (dch -v ${expected})")
endif()

# The terms as a copyright file holds them: each line indented, an empty line written " .".
file(READ ${top}/LICENSE license)
file(READ ${top}/debian/copyright copyright)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE names no copyright holder")
endif()
string(FIND "${copyright}" "\nCopyright: ${CMAKE_MATCH_1}\n" holder_at)
string(FIND "${license}" "Permission is hereby granted" terms_start)
string(SUBSTRING "${license}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
string(FIND "${copyright}" "\nLicense: Expat\n ${terms}\n" terms_at)
if(holder_at EQUAL -1 OR terms_at EQUAL -1)
  message(FATAL_ERROR "debian/copyright lacks LICENSE's holder or terms")
endif()
message(STATUS "PASS: debian/changelog is at ${expected}; debian/copyright has LICENSE's terms")
