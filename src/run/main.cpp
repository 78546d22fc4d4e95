// The program's entry. In order: the questions (--help, --version), which touch no file; the
// start-up refusals; the DOS and PC services; the failure handlers; the main procedure; and the one
// end of the process. No exception leaves it: running out of host memory is the start-up's own
// refusal, anything else an internal error.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "failures/diagnostics.hpp"
#include "failures/exit_statuses.hpp"
#include "failures/failure_handlers.hpp"
#include "failures/questions.hpp"
#include "failures/startup_checks.hpp"
#include "files/line_file.hpp"
#include "help/help_file.hpp"
#include "help/help_window.hpp"
#include "platform/host/host_dos.hpp"
#include "platform/host/host_environment.hpp"
#include "platform/host/host_pc.hpp"
#include "platform/host/host_reasons.hpp"
#include "platform/process_end.hpp"
#include "run/arguments.hpp"
#include "run/main_procedure.hpp"
#include "run/price_settings.hpp"
#include "run/run_report.hpp"
#include "run/switches.hpp"
#include "screen/screens.hpp"

namespace {

constexpr std::uint32_t kTicksPerMinute = 1092;  // 18.2 ticks a second

platform::HostPcOptions pcOptions(const run::Arguments& given) {
  const run::Switches& switches = given.switches;
  platform::HostPcOptions options;
  options.sound = switches.sound;
  // The display cannot share a standard stream with the capture or the price lines.
  options.headless = given.output == run::kStandardStream ||
                     std::find(given.captures.begin(), given.captures.end(),
                               run::kStandardStream) != given.captures.end();
  switch (switches.display) {
    case run::Switches::Display::Auto:
      options.display = platform::HostPcOptions::Display::Auto;
      break;
    case run::Switches::Display::Monochrome:
      options.display = platform::HostPcOptions::Display::Monochrome;
      break;
    case run::Switches::Display::Colour:
      options.display = platform::HostPcOptions::Display::Colour;
      break;
  }
  return options;
}

// Whether the whole text reached the stream; errno says why not.
bool writeOut(std::FILE* stream, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

// The answer to a question on standard output. An answer that cannot be written (a full disk,
// a closed pipe's EPIPE when SIGPIPE is ignored) is a failure a script must see, as with the
// GNU tools: a line on standard error and status 2.
int answer(std::string_view text, std::string_view what) {
  if (writeOut(stdout, text)) return 0;
  const int error = errno;
  writeOut(stderr, std::string(failures::kDiagnosticPrefix) + "cannot write the " +
                       std::string(what) + ": " + platform::host::plainReason(error) + "\n");
  return failures::kScriptFailed;
}

// Why getcwd failed, in plain words.
std::string currentFolderProblem(int error) {
  switch (error) {
    case ENOENT:
      return "it was removed";
    case ENAMETOOLONG:
    case ERANGE:
      return "its path is longer than the host allows";
    case EACCES:
      return "a folder above it cannot be read";
    default:
      return std::strerror(error);
  }
}

// The whole lines (line feeds) of a plain file, counted in the host's file itself rather than
// through the DOS layer.
std::optional<std::uint64_t> linesInPlainFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::uint64_t lines = 0;
  std::array<char, 64 * 1024> buffer;
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0)
    lines +=
        static_cast<std::uint64_t>(std::count(buffer.data(), buffer.data() + in.gcount(), '\n'));
  return lines;
}

// Where the help search looked, for the line that says it found no help file: the current
// folder, PATH and, last, the folder of the installed help as a host path.
std::string helpNotFoundLine(platform::HostDos& dos, const help::HelpFile& helpFile) {
  std::string line = "no help file " + helpFile.bareFileName() + " in the current folder";
  const auto folder = helpFile.installedFolder();
  const auto path = folder ? dos.hostPath(*folder) : std::nullopt;
  if (!path) return line + " or on PATH";
  std::string shown = std::filesystem::path(*path).lexically_normal().string();
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return line + ", on PATH or in " + shown;
}

