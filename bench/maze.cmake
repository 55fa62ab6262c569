# Maze carving, the whole level start, and loading the shipped level.
hs_add_bench(bench_maze
  SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_maze.cpp
  LIBS hs_game)
