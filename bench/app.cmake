rizoz_bench(bench_startup rizoz_tasks)
target_compile_definitions(bench_startup PRIVATE TASKS_EXE="$<TARGET_FILE:tasks>")
add_dependencies(bench_startup tasks)
rizoz_bench(bench_capture rizoz_app_ui)
