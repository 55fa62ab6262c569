# Writes a C++ source defining app::EmbeddedSounds() from the WAV files in SOUND_DIR, each as a
# byte array named after its file.
# Usage: cmake -DSOUND_DIR=... -DOUTPUT=... -P EmbedSounds.cmake
file(GLOB wavs "${SOUND_DIR}/*.wav")
list(SORT wavs)
set(arrays "")
set(entries "")
set(index 0)
foreach(wav ${wavs})
  get_filename_component(name "${wav}" NAME_WE)
  file(READ "${wav}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kSound${index}[] = {${bytes}0};\n")
  string(APPEND entries "        {\"${name}\", {kSound${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${SOUND_DIR} at build time; do not edit.\n"
  "#include \"app/EmbeddedSounds.h\"\n\n"
  "namespace app {\n\n"
  "namespace {\n${arrays}}  // namespace\n\n"
  "std::span<const EmbeddedSound> EmbeddedSounds() {\n"
  "    static const EmbeddedSound sounds[] = {\n${entries}        {\"\", {}}};\n"
  "    return {sounds, sizeof sounds / sizeof sounds[0] - 1};\n"
  "}\n\n"
  "}  // namespace app\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
