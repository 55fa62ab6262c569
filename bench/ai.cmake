# One ghost's view pass (sight test and fan mesh) and a step of three ghosts chasing, in a
# 24 x 24 maze.
hs_add_bench(bench_ai SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_ai.cpp LIBS hs_ai)
