// The PC on this host: the terminal when the program has one, else the headless PC.
#pragma once

#include <memory>

#include "platform/pc.hpp"

namespace platform {

struct HostPcOptions {
  // Auto: colour when the terminal has colours and the environment's NO_COLOR is unset or
  // empty, else as Monochrome. Monochrome: shown as on the PC's monochrome display, and the
  // adapter says so. Colour: a colour adapter even on a terminal without colours (shown in
  // monochrome there), whatever NO_COLOR says.
  enum class Display { Auto, Monochrome, Colour } display = Display::Auto;
  bool sound = true;  // false: tones only wait
  // The headless PC even on a terminal: the run reads or writes a standard stream that the
  // display cannot share.
  bool headless = false;
};

// A terminal PC when standard input and output are both terminals, TERM names a usable
// terminfo entry (not "dumb") and the options do not ask for the headless PC; otherwise the
// headless PC.
std::unique_ptr<Pc> makeHostPc(const HostPcOptions& options);

}  // namespace platform
