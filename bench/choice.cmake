# A fleeing ghost's cornered choice in the maze the game builds (loops included).
if(TARGET hs_game)
  hs_add_bench(bench_choice SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_choice.cpp LIBS hs_game)
endif()
