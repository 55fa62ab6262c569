# The game process from start to exit: a headless run of one frame, and --version.
hs_add_bench(bench_start SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_start.cpp)
target_compile_definitions(bench_start PRIVATE HS_GAME_EXE="$<TARGET_FILE:hollow-stacks>")
add_dependencies(bench_start hollow-stacks)
