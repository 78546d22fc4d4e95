// Turns what a terminal sends for a key press into the PC key event the BIOS would give.
// Knows the terminal's own key strings (from its terminfo entry) and, besides them, the common
// escape sequences: xterm's modified keys (CSI 1;2P, CSI 15;5~), the Linux console's function
// keys (CSI [A, CSI 25~), xterm's modifyOtherKeys (CSI 27;5;13~) and the kitty keyboard
// protocol (CSI 13;5u). Pure: bytes in, event out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.hpp"

namespace platform {

enum class DecodeStatus : std::uint8_t {
  Key,         // key holds the event
  Break,       // Ctrl-C: a Ctrl-Break, never a key
  Ignored,     // bytes that give no key (an unknown sequence, a character outside the PC set)
  Incomplete,  // the start of a sequence; wait for more bytes
};

struct DecodedInput {
  DecodeStatus status = DecodeStatus::Ignored;
  KeyEvent key{};
  std::size_t length = 0;  // bytes used up
  friend bool operator==(const DecodedInput&, const DecodedInput&) = default;
};

struct KeySequence {
  std::string bytes;
  KeyEvent key;
};

// The key event of a terminfo key capability ("kf1", "kf13", "kcuu1", ...). Function keys
// follow the usual numbering: kf13-kf24 are Shift-F1..F12, kf25-kf36 Ctrl, kf37-kf48
// Ctrl-Shift, kf49-kf60 Alt.
std::optional<KeyEvent> keyForCapability(std::string_view name);
// The capability names keyForCapability knows.
std::span<const std::string_view> keyCapabilityNames();

// The event of a function key 1-12 with the modifiers (kShiftLeft, kShiftCtrl, kShiftAlt).
KeyEvent functionKey(int number, std::uint8_t modifiers);

class KeyDecoder {
 public:
  // terminalKeys: the terminal's own strings; they win over the built-in sequences.
  // utf8: the input is UTF-8; otherwise bytes from 0x80 up are Latin-1.
  explicit KeyDecoder(std::vector<KeySequence> terminalKeys = {}, bool utf8 = true);

  // Decodes the first key of input (not empty). final: no more bytes will follow soon, so
  // a lone Esc is the Esc key and not the start of a sequence.
  DecodedInput decode(std::string_view input, bool final) const;

 private:
  DecodedInput decodeEscape(std::string_view input, bool final) const;
  DecodedInput decodeText(std::string_view input, bool final) const;

  std::vector<KeySequence> terminalKeys_;
  bool utf8_;
};

}  // namespace platform
