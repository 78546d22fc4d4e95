// What the run could not do, said on standard error, one "quotewell: " line for each thing.
// In a terminal the lines are held until the end and written after the screen is restored,
// so that they stay on the terminal. Without a terminal they are written when they happen. A
// terminal run in which nothing failed ends with one closing line, saying what the run left
// behind; a run stopped from the stop window says so in that line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.hpp"

namespace failures {

inline constexpr std::string_view kDiagnosticPrefix = "quotewell: ";

class Diagnostics {
 public:
  // Holds its lines until told the run is headless. It registers the end handler that writes
  // the held lines. End handlers run newest first, and this one is registered before the
  // terminal is taken over, so it runs after the terminal is restored.
  explicit Diagnostics(platform::Dos& dos);
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;
  ~Diagnostics();

  // For a run without a terminal: writes the lines held so far, and from then on every line
  // as soon as it is said.
  void setHeadless();

  // Something the run could not do.
  void fail(std::string_view text);
  // A warning, such as a switch whose value was not taken. The line is said, but the run does
  // not count as failed.
  void warn(std::string_view text);
  bool failed() const { return failed_; }

  // The closing line of a terminal run in which nothing failed, without the prefix. The
  // function is called only at the end, so that the line gives the figures of the end.
  void setClosingLine(std::function<std::string()> closingLine);

  // The run is ending because the user stopped it at that key ("Ctrl-C"): the closing line
  // says so, and is written even when something failed, then without the figures.
  void setStopped(std::string_view key);

  // Writes the held lines, then the closing line when the run has a terminal and nothing
  // failed or the run was stopped. A run that a signal ends gets its closing line, "stopped
  // by SIGTERM", with or without a terminal. Only the first call writes anything.
  void writeHeld();

 private:
  void say(std::string_view text);
  // The closing line without its prefix: "stopped at KEY" for a stopped run, then the figures
  // unless something failed; nullopt when a run that was not stopped has no figures to give.
  std::optional<std::string> closingText() const;

  platform::Dos& dos_;
  bool held_ = true;
  bool failed_ = false;
  bool written_ = false;
  std::vector<std::string> lines_;
  std::function<std::string()> closingLine_;
  std::string stoppedAt_;
  int endHandler_;
};

}  // namespace failures
