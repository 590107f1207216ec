# The scene benchmarks: the cost of one scroll step, and each scroll's total time
# against its nominal length.
add_executable(scenes_bench ${CMAKE_CURRENT_SOURCE_DIR}/scenes_bench.cpp)
target_link_libraries(scenes_bench PRIVATE kest_scene_pages benchmark::benchmark)
target_include_directories(scenes_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(scenes_bench PRIVATE KEST_DATA_DIR="${GAME_DIR}/DATA")
add_dependencies(scenes_bench kest_scenes_staged)
kest_window_beside(scenes_bench)
