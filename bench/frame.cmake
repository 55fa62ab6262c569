# One frame of a running 24 x 24 level from the shipped scene data.
hs_add_bench(bench_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_frame.cpp LIBS hs_game)
