rizoz_bench(bench_cli rizoz_tasks rizoz_notes)
add_dependencies(bench_cli tasks-cli)
target_compile_definitions(bench_cli PRIVATE TASKS_CLI_PATH="$<TARGET_FILE:tasks-cli>")
