// The monochrome attribute mapping and when the engine applies it.
#include "screen/monochrome.hpp"

#include <gtest/gtest.h>

#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "screen/screens.hpp"

namespace screen {
namespace {

TEST(MonochromeAttribute, FollowsTheMappingRules) {
  struct Case {
    std::uint8_t in;
    std::uint8_t out;
    const char* why;
  };
  // Several cases pin the order of the rules. 0x09 would become 0x0F if brightness were tested
  // before the underline, and 0x00 would become 0x70 if a black foreground were tested before
  // equal colours. The blink bit is kept apart from the background: 0xFE is bright on white,
  // giving 0x78, and blinking makes it 0xF8.
  const Case kCases[] = {
      {0x01, 0x01, "blue on black stays underlined"},
      {0x09, 0x09, "bright underline keeps its bright bit"},
      {0x81, 0x81, "blinking underline keeps its blink bit"},
      {0x1F, 0x0F, "bright on a colour background"},
      {0x1E, 0x0F, "bright yellow on blue"},
      {0x4F, 0x0F, "bright white on red"},
      {0x08, 0x0F, "bright black on black"},
      {0x7F, 0x78, "bright on white background"},
      {0xFE, 0xF8, "bright on white, blinking"},
      {0x00, 0x00, "black on black"},
      {0x11, 0x00, "foreground equals background"},
      {0x77, 0x00, "white on white"},
      {0x70, 0x70, "black on white"},
      {0x71, 0x70, "blue on white"},
      {0x10, 0x70, "black foreground"},
      {0x40, 0x70, "black on red"},
      {0xF0, 0xF0, "reverse, blinking"},
      {0x07, 0x07, "plain white on black"},
      {0x47, 0x07, "plain on a colour background"},
      {0x31, 0x07, "blue on cyan is not the underline"},
      {0x87, 0x87, "plain blinking"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(monochromeAttribute(c.in), c.out)
        << c.why << ": 0x" << std::hex << static_cast<int>(c.in);
}

TEST(MonochromeDisplay, DecidedByAdapterOrBlackAndWhiteMode) {
  struct Case {
    platform::Adapter adapter;
    std::uint8_t mode;
    bool mono;
  };
  // The adapter alone does not decide: a colour adapter in the black and white mode counts as
  // monochrome too.
  const Case kCases[] = {{platform::Adapter::Monochrome, platform::kModeMonochrome, true},
                         {platform::Adapter::Colour, platform::kMode80BlackWhite, true},
                         {platform::Adapter::Colour, platform::kMode80Colour, false}};
  for (const Case& c : kCases) {
    // Each case gets its own PC, with adapter and mode set before prepareDisplay looks at them.
    platform::testing::FakePc pc;
    platform::testing::FakeDos dos;
    pc.setAdapter(c.adapter);
    pc.setInitialMode(c.mode);
    Screens screens(pc, dos);
    screens.prepareDisplay();
    EXPECT_EQ(screens.monochrome(), c.mono) << static_cast<int>(c.mode);
    // 0x4E is bright on a colour background, so it maps to 0x0F on a monochrome display and passes
    // through unchanged on a colour one.
    EXPECT_EQ(screens.mapAttribute(0x4E), c.mono ? 0x0F : 0x4E);
  }
}

}  // namespace
}  // namespace screen
