# Writes the image of a one-image .ico (everything after its 22-byte header)
# as a raw icon resource: 16-bit little-endian words in an .rc data block.
# Usage: cmake -DICO=in.ico -DRC=out.rc -DID=30001 -P IconImage.cmake
file(READ ${ICO} hex OFFSET 22 HEX)
string(LENGTH "${hex}" length)
math(EXPR remainder "${length} % 4")
if(NOT remainder EQUAL 0)
  message(FATAL_ERROR "${ICO}: image of odd length")
endif()
string(REGEX REPLACE "(..)(..)" "0x\\2\\1," words "${hex}")
string(REGEX REPLACE ",$" "" words "${words}")
string(REGEX REPLACE "((0x....,){12})" "\\1\n  " words "${words}")
file(WRITE ${RC} "${ID} 3\nBEGIN\n  ${words}\nEND\n")
