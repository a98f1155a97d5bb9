set(SUITE_BENCH_LINKS_devfeed_update_bench suite_devfeed suite_registry suite_sim suite_fixtures Qt6::Widgets)
# The benchmark loads the real update library from the Lib folder.
cmake_language(DEFER CALL add_dependencies devfeed_update_bench devfeed0B01 arcpull_0801)
