# The versions derived from a VERSION text. Run: cmake -P version_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/version.cmake)

# Each row: the VERSION text | CMake project version (empty for none) | Debian version | lossy.
# In the text, \n stands for a line break and {semicolon} for ";", which would split the row.
set(rows
  "1.0.0|1.0.0|1.0.0|FALSE"
  "1.0.0~rc1|1.0.0|1.0.0~rc1|FALSE"
  "2.0-beta|2.0|2.0~beta|FALSE"
  "2.0-beta+1 [*] <b>|2.0|2.0~beta+1.b|TRUE"
  "2026.12 LTS|2026.12|2026.12.LTS|TRUE"
  "1.2.3.4.5|1.2.3.4|1.2.3.4.5|FALSE"
  "3.1.|3.1|3.1|TRUE"
  "1:2.0|1|1.2.0|TRUE"
  "v2.0||0~v2.0|TRUE"
  "nightly||0~nightly|TRUE"
  "||0~unknown|TRUE"
  "★||0~unknown|TRUE"
  "2.0 β|2.0|2.0|TRUE"
  "1.0\nsecond line|1.0|1.0.second.line|TRUE"
  "1{semicolon}2|1|1.2|TRUE"
)

set(failures 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 text)
  list(GET fields 1 cmake_expected)
  list(GET fields 2 debian_expected)
  list(GET fields 3 lossy_expected)
  string(REPLACE "\\n" "\n" text "${text}")
  string(REPLACE "{semicolon}" ";" text "${text}")
  veskaro_cmake_version("${text}" cmake_version)
  veskaro_debian_version("${text}" debian_version lossy)
  if(NOT cmake_version STREQUAL cmake_expected OR NOT debian_version STREQUAL debian_expected
     OR NOT lossy STREQUAL lossy_expected)
    message(SEND_ERROR "'${text}': CMake '${cmake_version}' (expected '${cmake_expected}'), "
                       "Debian '${debian_version}' (expected '${debian_expected}'), "
                       "lossy ${lossy} (expected ${lossy_expected})")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} version rows failed")
endif()
message(STATUS "PASS: version rows")
