// The run's "quotewell: " lines on standard error, held or written at once.
#include "failures/diagnostics.hpp"

#include <optional>
#include <span>

#include "platform/process_end.hpp"

namespace failures {

// Builds prefixed lines and either keeps them or writes them to standard error. Both fail and warn
// go through say, which stores a line while held_ is true and writes it directly once setHeadless
// has cleared that flag. The end handler registered here captures this object and calls writeHeld,
// so the destructor has to remove it.
Diagnostics::Diagnostics(platform::Dos& dos)
    : dos_(dos), endHandler_(platform::addEndHandler([this] { writeHeld(); })) {}

Diagnostics::~Diagnostics() {
  platform::removeEndHandler(endHandler_);
}

void Diagnostics::setHeadless() {
  held_ = false;
  for (const std::string& line : lines_)
    dos_.write(platform::kStdErr, std::as_bytes(std::span(line)));
  lines_.clear();
}

void Diagnostics::fail(std::string_view text) {
  failed_ = true;
  say(text);
}

void Diagnostics::warn(std::string_view text) {
  say(text);
}

void Diagnostics::say(std::string_view text) {
  std::string line(kDiagnosticPrefix);
  line.append(text).push_back('\n');
  if (held_) {
    lines_.push_back(std::move(line));
  } else {
    dos_.write(platform::kStdErr, std::as_bytes(std::span(line)));
  }
}

void Diagnostics::setClosingLine(std::function<std::string()> closingLine) {
  closingLine_ = std::move(closingLine);
}

void Diagnostics::setStopped(std::string_view key) {
  stoppedAt_ = key;
}

void Diagnostics::writeHeld() {
  if (written_) return;
  written_ = true;
  std::string text;
  for (const std::string& line : lines_) text += line;
  lines_.clear();
  // A run that a signal ended says so with or without a terminal: a script that sent it, or
  // the user who closed the window, learns how far the run got.
  const bool closes = held_ || !platform::endingSignal().empty();
  if (const auto closing = closes ? closingText() : std::nullopt)
    text.append(kDiagnosticPrefix).append(*closing).push_back('\n');
  if (!text.empty()) dos_.write(platform::kStdErr, std::as_bytes(std::span(text)));
}

std::optional<std::string> Diagnostics::closingText() const {
  // After a failure its own lines give the figures.
  const bool figures = !failed_ && closingLine_;
  std::string text;
  if (const std::string_view signal = platform::endingSignal(); !signal.empty())
    text = "stopped by " + std::string(signal);
  else if (!stoppedAt_.empty())
    text = "stopped at " + stoppedAt_;
  else
    return figures ? std::optional(closingLine_()) : std::nullopt;
  if (figures) text += "; " + closingLine_();
  return text;
}

}  // namespace failures
