// nori::version() is the CMake project version the library was built with.
#include "Version.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

TEST(Version, IsTheProjectVersion)
{
  ASSERT_NE(nori::version(), nullptr);
  EXPECT_STREQ(nori::version(), NORI_PROJECT_VERSION);
}

TEST(Version, IsMajorMinorPatchOfTheProject)
{
  // The match results hold iterators into the searched string, so it needs a name; a temporary
  // would be gone before the parts are read.
  const std::string version = nori::version();
  std::smatch parts;
  // The whole text must match, so 1.2.3-rc1 would fail.
  ASSERT_TRUE(std::regex_match(version, parts, std::regex(R"((\d+)\.(\d+)\.(\d+))"))) << version;
  EXPECT_EQ(std::stoi(parts[1]), NORI_PROJECT_VERSION_MAJOR);
  EXPECT_EQ(std::stoi(parts[2]), NORI_PROJECT_VERSION_MINOR);
  EXPECT_EQ(std::stoi(parts[3]), NORI_PROJECT_VERSION_PATCH);
}
