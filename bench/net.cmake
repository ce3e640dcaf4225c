rizoz_bench(bench_net rizoz_net Qt6::Network)
