// Drawing the help's message box with its shadow.
#include "help/message_box.hpp"

#include "screen/frame.hpp"

namespace help {

void drawMessageBox(platform::VideoMemory& video, std::string_view message,
                    std::uint8_t boxAttribute, std::uint8_t shadowAttribute) {
  screen::drawFrame(video, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, boxAttribute);
  // The shadow lies one row down and one column right of the box; this loop also fills the corner
  // at row 12, column 60.
  for (int row = kBoxTop + 1; row <= kBoxSavedBottom; ++row)
    video.at(row, kBoxSavedRight) = {kShadowCharacter, shadowAttribute};
  for (int column = kBoxLeft + 1; column <= kBoxRight; ++column)
    video.at(kBoxSavedBottom, column) = {kShadowCharacter, shadowAttribute};

  // The shadow column counts in the width: 20 characters start at 20 + (41 - 20) / 2 = 30.
  const int width = kBoxSavedRight - kBoxLeft + 1;  // 41
  const int length = static_cast<int>(message.size());
  int column = kBoxLeft + (width - length) / 2;
  // Sets characters only, so each cell keeps its attribute.
  for (char ch : message) video.at(kBoxTop + 1, column++).ch = static_cast<std::uint8_t>(ch);
}

}  // namespace help
