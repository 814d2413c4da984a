# The version text in VERSION and the two versions derived from it: the CMake project version and
# the Debian package version. Any text configures; the README lists the rules.

# veskaro_read_version(<file> <out>): the file's content trimmed of white space at both ends, as
# the program reads it; empty when there is no such file.
function(veskaro_read_version file out)
  set(text "")
  if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
    file(READ "${file}" text)
    string(STRIP "${text}" text)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# veskaro_cmake_version(<text> <out>): the numbers and dots the text starts with, in the form
# project(VERSION) takes (one to four numbers joined by dots); empty when it starts otherwise.
function(veskaro_cmake_version text out)
  set(version "")
  if(text MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?")
    set(version "${CMAKE_MATCH_0}")
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# veskaro_debian_version(<text> <out> [<lossy_out>]): the text as a Debian upstream version.
#  1. "-" becomes "~", so a pre-release such as 2.0-beta sorts before 2.0 (and the version never
#     reads as upstream-revision).
#  2. Each run of characters a Debian version cannot hold (anything but A-Z, a-z, 0-9, ".", "+"
#     and "~") becomes one "."; dots left at either end are dropped.
#  3. Nothing left: "unknown", as the program names a missing version.
#  4. A version that does not start with a digit gets "0~" in front, sorting before any release.
# <lossy_out> is set true when steps 2 to 4 changed anything, that is when the package version
# cannot carry the text as written.
function(veskaro_debian_version text out)
  string(REPLACE "-" "~" version "${text}")
  string(REGEX REPLACE "[^A-Za-z0-9.+~]+" "." version "${version}")
  string(REGEX REPLACE "^\\.+|\\.+$" "" version "${version}")
  if(version STREQUAL "")
    set(version "unknown")
  endif()
  if(NOT version MATCHES "^[0-9]")
    string(PREPEND version "0~")
  endif()
  string(REPLACE "-" "~" faithful "${text}")
  set(${out} "${version}" PARENT_SCOPE)
  if(ARGC GREATER 2)
    if(version STREQUAL faithful)
      set(${ARGV2} FALSE PARENT_SCOPE)
    else()
      set(${ARGV2} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()
