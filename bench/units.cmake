hs_add_bench(bench_units SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_units.cpp LIBS hs_units)
