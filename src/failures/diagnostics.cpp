// The run's "quotewell: " lines on standard error, held or written at once.
#include "failures/diagnostics.hpp"

#include <span>

#include "platform/process_end.hpp"

namespace failures {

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
  if (held_ && !stoppedAt_.empty()) {
    text += kDiagnosticPrefix;
    text += "stopped at " + stoppedAt_;
    // After a failure its own lines give the figures.
    if (!failed_ && closingLine_) text += "; " + closingLine_();
    text += '\n';
  } else if (held_ && !failed_ && closingLine_) {
    text += kDiagnosticPrefix;
    text += closingLine_();
    text += '\n';
  }
  if (!text.empty()) dos_.write(platform::kStdErr, std::as_bytes(std::span(text)));
}

}  // namespace failures
