# The frame-time report: the distribution of the game's work per frame in a bot run.
hs_add_bench(bench_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_frames.cpp LIBS hs_game hs_bot hs_app)
