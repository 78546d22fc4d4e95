// A small program for the terminal tests of the host PC: draws a framed box in colour, waits
// for one key and exits with the key's scan code (3 after a Ctrl-Break, 2 without a terminal).
// With the argument "mono" it asks for the monochrome display; with "crash" it aborts once the
// frame shows; with "blank" it starts with the video signal off and the first key turns it on.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ctrl_break.hpp"
#include "platform/host/host_pc.hpp"
#include "platform/process_end.hpp"

namespace {

void put(platform::Pc& pc, int row, int column, std::string_view text, std::uint8_t attr) {
  for (char c : text) pc.video().at(row, column++) = {static_cast<std::uint8_t>(c), attr};
}

}  // namespace

int main(int argc, char** argv) {
  platform::HostPcOptions options;
  if (argc > 1 && std::string_view(argv[1]) == "mono")
    options.display = platform::HostPcOptions::Display::Monochrome;
  auto pc = platform::makeHostPc(options);
  if (!pc->interactive()) return 2;
  pc->setCursorShape({6, 7, true});

  constexpr std::uint8_t kFrame = 0x1F;  // bright white on blue
  constexpr std::uint8_t kField = 0x1E;  // yellow on blue
  put(*pc, 3, 1, "\xC9", kFrame);
  for (int c = 2; c < 30; ++c) put(*pc, 3, c, "\xCD", kFrame);
  put(*pc, 3, 30, "\xBB", kFrame);
  put(*pc, 4, 1, "\xBA", kFrame);
  pc->video().clearWindow(4, 2, 4, 29, kFrame);
  put(*pc, 4, 3, "PC DEMO", kFrame);
  put(*pc, 4, 12, "PRESS A KEY", kField);
  put(*pc, 4, 30, "\xBA", kFrame);
  put(*pc, 5, 1, "\xC8", kFrame);
  for (int c = 2; c < 30; ++c) put(*pc, 5, c, "\xCD", kFrame);
  put(*pc, 5, 30, "\xBC", kFrame);
  put(*pc, 7, 1, "\x01\x03\xB0\xB1\xB2\xDB\x82", 0x4E);  // symbols, shades, e acute
  put(*pc, 25, 1, "BOTTOM", 0x70);
  pc->refresh();
  if (argc > 1 && std::string_view(argv[1]) == "crash") {
    pc->present();
    std::abort();
  }

  const auto waitKey = [&pc] {
    for (;;) {
      if (platform::takeBreak()) platform::endProcess(3);
      if (pc->keyWaiting()) return pc->takeKey();
      pc->idle(182);
    }
  };
  if (argc > 1 && std::string_view(argv[1]) == "blank") {
    pc->setVideoSignal(false);
    waitKey();
    pc->setVideoSignal(true);
  }
  platform::endProcess(waitKey().scan);
}
