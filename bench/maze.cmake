# Maze carving, the whole level start, and loading the shipped level.
hs_add_bench(bench_maze
  SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_maze.cpp ${CMAKE_SOURCE_DIR}/app/RegisterGame.cpp
  LIBS hs_maze hs_world hs_settings hs_data hs_physics hs_navigation hs_render hs_animation
       hs_units hs_effects)
