set(SUITE_BENCH_LINKS_logger_read_bench suite_registry suite_link suite_sim Qt6::Widgets)
# The benchmark loads the real logger library from the Lib folder.
cmake_language(DEFER CALL add_dependencies logger_read_bench arcpull_0801)
