// A whole program on the test doubles: DOS in a temporary folder, the PC with scripted keys,
// and the program data over them.
#pragma once

#include <string>

#include "files/line_file.hpp"
#include "help/help_file.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "run/main_procedure.hpp"
#include "run/run_report.hpp"
#include "screen/screens.hpp"
#include "support/quote_table.hpp"

namespace run::testing {

struct RunFixture {
  explicit RunFixture(platform::testing::Terminal terminal = platform::testing::Terminal::Present)
      : pc(terminal) {}
  // A second run in the folder of an earlier one, which keeps it.
  RunFixture(std::string hostDirectory, platform::testing::Terminal terminal)
      : dos(std::move(hostDirectory), 256 * 1024), pc(terminal) {}

  platform::testing::FakeDos dos;
  platform::testing::FakePc pc;
  files::FileContext files{dos};
  screen::Screens screens{pc, dos};
  help::HelpFile help{dos};
  ProgramData data{files, screens, help};

  void run() { mainProcedure(data); }
  // The run as main makes it: the report hears the line files' steps while the procedure runs
  // and while the files are closed, and reads what the procedure recorded after it.
  void runWatchedBy(RunReport& report) {
    const files::ObservedSteps observed(files, report.stepObserver());
    run();
    report.afterMainProcedure();
    files.closeAll();
  }
};

// A header line: CLOSE in columns 11 to 15, OPEN in 21 to 24.
inline const std::string& kHeader = test_support::kHeaderLine;

}  // namespace run::testing
