// Every test gets the build's whole environment list, not only its first
// item: the library folder, and in a sanitizer build the runtimes' options
// and suppressions. A list handed to the test discovery used to be cut to its
// first item without a word, so a sanitizer run went without its options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(TestEnvironment, EveryItemOfTheListReachesTheTest) {
  // Run by hand, outside ctest, a test binary gets none of the list.
  if (!std::getenv("SUITE_BIN_DIR")) GTEST_SKIP() << "not run by ctest";
  const char* lib = std::getenv("SUITE_LIB_DIR");
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(std::string(lib).find("Lib"), std::string::npos) << lib;
#if defined(__SANITIZE_ADDRESS__)
  ASSERT_NE(std::getenv("LSAN_OPTIONS"), nullptr);
  EXPECT_NE(std::string(std::getenv("LSAN_OPTIONS")).find("lsan.supp"), std::string::npos);
#endif
#if defined(__SANITIZE_THREAD__)
  ASSERT_NE(std::getenv("TSAN_OPTIONS"), nullptr);
  EXPECT_NE(std::string(std::getenv("TSAN_OPTIONS")).find("tsan.supp"), std::string::npos);
#endif
}
