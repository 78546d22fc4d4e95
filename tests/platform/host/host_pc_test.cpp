// The host PC and the standard descriptors: closed ones are filled so that no file of the run
// takes their place, and open ones are left as they are.
#include "platform/host/host_pc.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform {
namespace {

// Runs body in a child process and gives its exit status; the standard descriptors that the
// body closes stay open in the test process.
int inChild(int (*body)()) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool isDevNull(int fd) {
  struct stat got {};
  struct stat null {};
  return fstat(fd, &got) == 0 && stat("/dev/null", &null) == 0 && got.st_rdev == null.st_rdev &&
         S_ISCHR(got.st_mode);
}

// Started with every standard descriptor closed, the program must not hand them to its files:
// a capture opened as descriptor 2 would get the end message written into it.
TEST(HostPc, ClosedStandardDescriptorsAreNotGivenToFiles) {
  const int status = inChild([] {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    const auto pc = makeHostPc({});
    if (pc->interactive()) return 1;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
      if (!isDevNull(fd)) return 10 + fd;
    const int file = open("/dev/zero", O_RDONLY);
    return file > STDERR_FILENO ? 0 : 20;
  });
  EXPECT_EQ(status, 0);
}

TEST(HostPc, OpenStandardDescriptorsAreLeftAlone) {
  const int status = inChild([] {
    int ends[2];
    if (pipe(ends) != 0) return 1;
    dup2(ends[1], STDERR_FILENO);
    const auto pc = makeHostPc({});
    char byte = 0;
    if (write(STDERR_FILENO, "x", 1) != 1 || read(ends[0], &byte, 1) != 1) return 2;
    return byte == 'x' ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace platform
