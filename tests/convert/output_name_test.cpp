// Whether OUTNAME turns the price file on. Only "NONE" turns it off: in capitals, small letters
// or a mix, with nothing but blanks after it.
#include <gtest/gtest.h>

#include <string>

#include "convert/conversion_data.hpp"

namespace convert {
namespace {

TEST(OutputName, OnlyNoneInAnyCaseFollowedByBlanksIsOff) {
  struct Case {
    std::string name;
    bool on;
  };
  const Case cases[] = {
      {"NONE", false},
      {"none", false},
      {"NoNe    ", false},
      {"", true},
      {"D.", true},
      {"NON", true},
      {"NONEX", true},
      {"NONE.X", true},
      {" NONE", true},
      {"N0NE", true},
      {"NONE" + std::string(55, ' ') + "X", true},   // the 60th character counts
      {"NONE" + std::string(56, ' ') + "X", false},  // a 61st is cut off by the text
      {"NOÑE", true},
  };
  for (const Case& c : cases) EXPECT_EQ(outputIsOn(Text<60>(c.name)), c.on) << '"' << c.name << '"';
}

TEST(OutputName, OnlyTheLetterItselfInEitherCaseStandsForALetterOfNone) {
  // Every byte in each place of "NONE": only the right letter, in either case, turns output off.
  const std::string none = "NONE";
  for (std::size_t place = 0; place < none.size(); ++place) {
    for (int byte = 1; byte < 256; ++byte) {
      std::string name = none;
      name[place] = static_cast<char>(byte);
      const char capital = none[place];
      const bool sameLetter = byte == capital || byte == capital - 'A' + 'a';
      EXPECT_EQ(outputIsOn(Text<60>(name)), !sameLetter) << "place " << place << ", byte " << byte;
    }
  }
}

}  // namespace
}  // namespace convert
