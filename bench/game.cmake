# The headless game loop as a multiple of real time.
hs_add_bench(bench_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_game.cpp LIBS hs_game hs_app)
