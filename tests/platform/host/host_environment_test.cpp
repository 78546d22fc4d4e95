// What the host environment gives the program in DOS form: the PATH entries, the program's
// folder and the command tail.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/host_environment.hpp"

namespace platform {
namespace {

TEST(DosPathList, HostFoldersBecomeDosEntries) {
  EXPECT_EQ(dosPathList("/usr/local/bin:/usr/bin"), "C:\\usr\\local\\bin;C:\\usr\\bin");
  EXPECT_EQ(dosPathList("bin:./tools"), "bin;.\\tools");
  EXPECT_EQ(dosPathList(":/bin::"), ";C:\\bin;;");
  EXPECT_EQ(dosPathList(""), "");
  EXPECT_EQ(dosPathList("/"), "C:\\");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(DosFolderOf, TheFolderOfAnAbsoluteHostFile) {
  const struct {
    std::string_view hostFile;
    std::optional<std::string> folder;
  } cases[] = {
      {"/opt/quotewell/bin/quotewell", "C:\\opt\\quotewell\\bin"},
      {"/tmp/My Prefix/bin/quotewell", "C:\\tmp\\My Prefix\\bin"},  // blanks and case kept
      {"/quotewell", "C:\\"},
      {"/usr/bin/quotewell (deleted)", "C:\\usr\\bin"},  // the kernel's mark of a replaced file
      {"bin/quotewell", std::nullopt},
      {"", std::nullopt},
      {"/odd\\name/quotewell", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dosFolderOf(c.hostFile), c.folder) << c.hostFile;
}

// The command tail is rebuilt as the user typed it. Quotes are put back only where the shell
// must have taken them away (an empty argument, or one with a blank or a tab). Commas stay
// bare, so they still separate items.
TEST(CommandTailOf, ReadsAsTyped) {
  EXPECT_EQ(commandTailOf({}), "");
  EXPECT_EQ(commandTailOf({"B=5", "/S"}), "B=5 /S");
  EXPECT_EQ(commandTailOf({"a b", "c,d", "e\tf"}), "\"a b\" c,d \"e\tf\"");
  EXPECT_EQ(commandTailOf({"", "x"}), "\"\" x");  // an empty argument is still typed
  EXPECT_EQ(commandTailOf({",,,"}), ",,,");
}

}  // namespace
}  // namespace platform
