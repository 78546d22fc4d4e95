// Turning a terminal's bytes into PC keys: known sequences, Ctrl-C, sequences that arrive in
// parts, input that means nothing, and the terminal's own key strings.
#include "platform/host/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The sequences tested here say that Shift was held but not which one, so the tests expect the
// left Shift flag for it.
constexpr std::uint8_t kShift = kShiftLeft;
constexpr std::uint8_t kCtrl = kShiftCtrl;
constexpr std::uint8_t kAlt = kShiftAlt;

// Key strings as the xterm and Linux console terminfo entries give them.
std::vector<KeySequence> xtermKeys() {
  // The optional is dereferenced unchecked, so each name must be one that keyForCapability knows;
  // an unknown name would be undefined behaviour here, not a failed test.
  return {{"\x1bOP", *keyForCapability("kf1")},     {"\x1b[1;2P", *keyForCapability("kf13")},
          {"\x1b[1;5P", *keyForCapability("kf25")}, {"\x1b[1;3P", *keyForCapability("kf49")},
          {"\x1b[15~", *keyForCapability("kf5")},   {"\x1bOA", *keyForCapability("kcuu1")},
          {"\x1b[5~", *keyForCapability("kpp")},    {"\x1b[Z", *keyForCapability("kcbt")}};
}
std::vector<KeySequence> linuxKeys() {
  // The second bracket matters: ESC [ [ A is F1 on the Linux console, while ESC [ A is the Up key.
  return {{"\x1b[[A", *keyForCapability("kf1")},
          {"\x1b[25~", *keyForCapability("kf13")},
          {"\x1b[1~", *keyForCapability("khome")},
          {"\x1b[4~", *keyForCapability("kend")}};
}

// None gives the decoder no terminal strings, so those rows test its built-in meanings alone. The
// same bytes appear with and without a table to show that both ways lead to the same key.
enum class Table { None, Xterm, Linux };

struct KeyCase {
  const char* name;
  // Built from a C string, so a zero byte in a literal would cut the sequence short.
  std::string bytes;
  KeyEvent key;
  Table table = Table::None;
};

class KeyDecoding : public ::testing::TestWithParam<KeyCase> {};

// Runs once for each row of kKeys.
TEST_P(KeyDecoding, GivesThePcKey) {
  const KeyCase& c = GetParam();
  const KeyDecoder decoder(c.table == Table::Xterm   ? xtermKeys()
                           : c.table == Table::Linux ? linuxKeys()
                                                     : std::vector<KeySequence>{});
  // True says that no more bytes are coming. Without it the EscAlone row would give Incomplete,
  // since a lone Esc may also start a sequence.
  const DecodedInput got = decoder.decode(c.bytes, true);
  ASSERT_EQ(got.status, DecodeStatus::Key);
  // The whole sequence must be used up; bytes left over would be decoded again as further keys.
  EXPECT_EQ(got.length, c.bytes.size());
  // The casts make a failure print numbers instead of raw, often unprintable characters.
  EXPECT_EQ(int(got.key.ch), int(c.key.ch));
  EXPECT_EQ(int(got.key.scan), int(c.key.scan));
  EXPECT_EQ(int(got.key.shift), int(c.key.shift));
}

