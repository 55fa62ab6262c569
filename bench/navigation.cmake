hs_add_bench(bench_navigation SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_navigation.cpp
             LIBS hs_navigation)
