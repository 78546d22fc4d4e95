// The program's entry: the start-up refusals, the DOS and PC services, the failure handlers,
// then the main procedure, and the one end.
#include <memory>
#include <string>
#include <vector>

#include "failures/command_line.hpp"
#include "failures/failure_handlers.hpp"
#include "failures/startup_checks.hpp"
#include "files/line_file.hpp"
#include "help/help_file.hpp"
#include "help/help_window.hpp"
#include "platform/host_dos.hpp"
#include "platform/host_environment.hpp"
#include "platform/host_pc.hpp"
#include "run/main_procedure.hpp"
#include "screen/screens.hpp"

namespace {

constexpr std::uint32_t kTicksPerMinute = 1092;  // 18.2 ticks a second

platform::HostPcOptions pcOptions(const failures::Switches& switches) {
  platform::HostPcOptions options;
  options.sound = switches.sound;
  switch (switches.display) {
    case failures::Switches::Display::Auto:
      options.display = platform::HostPcOptions::Display::Auto;
      break;
    case failures::Switches::Display::Monochrome:
      options.display = platform::HostPcOptions::Display::Monochrome;
      break;
    case failures::Switches::Display::Colour:
      options.display = platform::HostPcOptions::Display::Colour;
      break;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  // The switches are read from the command tail, and one of them sizes the memory pool.
  const auto switches = failures::parseSwitches(platform::commandTailOf(arguments));
  platform::HostDosOptions dosOptions;
  dosOptions.arguments = arguments;
  dosOptions.poolBytes = switches.poolKilobytes * 1024;
  platform::HostDos dos(dosOptions);
  if (auto refusal = failures::startupRefusal(dos)) failures::refuse(dos, *refusal);

  std::unique_ptr<platform::Pc> pc = platform::makeHostPc(pcOptions(switches));
  files::FileContext files(dos);
  screen::Screens screens(*pc, dos);
  screens.setBlankTicks(switches.blankMinutes * kTicksPerMinute);
  screens.setSound(switches.sound);

  help::HelpFile helpFile(dos);
  screens.setHelpHook([&](std::string_view topic, int row, int column, int width) {
    help::showHelp(helpFile, screens, topic, row, column, width);
  });

  failures::FailureContext failureContext{
      .dos = dos,
      .screens = screens,
      .openFiles = [&files] { return files.openFiles(); },
      .closeFiles = [&files] { files.closeAll(); },
  };
  const auto failureHandlers = failures::installFailureHandlers(failureContext);

  screens.prepareDisplay();
  {
    run::ProgramData data(files, screens, helpFile);
    run::mainProcedure(data);
  }
  files.closeAll();
  screens.endOfProgram();
  dos.terminate(255);
}