run::RunReport::HostFacts hostFacts(platform::HostDos& dos) {
  return {
      .isFolder =
          [&dos](std::string_view name) {
            const auto path = dos.hostPath(name);
            std::error_code error;
            return path && std::filesystem::is_directory(*path, error);
          },
      .linesIn = [&dos](std::string_view name) -> std::optional<std::uint64_t> {
        const auto path = dos.hostPath(name);
        return path ? linesInPlainFile(*path) : std::nullopt;
      },
      .hostReason = [&dos](files::ErrorCode code,
                           std::string_view name) -> std::optional<std::string> {
        if (code == platform::kAccessDenied && dos.refusesLink(name))
          return "it is a symbolic link that another user owns in a shared folder";
        const int hostErrno = dos.hostErrnoBehind(code);
        if (hostErrno == 0) return std::nullopt;
        return platform::host::plainReason(hostErrno);
      },
      .sameFile =
          [&dos](std::string_view name, std::string_view other) {
            const auto path = dos.hostPath(name);
            const auto otherPath = dos.hostPath(other);
            std::error_code error;
            return path && otherPath && std::filesystem::equivalent(*path, *otherPath, error);
          },
  };
}

// The capture, past the first, that is the price file, which the start of the run would empty
// before it is read. (The first capture is open before the price file is emptied, so the run
// finds that one itself and leaves both alone.)
std::optional<std::string> laterCaptureThatIsThePriceFile(const run::Arguments& given,
                                                          platform::HostDos& dos) {
  if (!given.output || *given.output == run::kStandardStream ||
      !convert::outputIsOn(platform::Text<60>(*given.output)))
    return std::nullopt;
  const auto output = dos.hostPath(platform::hostPathName(*given.output));
  if (!output) return std::nullopt;
  for (std::size_t i = 1; i < given.captures.size(); ++i) {
    if (given.captures[i] == run::kStandardStream) continue;
    const auto capture = dos.hostPath(platform::hostPathName(given.captures[i]));
    std::error_code error;
    if (capture && std::filesystem::equivalent(*capture, *output, error)) return given.captures[i];
  }
  return std::nullopt;
}

// The run's exit statuses, kept where an end by an exception can reach them. /E is looked for in
// main() before anything else, and the switches set it again once they are read.
failures::ExitStatuses statuses;

