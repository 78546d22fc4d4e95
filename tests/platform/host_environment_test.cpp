/*
 * Checks two string conversions toward DOS form: a colon-separated host path list, and an argument
 * vector joined into one command tail.
 */
#include <gtest/gtest.h>

#include "platform/host_environment.hpp"

namespace platform {
namespace {

TEST(DosPathList, HostFoldersBecomeDosEntries) {
  EXPECT_EQ(dosPathList("/usr/local/bin:/usr/bin"), "C:\\usr\\local\\bin;C:\\usr\\bin");
  EXPECT_EQ(dosPathList("bin:./tools"), "bin;.\\tools");
  // Empty entries survive: three colons in, three semicolons out.
  EXPECT_EQ(dosPathList(":/bin::"), ";C:\\bin;;");
  EXPECT_EQ(dosPathList(""), "");
  EXPECT_EQ(dosPathList("/"), "C:\\");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(CommandTailOf, EveryArgumentStaysOneItem) {
  EXPECT_EQ(commandTailOf({}), "");
  EXPECT_EQ(commandTailOf({"B=5", "/S"}), "B=5 /S");
  // A space, comma or tab inside an argument brings the quotes.
  EXPECT_EQ(commandTailOf({"a b", "c,d", "e\tf"}), "\"a b\" \"c,d\" \"e\tf\"");
  EXPECT_EQ(commandTailOf({"", "x"}), "\"\" x");  // an empty argument is still typed
}

}  // namespace
}  // namespace platform
