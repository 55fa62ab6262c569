# Drawing the shipped level at a phone's size, shadows on and off.
hs_add_bench(bench_drawn_level SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_drawn_level.cpp LIBS hs_game hs_render PkgConfig::EPOXY)
