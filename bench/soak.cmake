# A long run started by hand (bench_soak --minutes 2): a plain main, no benchmark and no test of ctest.
rizoz_bench(bench_soak rizoz_app_ui rizoz_tasks_ui rizoz_tasks Qt6::Test)
target_include_directories(bench_soak PRIVATE ${PROJECT_SOURCE_DIR}/tests)
