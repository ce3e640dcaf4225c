rizoz_bench(bench_taskdb rizoz_tasks)
