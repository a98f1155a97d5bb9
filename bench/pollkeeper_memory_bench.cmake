set(SUITE_BENCH_LINKS_pollkeeper_memory_bench suite_pollkeeper suite_fixtures suite_sim Qt6::Widgets)
# The exchanges run through the real data libraries from the Lib folder.
cmake_language(DEFER CALL add_dependencies pollkeeper_memory_bench devfeed0B00 devfeed0B01 arcpull_0701)
