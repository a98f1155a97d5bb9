#include <gtest/gtest.h>

#include "platform/Paths.h"

TEST(Paths, SafeNameNeverLeavesItsFolder) {
  for (const char* hostile : {"../../x", "..", ".", "", "a/b", "a\\b", "..\\..\\x", "x\ny"}) {
    std::string name = platform::SafeName(hostile);
    EXPECT_TRUE(platform::IsDirectChildOf(platform::JoinPath("/base", name), "/base")) << hostile;
  }
  EXPECT_EQ(platform::SafeName("123&456"), "123&456");
}

TEST(Paths, InsideAndDirectChild) {
  EXPECT_TRUE(platform::IsInsideFolder("/a/b/c", "/a/b"));
  EXPECT_FALSE(platform::IsInsideFolder("/a/bc", "/a/b"));
  EXPECT_FALSE(platform::IsInsideFolder("/a/b/../../x", "/a/b"));
  EXPECT_TRUE(platform::IsDirectChildOf("/a/b/c", "/a/b"));
  EXPECT_FALSE(platform::IsDirectChildOf("/a/b/c/d", "/a/b"));
  EXPECT_FALSE(platform::IsDirectChildOf("/a/b", "/a/b"));
  EXPECT_EQ(platform::JoinPath("/a/", "b"), "/a/b");
}

TEST(Paths, BackslashIsACharacterOfAName) {
  EXPECT_EQ(platform::JoinPath("/db", "\\evil"), "/db/\\evil");
  EXPECT_EQ(platform::JoinPath("/db\\", "x"), "/db\\/x");
  EXPECT_TRUE(platform::IsDirectChildOf(platform::JoinPath("/db", "\\evil"), "/db"));
}
