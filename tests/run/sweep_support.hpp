// Shared by the fault sweeps: a whole run on the doubles whose DOS counts its allocations, a
// fatal halt and a process end that unwind out of the program instead of leaving the process,
// and the prefix-by-lines comparison of price files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/line_file.hpp"
#include "help/help_file.hpp"
#include "help/help_window.hpp"
#include "platform/process_end.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "run/main_procedure.hpp"
#include "screen/screens.hpp"
#include "support/crlf_lines.hpp"
#include "support/quote_table.hpp"
#include "support/unwinding_ends.hpp"

namespace run::testing {

class CountingDos : public platform::testing::FakeDos {
 public:
  std::byte* allocate(std::size_t bytes) override {
    ++allocations_;
    return FakeDos::allocate(bytes);
  }
  int allocations() const { return allocations_; }

 private:
  int allocations_ = 0;
};

struct SweepRun {
  CountingDos dos;
  platform::testing::FakePc pc;
  files::FileContext files{dos};
  screen::Screens screens{pc, dos};
  help::HelpFile help{dos};
  ProgramData data{files, screens, help};

  // F1 brings up the help window, as in the program.
  explicit SweepRun(platform::testing::Terminal terminal = platform::testing::Terminal::Present)
      : pc(terminal) {
    screens.setHelpHook([this](std::string_view topic, int row, int column, int width) {
      help::showHelp(help, screens, topic, row, column, width);
    });
  }
};

// How a run ended.
struct Outcome {
  enum class Kind : std::uint8_t { Normal, Halt, ProcessEnd } kind = Kind::Normal;
  int code = 0;  // the halt code or the exit status
};

// The unwinding halt handler and exit function, both installed for the life of the object.
struct UnwindingEnds {
  test_support::ThrowingHalt halt;
  test_support::ThrowingExit exit;
};

inline Outcome runToEnd(SweepRun& r) {
  try {
    mainProcedure(r.data);
  } catch (const test_support::Halted& h) {
    return {Outcome::Kind::Halt, h.code};
  } catch (const platform::ProcessEnded& e) {
    return {Outcome::Kind::ProcessEnd, e.status};
  }
  return {};
}

// Whether `part` is the first whole lines (each ended by CR LF) of `full`.
inline bool isLinePrefix(std::string_view part, std::string_view full) {
  if (part.size() > full.size() || full.substr(0, part.size()) != part) return false;
  return part.empty() || (part.size() >= 2 && part.substr(part.size() - 2) == "\r\n");
}

inline const std::string& kSweepHeader = test_support::kHeaderLine;

// A capture of a few quote tables in both price forms.
inline const std::string kQuotes = test_support::crlfLines({
    "DOW JONES CURRENT QUOTES",
    kSweepHeader,
    "IBM     112 1/4   112 3/8   113       111 7/8    112 1/2    18422",
    "",
    kSweepHeader,
    "XYZFX     12.345",
    kSweepHeader,
    "AAPL    41        41 1/8    41 7/8    40 3/4     41 3/8     21937",
});

}  // namespace run::testing
