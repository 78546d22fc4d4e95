// The fatal halt of a headless run on the real DOS services, in a child process. The program's
// parts are put together as the program does it, and once the start-up checks have passed, all
// but a few bytes of the memory pool are taken. (No command-line switch can make the pool
// smaller than a run needs, so the test takes the memory itself.) The child must end with
// status 255 and one line on standard error that names the dump file; the dump file in the
// current folder gets the four report lines after what it already held, and the capture keeps
// its bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "failures/diagnostics.hpp"
#include "failures/failure_handlers.hpp"
#include "failures/startup_checks.hpp"
#include "files/file_context.hpp"
#include "help/help_file.hpp"
#include "platform/host/headless_pc.hpp"
#include "platform/host/host_dos.hpp"
#include "run/main_procedure.hpp"
#include "screen/screens.hpp"
#include "support/crlf_lines.hpp"
#include "support/host_file.hpp"
#include "support/quote_table.hpp"

namespace run::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCapture =
    test_support::crlfLines({"session", test_support::kHeaderLine, "ABC       12.345"});

// Runs the program headless in `folder` with only `leftBytes` of its pool free; never returns.
[[noreturn]] void runStarved(const fs::path& folder, std::size_t leftBytes) {
  platform::HostDosOptions options;
  options.hostCurrentDirectory = folder.string();
  options.poolBytes = 64 * 1024;
  platform::HostDos dos(options);
  if (failures::startupRefusal(dos)) std::_Exit(3);  // not the halt under test
  while (dos.largestFreeBlock() > leftBytes) {
    const std::size_t take = std::max<std::size_t>(dos.largestFreeBlock() - leftBytes, 1);
    if (!dos.allocate(take)) break;
  }

  failures::Diagnostics diagnostics(dos);
  diagnostics.setHeadless();
  platform::HeadlessPc pc;
  files::FileContext fileContext(dos);
  screen::Screens screens(pc, dos);
  help::HelpFile helpFile(dos);
  failures::FailureContext context{
      .dos = dos,
      .screens = screens,
      .openFiles = [&fileContext] { return fileContext.openFiles(); },
      .closeFiles = [&fileContext] { fileContext.closeAll(); },
      .diagnostics = &diagnostics,
  };
  const auto handlers = failures::installFailureHandlers(context);
  screens.prepareDisplay();
  {
    ProgramData data(fileContext, screens, helpFile);
    mainProcedure(data);
  }
  fileContext.closeAll();
  screens.endOfProgram();
  dos.terminate(4);  // a normal end is not what this test wants either
}

class HostHalt : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("quotewell-halt-" + std::to_string(std::random_device{}()) +
                                     "-" + std::to_string(GetParam()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "DJNR.PRN", std::ios::binary) << kCapture;
    std::ofstream(folder_ / "QUOTEWELL.DMP", std::ios::binary) << "earlier dump\r\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_P(HostHalt, EndsWithOneLineOnStandardErrorAndTheReportInTheDump) {
  EXPECT_EXIT(runStarved(folder_, GetParam()), ::testing::ExitedWithCode(255),
              "^quotewell: fatal halt, ERROR CODE:8 INSUFFICIENT MEMORY; report in "
              "QUOTEWELL\\.DMP\n$");

  EXPECT_EQ(test_support::hostFileBytes(folder_ / "DJNR.PRN"), kCapture);
  const std::string dump = test_support::hostFileBytes(folder_ / "QUOTEWELL.DMP");
  ASSERT_TRUE(dump.starts_with("earlier dump\r\n")) << dump;
  EXPECT_NE(dump.find("\r\n\r\nERROR CODE:8 INSUFFICIENT MEMORY\r\nDOS ERROR :", 14),
            std::string::npos)
      << dump;
  EXPECT_TRUE(dump.substr(14).starts_with("Quotewell v")) << dump;
  // Each of these pools runs out before the start-up empties the price file.
  EXPECT_FALSE(fs::exists(folder_ / "D"));
}

// Pools with nothing left, or room for a few small blocks, so that the halt comes at different
// allocations of the start-up. (A pool large enough for the start-up's blocks is also large
// enough for a line read's buffer, so this way cannot make the halt come at the first read of
// the capture.)
INSTANTIATE_TEST_SUITE_P(Left, HostHalt, ::testing::Values(0, 800, 1600));

}  // namespace
}  // namespace run::testing
