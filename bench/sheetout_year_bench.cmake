set(SUITE_BENCH_LINKS_sheetout_year_bench suite_sheetout suite_groupsheet suite_fixtures Qt6::Widgets Qt6::Gui suite_printsvc)
