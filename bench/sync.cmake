rizoz_bench(bench_sync rizoz_sync)
target_include_directories(bench_sync PRIVATE ${PROJECT_SOURCE_DIR}/tests)
