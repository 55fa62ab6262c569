# Writes a C++ source defining app::EmbeddedLevelText() from the bytes of INPUT, as a byte
# array so no content of the file can end the literal early.
# Usage: cmake -DINPUT=... -DOUTPUT=... -P EmbedFile.cmake
file(READ "${INPUT}" hex HEX)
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
