# The whole level with its actors: start with spawning, and a frame with the ghosts travelling.
hs_add_bench(bench_level
  SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_level.cpp
  LIBS hs_game)
