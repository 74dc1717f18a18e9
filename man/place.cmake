# SPDX-License-Identifier: MIT
# Puts a manual page where it is read: each %DATADIR% becomes the data directory that the
# programs use there (the build tree's or the installed one, so that a page never names a
# place its program does not look in), and the page is compressed as Debian's policy asks of
# installed pages (gzip -9n: no name or time stamp, so the package is the same on every
# build).
#
#   cmake -DPAGE=PAGE.1 -DDATADIR=DIR -DOUT=OUT.1.gz -DGZIP=PATH -P place.cmake
foreach(var PAGE DATADIR OUT GZIP)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "place.cmake: -D${var}= is needed")
  endif()
endforeach()
# The path as roff text: a backslash is \e, a dash \- (so that the path copies as typed),
# and never hyphenated (\%).
string(REPLACE "\\" "\\e" dir "${DATADIR}")
string(REPLACE "-" "\\-" dir "${dir}")
string(PREPEND dir "\\%")
file(READ "${PAGE}" text)
string(REPLACE "%DATADIR%" "${dir}" text "${text}")
string(REGEX REPLACE "\\.gz$" "" plain "${OUT}")
file(WRITE "${plain}" "${text}")
execute_process(COMMAND "${GZIP}" -9nf "${plain}" COMMAND_ERROR_IS_FATAL ANY)