// Each key is character, scan code, shift flags; the character is 0 where the PC key has none. In
// xterm's form the modifier is 1 plus Shift 1, Alt 2, Ctrl 4, so "\x1b[21;5~" is F10 (21) with
// Ctrl (5 = 1 + 4) and gives scan 0x67. Characters beyond ASCII are expected in code page 437: é
// is 0x82. A hex escape swallows every hex digit after it, so a sequence with 0-9 or a-f straight
// after \x1b needs a split literal.
const KeyCase kKeys[] = {
    {"F1_ss3", "\x1bOP", {0, 0x3B, 0}},
    {"F1_xterm_table", "\x1bOP", {0, 0x3B, 0}, Table::Xterm},
    {"F1_linux", "\x1b[[A", {0, 0x3B, 0}},
    {"F1_linux_table", "\x1b[[A", {0, 0x3B, 0}, Table::Linux},
    {"F1_vt220", "\x1b[11~", {0, 0x3B, 0}},
    {"ShiftF1_as_kf13", "\x1b[1;2P", {0, 0x54, kShift}, Table::Xterm},
    {"ShiftF1_modifier", "\x1b[1;2P", {0, 0x54, kShift}},
    {"ShiftF1_linux_kf13", "\x1b[25~", {0, 0x54, kShift}, Table::Linux},
    {"ShiftF1_linux_builtin", "\x1b[25~", {0, 0x54, kShift}},
    {"ShiftF1_old_xterm", "\x1bO2P", {0, 0x54, kShift}},
    {"CtrlF1", "\x1b[1;5P", {0, 0x5E, kCtrl}, Table::Xterm},
    {"AltF1", "\x1b[1;3P", {0, 0x68, kAlt}, Table::Xterm},
    {"AltF1_builtin", "\x1b[1;3P", {0, 0x68, kAlt}},
    {"F2", "\x1bOQ", {0, 0x3C, 0}},
    {"F3", "\x1bOR", {0, 0x3D, 0}},
    {"F4", "\x1bOS", {0, 0x3E, 0}},
    {"F5", "\x1b[15~", {0, 0x3F, 0}},
    {"F6", "\x1b[17~", {0, 0x40, 0}},
    {"F7", "\x1b[18~", {0, 0x41, 0}},
    {"F8", "\x1b[19~", {0, 0x42, 0}},
    {"F9", "\x1b[20~", {0, 0x43, 0}},
    {"F10", "\x1b[21~", {0, 0x44, 0}},
    {"ShiftF10", "\x1b[21;2~", {0, 0x5D, kShift}},
    {"CtrlF10", "\x1b[21;5~", {0, 0x67, kCtrl}},
    {"AltF10", "\x1b[21;3~", {0, 0x71, kAlt}},
    {"F12", "\x1b[24~", {0, 0x86, 0}},
    {"Enter", "\r", {0x0D, 0x1C, 0}},
    {"CtrlEnter_linefeed", "\n", {0x0A, 0x1C, kCtrl}},
    {"CtrlEnter_modifyOtherKeys", "\x1b[27;5;13~", {0x0A, 0x1C, kCtrl}},
    {"CtrlEnter_kitty", "\x1b[13;5u", {0x0A, 0x1C, kCtrl}},
    {"EscAlone", "\x1b", {0x1B, 0x01, 0}},
    {"EscKitty", "\x1b[27u", {0x1B, 0x01, 0}},
    {"CtrlEsc_modifyOtherKeys", "\x1b[27;5;27~", {0x1B, 0x01, kCtrl}},
    {"CtrlEsc_kitty", "\x1b[27;5u", {0x1B, 0x01, kCtrl}},
    {"Tab", "\t", {0x09, 0x0F, 0}},
    {"ShiftTab", "\x1b[Z", {0, 0x0F, kShift}},
    {"ShiftTab_table", "\x1b[Z", {0, 0x0F, kShift}, Table::Xterm},
    {"Backspace", "\x7f", {0x08, 0x0E, 0}},
    {"Up_application", "\x1bOA", {0, 0x48, 0}},
    {"Up_normal", "\x1b[A", {0, 0x48, 0}},
    {"Down", "\x1b[B", {0, 0x50, 0}},
    {"Right", "\x1b[C", {0, 0x4D, 0}},
    {"Left", "\x1bOD", {0, 0x4B, 0}},
    {"CtrlLeft", "\x1b[1;5D", {0, 0x73, kCtrl}},
    {"PgUp", "\x1b[5~", {0, 0x49, 0}},
    {"PgDn", "\x1b[6~", {0, 0x51, 0}},
    {"Home_xterm", "\x1b[H", {0, 0x47, 0}},
    {"Home_linux", "\x1b[1~", {0, 0x47, 0}, Table::Linux},
    {"End_xterm", "\x1bOF", {0, 0x4F, 0}},
    {"End_linux", "\x1b[4~", {0, 0x4F, 0}},
    {"Insert", "\x1b[2~", {0, 0x52, 0}},
    {"Delete", "\x1b[3~", {0, 0x53, 0}},
    {"CtrlQ", "\x11", {0x11, 0x10, kCtrl}},
    {"CtrlS", "\x13", {0x13, 0x1F, kCtrl}},
    {"CtrlA", "\x01", {0x01, 0x1E, kCtrl}},
    {"CtrlQ_kitty", "\x1b[113;5u", {0x11, 0x10, kCtrl}},
    {"Printable", "a", {'a', 0x1E, 0}},
    {"Capital", "Q", {'Q', 0x10, kShift}},
    {"Digit", "7", {'7', 0x08, 0}},
    {"Space", " ", {' ', 0x39, 0}},
    {"AltX", "\x1bx", {0, 0x2D, kAlt}},
    {"Utf8EAcute", "\xc3\xa9", {0x82, 0, 0}},
    {"Utf8BoxDrawing", "\xe2\x95\x94", {0xC9, 0, 0}},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoding, ::testing::ValuesIn(kKeys),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyDecoder, CtrlCIsABreakNeverAKey) {
  const KeyDecoder decoder;
  // Ctrl-C as the plain control byte and in the two longer forms, where 99 is the letter c and 5
  // means Ctrl.
  for (const std::string& bytes :
       {std::string("\x03"), std::string("\x1b[99;5u"), std::string("\x1b[27;5;99~")}) {
    const DecodedInput got = decoder.decode(bytes, true);
    EXPECT_EQ(got.status, DecodeStatus::Break);
    // The break is used up like a key, so the caller can drop it and go on with what follows.
    EXPECT_EQ(got.length, bytes.size());
  }
}