int runProgram(const std::vector<std::string>& arguments) {
  // A question is answered before anything else: no file, no screen.
  const run::Arguments given = run::readArguments(arguments);
  switch (given.question) {
    case failures::Question::Help:
      return answer(failures::usageText(run::switchHelp()), "usage");
    case failures::Question::Version:
      return answer(failures::versionText(), "version");
    case failures::Question::None:
      break;
  }

  // An argument that is refused stops the run before anything is made or opened.
  if (!given.refusal.empty()) {
    for (const std::string& line : given.refusal)
      writeOut(stderr, std::string(failures::kDiagnosticPrefix) + line + "\n");
    platform::endProcess(statuses.refusal());
  }

  // One of the switches sizes the memory pool.
  const run::Switches& switches = given.switches;
  statuses.script = switches.scriptStatuses;
  platform::HostDosOptions dosOptions;
  dosOptions.arguments = arguments;
  dosOptions.poolBytes = switches.poolKilobytes * 1024;
  platform::HostDos dos(dosOptions);
  // Made before the terminal is taken over, so that its lines come after it is given back.
  failures::Diagnostics diagnostics(dos);
  for (const std::string& problem : switches.problems) diagnostics.warn(problem);
  if (auto refusal = failures::startupRefusal(dos))
    failures::refuse(dos, *refusal, statuses.refusal());
  if (const auto capture = laterCaptureThatIsThePriceFile(given, dos)) {
    diagnostics.setHeadless();
    diagnostics.fail("the price file " + *given.output + " is also the capture " + *capture +
                     ", which emptying it would lose; nothing is converted");
    platform::endProcess(statuses.refusal());
  }
  // The price file's settings, and the ticker map read, before the terminal is taken over and
  // before any file is written: a value that cannot be taken refuses the run.
  run::PriceSettings priceSettings = given.prices;
  priceSettings.toStandardOutput = given.output == run::kStandardStream;
  run::PriceChoice priceChoice = [&] {
    files::FileContext mapFiles(dos);
    // Today's date matters only to a date given on the command line; the clock's time zone
    // costs a run the reading of /etc/localtime.
    const platform::DosDateTime today = priceSettings.date ? dos.now() : platform::DosDateTime{};
    return run::choosePriceOutput(priceSettings, mapFiles, today);
  }();
  if (priceChoice.refusal) {
    diagnostics.setHeadless();
    diagnostics.fail(*priceChoice.refusal);
    platform::endProcess(statuses.refusal());
  }
  for (const std::string& warning : priceChoice.warnings) diagnostics.warn(warning);
  if (const int error = dos.currentDirectoryError(); error != 0) {
    // Every name of the run is relative to it: without it nothing is opened at all.
    diagnostics.setHeadless();
    diagnostics.fail("the current folder cannot be found: " + currentFolderProblem(error));
    platform::endProcess(failures::kScriptFailed);
  }

  std::unique_ptr<platform::Pc> pc = platform::makeHostPc(pcOptions(given));
  if (!pc->interactive()) diagnostics.setHeadless();
  files::FileContext files(dos);
  screen::Screens screens(*pc, dos);
  screens.setBlankTicks(switches.blankMinutes * kTicksPerMinute);
  screens.setSound(switches.sound);

  help::HelpFile helpFile(dos);
  bool helpNotFoundSaid = false;
  screens.setHelpHook([&](std::string_view topic, int row, int column, int width) {
    help::showHelp(helpFile, screens, topic, row, column, width);
    // The help's box says only "No help is available"; where the file was looked for is said
    // once, after the screen is restored.
    if (helpFile.foundNone() && !helpNotFoundSaid) {
      helpNotFoundSaid = true;
      diagnostics.warn(helpNotFoundLine(dos, helpFile));
    }
  });

  failures::FailureContext failureContext{
      .dos = dos,
      .screens = screens,
      .openFiles = [&files] { return files.openFiles(); },
      .closeFiles = [&files] { files.closeAll(); },
      .statuses = statuses,
      .diagnostics = &diagnostics,
  };
  const auto failureHandlers = failures::installFailureHandlers(failureContext);

  screens.prepareDisplay();
  int status = 0;
  {
    run::ProgramData data(files, screens, helpFile);
    data.captureNames = given.captures;
    data.priceFileName = given.output;
    data.output = std::move(priceChoice.output);
    run::RunReport report(data, diagnostics, hostFacts(dos));
    // The line files tell the report each step they take, for as long as it lives.
    const files::ObservedSteps observed(files, report.stepObserver());
    diagnostics.setClosingLine([&report] { return report.closingLine(); });
    run::mainProcedure(data);
    report.afterMainProcedure();
    // Closed here, while the report still watches: closing writes the price file's last bytes.
    files.closeAll();
    diagnostics.setClosingLine([line = report.closingLine()] { return line; });
    status = statuses.normalEnd(report.outcome());
  }
  screens.endOfProgram();
  dos.terminate(status);
}

// The host has no memory left for the program itself. Throwing std::bad_alloc would need
// memory too (when none is left the runtime ends the process with abort()), so the refusal is
// made here, where the failed allocation is.
[[noreturn]] void refuseForWantOfMemory() {
  // In pieces: joining them would ask for memory again.
  writeOut(stdout, "\r\n");
  writeOut(stdout, failures::kNoMemoryMessage);
  writeOut(stdout, "\r\n");
  platform::endProcess(statuses.refusal());
}

}  // namespace

int main(int argc, char** argv) {
  // Each argument looked at alone: an argument with a blank is a quoted item, never a switch.
  if (run::argumentsAskForScriptStatuses(argc - 1, argv + 1)) statuses.script = true;
  std::set_new_handler([] { refuseForWantOfMemory(); });
  try {
    return runProgram(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    // The host had no memory to give: the same refusal as a pool too small for the run.
    refuseForWantOfMemory();
  } catch (const std::exception& error) {
    writeOut(stderr,
             std::string(failures::kDiagnosticPrefix) + "internal error: " + error.what() + "\n");
    platform::endProcess(statuses.halt());
  } catch (...) {
    writeOut(stderr, std::string(failures::kDiagnosticPrefix) + "internal error\n");
    platform::endProcess(statuses.halt());
  }
}
