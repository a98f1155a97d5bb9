/*
 * Checks the path helpers on literal strings: a name made safe and joined to a folder must stay
 * directly inside it, and containment goes by whole path components once "." and ".." are
 * resolved.
 */
#include <gtest/gtest.h>

#include "platform/Paths.h"

TEST(Paths, SafeNameNeverLeavesItsFolder) {
  // The empty name belongs here too: joined as it is, it would give the folder itself, which does
  // not count as its own child.
  for (const char* hostile : {"../../x", "..", ".", "", "a/b", "a\\b", "..\\..\\x", "x\ny"}) {
    std::string name = platform::SafeName(hostile);
    EXPECT_TRUE(platform::IsDirectChildOf(platform::JoinPath("/base", name), "/base")) << hostile;
  }
  EXPECT_EQ(platform::SafeName("123&456"), "123&456");
}

TEST(Paths, InsideAndDirectChild) {
  EXPECT_TRUE(platform::IsInsideFolder("/a/b/c", "/a/b"));
  // "/a/b" is a text prefix of "/a/bc", so comparing characters without a separator would wrongly
  // accept it.
  EXPECT_FALSE(platform::IsInsideFolder("/a/bc", "/a/b"));
  // Resolves to "/x", although the unresolved text begins with "/a/b/".
  EXPECT_FALSE(platform::IsInsideFolder("/a/b/../../x", "/a/b"));
  EXPECT_TRUE(platform::IsDirectChildOf("/a/b/c", "/a/b"));
  EXPECT_FALSE(platform::IsDirectChildOf("/a/b/c/d", "/a/b"));
  EXPECT_FALSE(platform::IsDirectChildOf("/a/b", "/a/b"));
  EXPECT_EQ(platform::JoinPath("/a/", "b"), "/a/b");
}

// A direct child after "." and ".." are resolved and trailing "/" dropped.
TEST(Paths, DirectChildAfterNormalising) {
  struct Case {
    const char* path;
    const char* folder;
    bool child;
  };
  const Case cases[] = {
      {"/a/b/./c", "/a/b", true},   {"/a/b/c/", "/a/b", true},     {"/a/b/c", "/a/b/", true},
      {"/a/b/c/d/..", "/a/b", true}, {"/a/b/c/..", "/a/b", false},  {"/a/bc", "/a/b", false},
      {"/a/b/../b/c", "/a/b", true}, {"/a/x/../c", "/a/b", false},   {"/x", "/", true},
      {"/", "/", false},             {"/x/y", "/", false},          {"/a/b/c", "/a/./b", true},
      {"/a//b/c", "/a/b", true},     {"/a/b/c", "/a//b", true},     {"/a/b/c/.", "/a/b", true},
      {"/a/b/..", "/a", false},      {"/a/b/c/..", "/a", true},     {"/a/b", "/a/b/c/..", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::IsDirectChildOf(c.path, c.folder), c.child) << c.path << " in " << c.folder;
}

TEST(Paths, BackslashIsACharacterOfAName) {
  EXPECT_EQ(platform::JoinPath("/db", "\\evil"), "/db/\\evil");
  // Only "/" ends a folder, so a separator is still added after the backslash, unlike "/a/" above.
  EXPECT_EQ(platform::JoinPath("/db\\", "x"), "/db\\/x");
  EXPECT_TRUE(platform::IsDirectChildOf(platform::JoinPath("/db", "\\evil"), "/db"));
}