// With false, more bytes may still come, so a prefix must be neither ignored nor taken for a key.
// The last case is two bytes of a three-byte UTF-8 character.
TEST(KeyDecoder, StartOfASequenceWaitsForTheRest) {
  const KeyDecoder decoder(xtermKeys());
  for (const std::string& bytes :
       {std::string("\x1b"), std::string("\x1b["), std::string("\x1b[1;"), std::string("\x1bO"),
        std::string("\x1b[27;5;1"), std::string("\xe2\x95")})
    EXPECT_EQ(decoder.decode(bytes, false).status, DecodeStatus::Incomplete) << bytes.size();
  // Once the terminal has gone quiet, a lone Esc is the Esc key.
  EXPECT_EQ(decoder.decode("\x1b", true).key, (KeyEvent{0x1B, 0x01, 0}));
}

TEST(KeyDecoder, KeysTypedTogetherComeOneAtATime) {
  const KeyDecoder decoder;
  std::string input = "\x1bOPa\x1b[B\r";
  std::vector<KeyEvent> keys;
  // Each pass removes just the bytes of one key: 3 for F1, 1 for a, 3 for Down, 1 for Enter. The
  // loop ends only if every decoded key has a length above 0.
  while (!input.empty()) {
    const DecodedInput got = decoder.decode(input, false);
    ASSERT_EQ(got.status, DecodeStatus::Key);
    keys.push_back(got.key);
    input.erase(0, got.length);
  }
  const std::vector<KeyEvent> expected = {
      {0, 0x3B, 0}, {'a', 0x1E, 0}, {0, 0x50, 0}, {0x0D, 0x1C, 0}};
  EXPECT_EQ(keys, expected);
}

// Ignored input still reports its full length. If "\x1b[99~" used up only its first bytes, the
// rest would come out as typed characters.
TEST(KeyDecoder, UnknownInputIsIgnoredAndUsedUp) {
  const KeyDecoder decoder;
  const struct {
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"\x1b[?1;2c", 7},    // a terminal's answer to a query
      {"\x1b[99~", 5},      // a numbered key nobody has
      {"\xe2\x82\xac", 3},  // the euro sign: not in the PC set
      {"\xff", 1},          // not UTF-8
      {"\x1b[1;5X", 6},
  };
  for (const auto& c : cases) {
    // False here shows that a complete but unknown sequence is dropped at once, without waiting
    // for the terminal to go quiet.
    const DecodedInput got = decoder.decode(c.bytes, false);
    EXPECT_EQ(got.status, DecodeStatus::Ignored) << c.bytes;
    EXPECT_EQ(got.length, c.length) << c.bytes;
  }
}

TEST(KeyDecoder, Latin1InputWithoutUtf8) {
  const KeyDecoder decoder({}, false);
  // In Latin-1 the byte 0xE9 is é by itself. Read as UTF-8 it would start a three-byte character
  // and wait for the rest.
  EXPECT_EQ(decoder.decode("\xe9", false).key, (KeyEvent{0x82, 0, 0}));
}

TEST(KeyDecoder, TerminalStringsWinOverTheBuiltInMeaning) {
  // A terminal whose F1 sends what is elsewhere the Up key.
  const KeyDecoder decoder({{"\x1b[A", *keyForCapability("kf1")}});
  // Without the terminal's string these bytes give Up, scan 0x48.
  EXPECT_EQ(decoder.decode("\x1b[A", false).key, (KeyEvent{0, 0x3B, 0}));
}

// The numbers run in groups of twelve: 1 plain, 13 Shift, 25 Ctrl, 37 Ctrl with Shift, 49 Alt. So
// kf22 is 13 + 9, Shift F10, with scan 0x54 + 9 = 0x5D.
TEST(KeyDecoder, CapabilityNumbering) {
  EXPECT_EQ(keyForCapability("kf1"), (KeyEvent{0, 0x3B, 0}));
  EXPECT_EQ(keyForCapability("kf10"), (KeyEvent{0, 0x44, 0}));
  EXPECT_EQ(keyForCapability("kf13"), (KeyEvent{0, 0x54, kShift}));
  EXPECT_EQ(keyForCapability("kf22"), (KeyEvent{0, 0x5D, kShift}));
  EXPECT_EQ(keyForCapability("kf25"), (KeyEvent{0, 0x5E, kCtrl}));
  // Ctrl with Shift shares the scan code of Ctrl alone; only the flags tell them apart.
  EXPECT_EQ(keyForCapability("kf37"), (KeyEvent{0, 0x5E, kCtrl | kShift}));
  EXPECT_EQ(keyForCapability("kf49"), (KeyEvent{0, 0x68, kAlt}));
  // F11 and F12 do not continue the F1 to F10 codes: 0x68 + 11 would be 0x73, which is Ctrl Left.
  EXPECT_EQ(keyForCapability("kf60"), (KeyEvent{0, 0x8C, kAlt}));
  EXPECT_FALSE(keyForCapability("kf61").has_value());
  // Anything after the digits refuses the whole name, so this is not read as kf1.
  EXPECT_FALSE(keyForCapability("kf1x").has_value());
  // Every listed name must have a key, so a caller may look up the whole list without meeting an
  // empty result.
  for (std::string_view name : keyCapabilityNames())
    EXPECT_TRUE(keyForCapability(name).has_value()) << name;
}

}  // namespace
}  // namespace platform
