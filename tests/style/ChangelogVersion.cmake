# The version that resources/Version.h.in gives the version block is the
# newest released version in CHANGELOG.md ("## [1.0.0.2] - 2026-12-18").
# Usage: cmake -DHEADER=<generated Version.h> -DCHANGELOG=CHANGELOG.md -P ChangelogVersion.cmake
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${HEADER} commas REGEX "^#define VANTORIX_VERSION_COMMAS ")
if(NOT commas MATCHES "VANTORIX_VERSION_COMMAS ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)$")
  message(FATAL_ERROR "${HEADER}: no VANTORIX_VERSION_COMMAS of four numbers")
endif()
set(resources "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")

file(STRINGS ${CHANGELOG} releases REGEX "^## \\[")
list(FILTER releases EXCLUDE REGEX "^## \\[Unreleased\\]")
list(GET releases 0 newest)
if(NOT newest MATCHES "^## \\[([0-9.]+)\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "${CHANGELOG}: the newest release heading \"${newest}\" is not \"## [VERSION] - YYYY-MM-DD\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL resources)
  message(FATAL_ERROR "The version block says ${resources}, the changelog's newest release is ${CMAKE_MATCH_1}")
endif()
message(STATUS "Version ${resources} in the version block and the changelog")
