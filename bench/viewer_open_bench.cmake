set(SUITE_BENCH_LINKS_viewer_open_bench suite_basebrowse_viewer suite_arcpull_view suite_fixtures Qt6::Widgets)
# The benchmark loads the real viewer from the Lib folder.
cmake_language(DEFER CALL add_dependencies viewer_open_bench basebrowse0B01)
