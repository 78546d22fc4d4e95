// Mapping a colour attribute to one of the few a monochrome display can show.
#include "screen/monochrome.hpp"

namespace screen {

// Sorts the colours into underlined, normal, reverse or hidden, then puts the blink and bright
// bits back, so 0x1E becomes 0x0F.
std::uint8_t monochromeAttribute(std::uint8_t attr) {
  constexpr std::uint8_t kBlink = 0x80;
  constexpr std::uint8_t kBright = 0x08;
  constexpr std::uint8_t kUnderline = 0x01;
  constexpr std::uint8_t kWhite = 0x07;

  const std::uint8_t kept = attr & (kBlink | kBright);
  const std::uint8_t rest = attr & static_cast<std::uint8_t>(~(kBlink | kBright));
  const std::uint8_t foreground = rest & 0x07;
  const std::uint8_t background = (rest >> 4) & 0x07;

  std::uint8_t mapped;
  if (rest == kUnderline) {
    mapped = kUnderline;
  } else if ((attr & kBright) != 0) {
    // Bright is tested before equal colours, so 0x08, bright black on black, becomes 0x0F and
    // stays visible instead of falling into the hidden case.
    mapped = background == kWhite ? 0x70 : 0x07;
  } else if (foreground == background) {
    mapped = 0x00;
  } else if (background == kWhite || foreground == 0) {
    mapped = 0x70;
  } else {
    mapped = 0x07;
  }
  return static_cast<std::uint8_t>(mapped | kept);
}

}  // namespace screen
