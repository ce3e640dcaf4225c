rizoz_bench(bench_frames rizoz_app_ui rizoz_tasks_ui rizoz_tasks Qt6::Test)
