// What the run could not do, said on standard error, one "quotewell: " line each. In a terminal
// the lines are held until the end, after the screen is restored, so that they stay on the
// terminal; without one they are written when they happen. A terminal run that nothing failed
// ends with one closing line instead (what it left behind).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.hpp"

namespace failures {

inline constexpr std::string_view kDiagnosticPrefix = "quotewell: ";

class Diagnostics {
 public:
  // Holds its lines until told the run is headless. Registers the end handler that writes the
  // held lines: made before the terminal is taken over, it runs after the terminal is restored.
  explicit Diagnostics(platform::Dos& dos);
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;
  ~Diagnostics();

  // Without a terminal: writes the lines held so far, and every later one at once.
  void setHeadless();

  // Something the run could not do.
  void fail(std::string_view text);
  // A switch whose value was not taken: said, but the run still does what it was asked.
  void warn(std::string_view text);
  bool failed() const { return failed_; }

  // The closing line of a terminal run that nothing failed (without the prefix); asked for at
  // the end, so that it tells the end's own figures.
  void setClosingLine(std::function<std::string()> closingLine);

  // Writes what is held, then (in a terminal, nothing failed) the closing line. Runs once.
  void writeHeld();

 private:
  void say(std::string_view text);

  platform::Dos& dos_;
  bool held_ = true;
  bool failed_ = false;
  bool written_ = false;
  std::vector<std::string> lines_;
  std::function<std::string()> closingLine_;
  int endHandler_;
};

}  // namespace failures
