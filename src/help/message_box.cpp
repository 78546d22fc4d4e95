#include "help/message_box.hpp"

namespace help {

namespace {

// Code page 437 double-line frame.
constexpr std::uint8_t kTopLeft = 0xC9;
constexpr std::uint8_t kTopRight = 0xBB;
constexpr std::uint8_t kBottomLeft = 0xC8;
constexpr std::uint8_t kBottomRight = 0xBC;
constexpr std::uint8_t kHorizontal = 0xCD;
constexpr std::uint8_t kVertical = 0xBA;

}  // namespace

void drawMessageBox(platform::VideoMemory& video, std::string_view message,
                    std::uint8_t boxAttribute, std::uint8_t shadowAttribute) {
  for (int row = kBoxTop; row <= kBoxBottom; ++row) {
    for (int column = kBoxLeft; column <= kBoxRight; ++column) {
      std::uint8_t ch = ' ';
      const bool top = row == kBoxTop;
      const bool bottom = row == kBoxBottom;
      const bool side = column == kBoxLeft || column == kBoxRight;
      if ((top || bottom) && side)
        ch = top ? (column == kBoxLeft ? kTopLeft : kTopRight)
                 : (column == kBoxLeft ? kBottomLeft : kBottomRight);
      else if (top || bottom)
        ch = kHorizontal;
      else if (side)
        ch = kVertical;
      video.at(row, column) = {ch, boxAttribute};
    }
  }
  for (int row = kBoxTop + 1; row <= kBoxSavedBottom; ++row)
    video.at(row, kBoxSavedRight) = {kShadowCharacter, shadowAttribute};
  for (int column = kBoxLeft + 1; column <= kBoxRight; ++column)
    video.at(kBoxSavedBottom, column) = {kShadowCharacter, shadowAttribute};

  const int width = kBoxSavedRight - kBoxLeft + 1;  // 41
  const int length = static_cast<int>(message.size());
  int column = kBoxLeft + (width - length) / 2;
  for (char ch : message) video.at(kBoxTop + 1, column++).ch = static_cast<std::uint8_t>(ch);
}

}  // namespace help
