// The help's message box: a framed red box over display rows 9 to 11 with a shadow, for the
// three messages the help can give.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/video_memory.hpp"

namespace help {

inline constexpr std::string_view kNoHelpAvailable = "No help is available";
inline constexpr std::string_view kHelpFileCannotBeFound = "Help file cannot be found";
inline constexpr std::string_view kNoHelpForTopic = "No help for this topic can be found";

// The box, and the cells it and its shadow cover (to row 12 and column 60), which are saved
// before it is drawn.
inline constexpr int kBoxTop = 9;
inline constexpr int kBoxBottom = 11;
inline constexpr int kBoxLeft = 20;
inline constexpr int kBoxRight = 59;
inline constexpr int kBoxSavedBottom = 12;
inline constexpr int kBoxSavedRight = 60;
inline constexpr std::uint8_t kBoxAttribute = 0x4F;
inline constexpr std::uint8_t kShadowCharacter = 0xB0;
inline constexpr std::uint8_t kShadowAttribute = 0x07;

// Draws the box with the message, in attributes already mapped for the display.
void drawMessageBox(platform::VideoMemory& video, std::string_view message,
                    std::uint8_t boxAttribute, std::uint8_t shadowAttribute);

}  // namespace help
