# A fleeing ghost's cornered choice in the maze the game builds (loops included).
hs_add_bench(bench_choice SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_choice.cpp LIBS hs_game)
