# Writes a C++ source defining app::EmbeddedLevelText() from the bytes of INPUT, as a byte
# array so no content of the file can end the literal early.
# Usage: cmake -DINPUT=... -DOUTPUT=... -P EmbedFile.cmake
#
# Line breaks and the indentation after them are left out: a JSON string cannot hold a raw line
# break, so only whitespace between values goes, and the game reads a third of the bytes when it
# parses the level at start. (A syntax error in the file would be told at its place in the
# shorter text; the level's tests refuse such a file long before it ships.)
file(READ "${INPUT}" text)
string(REGEX REPLACE "\r?\n[ \t]*" "" text "${text}")
string(HEX "${text}" hex)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} at build time; do not edit.\n"
  "#include \"app/EmbeddedLevel.h\"\n\n"
  "namespace app {\n\n"
  "namespace {\n"
  "const unsigned char kLevelBytes[] = {\n${bytes}0};\n"
  "}  // namespace\n\n"
  "std::string_view EmbeddedLevelText() {\n"
  "    return {reinterpret_cast<const char*>(kLevelBytes), ${size}};\n"
  "}\n\n"
  "}  // namespace app\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
