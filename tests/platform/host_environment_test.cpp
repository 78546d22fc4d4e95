#include <gtest/gtest.h>

#include "platform/host_environment.hpp"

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
