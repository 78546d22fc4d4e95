// Decoding the bytes of a key press: the terminal's own strings, escape sequences and text.
#include "platform/host/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/dos_text.hpp"
#include "platform/host/cp437.hpp"

namespace platform {
namespace {

// Turns the raw bytes a terminal sends into PC key events, each a character, a scan code and shift
// bits. KeyDecoder::decode looks at the front of the input: it tries the terminal's own key
// strings first, then hands Esc to decodeEscape and all else to decodeText. Each result says how
// many bytes it used up, so a buffer is decoded by repeated calls that drop that many bytes. A
// sequence that is cut short gives Incomplete until `final` says that no more bytes are coming.
// The decoder changes nothing while decoding, so unused bytes must be passed in again.
constexpr std::uint8_t kEsc = 0x1B;
// The bytes do not tell which Shift key was held, so the left one stands for both.
constexpr std::uint8_t kShift = kShiftLeft;

// Scan codes of the PC keyboard (US layout) for the printable ASCII characters, with the
// characters that need Shift.
struct KeyRow {
  // plain and shifted run in parallel: the same index in both is the same key, and firstScan plus
  // that index is its scan code.
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstScan;
};
// 'r' is at index 3 of the second row, so its scan code is 0x10 + 3 = 0x13, and 'R' gives the same
// code with Shift. A character must stand in one place only, since the first row that holds it
// wins.
constexpr std::array<KeyRow, 5> kKeyRows = {{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\", "|", 0x2B},
    {"zxcvbnm,./", "ZXCVBNM<>?", 0x2C},
}};

struct AsciiKey {
  std::uint8_t scan = 0;
  bool shifted = false;
};

AsciiKey asciiKey(char c) {
  if (c == ' ') return {kScanSpace, false};
  for (const KeyRow& row : kKeyRows) {
    if (auto at = row.plain.find(c); at != std::string_view::npos)
      return {static_cast<std::uint8_t>(row.firstScan + at), false};
    if (auto at = row.shifted.find(c); at != std::string_view::npos)
      return {static_cast<std::uint8_t>(row.firstScan + at), true};
  }
  // Scan code 0 means that no key of the table types this character.
  return {};
}

// 'A' becomes character 0x41, scan code 0x1E and Shift. Shift is inferred from the character, so a
// capital typed with Caps Lock looks the same.
KeyEvent printable(std::uint8_t c) {
  const AsciiKey key = asciiKey(static_cast<char>(c));
  return {c, key.scan, key.shifted ? kShift : std::uint8_t{0}};
}

// Modifier bits of an escape sequence parameter (1 + shift 1, alt 2, ctrl 4, meta 8).
std::uint8_t modifiersOf(int parameter) {
  // 1 means no modifier, and 0 or a negative number is treated alike.
  if (parameter < 2) return 0;
  // Parameter 6 gives bits 5, which is Shift (1) with Ctrl (4). Meta counts as Alt.
  const int bits = parameter - 1;
  std::uint8_t out = 0;
  if (bits & 1) out |= kShift;
  if (bits & (2 | 8)) out |= kShiftAlt;
  if (bits & 4) out |= kShiftCtrl;
  return out;
}

// The order is that of the rows of kScans in navKey, which uses the value as an index; change both
// together.
enum class Nav : std::uint8_t { Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Delete };

// A navigation key has character 0 and is known by its scan code. Alt wins over Ctrl when both are
// held, and Shift alone leaves the scan code plain; the shift bits still report all of them.
KeyEvent navKey(Nav nav, std::uint8_t modifiers) {
  struct Scans {
    std::uint8_t plain, ctrl, alt;
  };
  static constexpr std::array<Scans, 10> kScans = {{
      {kScanUp, 0x8D, 0x98},
      {kScanDown, 0x91, 0xA0},
      {kScanLeft, 0x73, 0x9B},
      {kScanRight, 0x74, 0x9D},
      {kScanHome, 0x77, 0x97},
      {kScanEnd, 0x75, 0x9F},
      {kScanPgUp, 0x84, 0x99},
      {kScanPgDn, 0x76, 0xA1},
      {kScanInsert, 0x92, 0xA2},
      {kScanDelete, 0x93, 0xA3},
  }};
  const Scans& s = kScans[static_cast<int>(nav)];
  const std::uint8_t scan = (modifiers & kShiftAlt)    ? s.alt
                            : (modifiers & kShiftCtrl) ? s.ctrl
                                                       : s.plain;
  return {0, scan, modifiers};
}

// The key of a control character typed with Ctrl (Ctrl-A is 0x01, ...).
std::optional<KeyEvent> controlKey(std::uint8_t byte) {
  // Backspace, Tab, Enter and Esc are picked out before the letter range below, which would
  // otherwise make 0x08 into Ctrl-H and 0x0D into Ctrl-M.
  switch (byte) {
    case 0x00:
      return KeyEvent{0, 0x03, kShiftCtrl};  // Ctrl-@ (Ctrl-2)
    case 0x08:
    case 0x7F:
      return KeyEvent{0x08, kScanBackspace, 0};
    case 0x09:
      return KeyEvent{0x09, kScanTab, 0};
    case 0x0A:
      return KeyEvent{0x0A, kScanEnter, kShiftCtrl};  // Ctrl-Enter (or Ctrl-J)
    case 0x0D:
      return KeyEvent{0x0D, kScanEnter, 0};
    case 0x1B:
      return KeyEvent{kEsc, kScanEsc, 0};
    case 0x1C:
      return KeyEvent{0x1C, 0x2B, kShiftCtrl};
    case 0x1D:
      return KeyEvent{0x1D, 0x1B, kShiftCtrl};
    case 0x1E:
      return KeyEvent{0x1E, 0x07, kShiftCtrl};
    case 0x1F:
      return KeyEvent{0x1F, 0x0C, kShiftCtrl};
    default:
      break;
  }
  // 0x01 gives 'a' and so scan code 0x1E; 0x1A gives 'z' and 0x2C. The character stays the control
  // byte itself.
  if (byte >= 0x01 && byte <= 0x1A)
    return KeyEvent{byte, asciiKey(static_cast<char>('a' + byte - 1)).scan, kShiftCtrl};
  return std::nullopt;
}

DecodedInput keyOf(KeyEvent key, std::size_t length) {
  return {DecodeStatus::Key, key, length};
}
// The bytes are used up without giving a key, so the caller moves past them.
DecodedInput ignored(std::size_t length) {
  return {DecodeStatus::Ignored, {}, length};
}
// Length 0: nothing is used up, and the same bytes are needed again with more behind them.
DecodedInput incomplete() {
  return {DecodeStatus::Incomplete, {}, 0};
}
DecodedInput breakKey(std::size_t length) {
  return {DecodeStatus::Break, {}, length};
}

// A key given as a character code and modifiers (modifyOtherKeys and the kitty protocol).
DecodedInput codedKey(long code, std::uint8_t modifiers, std::size_t length) {
  // Enter, Esc, Tab and Backspace come first because their codes lie outside the printable range
  // below. Where both are held, Ctrl wins over Alt here, the reverse of navKey and functionKey;
  // Esc has no Ctrl form.
  const bool ctrl = modifiers & kShiftCtrl;
  const bool alt = modifiers & kShiftAlt;
  switch (code) {
    case 13:
      if (ctrl) return keyOf({0x0A, kScanEnter, modifiers}, length);
      if (alt) return keyOf({0, kScanEnter, modifiers}, length);
      return keyOf({0x0D, kScanEnter, modifiers}, length);
    case 27:
      if (alt) return keyOf({0, kScanEsc, modifiers}, length);
      return keyOf({kEsc, kScanEsc, modifiers}, length);
    case 9:
      if (ctrl) return keyOf({0, 0x94, modifiers}, length);
      if (alt) return keyOf({0, 0xA5, modifiers}, length);
      if (modifiers & kShift) return keyOf({0, kScanTab, modifiers}, length);
      return keyOf({0x09, kScanTab, modifiers}, length);
    case 8:
    case 127:
      if (ctrl) return keyOf({0x7F, kScanBackspace, modifiers}, length);
      if (alt) return keyOf({0, kScanBackspace, modifiers}, length);
      return keyOf({0x08, kScanBackspace, modifiers}, length);
    default:
      break;
  }
  if (code >= 0x20 && code < 0x7F) {
    char c = static_cast<char>(code);
    // A protocol may report the unshifted letter, 'a' with Shift set, where the PC gives 'A'.
    if (modifiers & kShift) c = upperCase(c);
    if (ctrl) {
      const char lower = lowerCase(c);
      // Ctrl-C is Break here too, as byte 0x03 is in decodeText, whatever other modifiers come
      // with it.
      if (lower == 'c') return breakKey(length);
      // Ctrl-E gives 'e' - 'a' + 1 = 0x05 with the scan code of the E key, 0x12.
      if (lower >= 'a' && lower <= 'z')
        return keyOf({static_cast<std::uint8_t>(lower - 'a' + 1), asciiKey(lower).scan, modifiers},
                     length);
      if (lower == ' ') return keyOf({0x20, kScanSpace, modifiers}, length);
      std::uint8_t control = 0;
      switch (lower) {
        case '2':
        case '@':
          control = 0x00;
          break;
        case '[':
          control = 0x1B;
          break;
        case '\\':
          control = 0x1C;
          break;
        case ']':
          control = 0x1D;
          break;
        case '6':
        case '^':
          control = 0x1E;
          break;
        case '-':
        case '_':
          control = 0x1F;
          break;
        default:
          // Ctrl with any other character, such as Ctrl-1, has no control code to give.
          return ignored(length);
      }
      // The switch leaves only 0x00 or 0x1B to 0x1F in `control`, and controlKey has a case for
      // each, so the optional holds a value. A new case above must keep to codes that controlKey
      // knows.
      KeyEvent key = *controlKey(control);
      // controlKey would give the Esc key for 0x1B; 0x1A is the scan code of the [ key.
      if (control == 0x1B) key = {0x1B, 0x1A, 0};  // Ctrl-[ as the PC gives it
      // The reported modifiers replace the plain Ctrl from controlKey, so a Shift held as well is
      // kept.
      key.shift = modifiers;
      return keyOf(key, length);
    }
    const AsciiKey ascii = asciiKey(c);
    if (alt) {
      if (ascii.scan == 0) return ignored(length);
      // With Alt the character is 0, and the key is known by its scan code alone.
      return keyOf({0, ascii.scan, modifiers}, length);
    }
    return keyOf({static_cast<std::uint8_t>(c), ascii.scan, modifiers}, length);
  }
  // Scan code 0 marks a character without a key of the US layout. A code page value below 0x80 is
  // refused, since it would pass for ASCII or a control character.
  if (code >= 0x80 && !ctrl && !alt) {
    if (auto pc = unicodeToCp437(static_cast<char32_t>(code)); pc && *pc >= 0x80)
      return keyOf({*pc, 0, 0}, length);
  }
  return ignored(length);
}

// The numbered keys of the VT220 form CSI n ~ (and the Linux console's Shift-F1..F8).
std::optional<KeyEvent> tildeKey(int number, std::uint8_t modifiers) {
  // The numbers skip 16, 22, 27 and 30, so the amount subtracted changes from group to group: 15 -
  // 10 is F5, 17 - 11 is F6, 23 - 12 is F11.
  switch (number) {
    case 1:
    case 7:
      return navKey(Nav::Home, modifiers);
    case 2:
      return navKey(Nav::Insert, modifiers);
    case 3:
      return navKey(Nav::Delete, modifiers);
    case 4:
    case 8:
      return navKey(Nav::End, modifiers);
    case 5:
      return navKey(Nav::PgUp, modifiers);
    case 6:
      return navKey(Nav::PgDn, modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(number - 10, modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(number - 11, modifiers);
    case 23:
    case 24:
      return functionKey(number - 12, modifiers);
    case 25:
    case 26:
      // 25 and 26 are Shift-F1 and F2, 28 and 29 Shift-F3 and F4, 31 to 34 Shift-F5 to F8. The
      // sequence itself implies Shift, so the bit is added.
      return functionKey(number - 24, modifiers | kShift);
    case 28:
    case 29:
      return functionKey(number - 25, modifiers | kShift);
    case 31:
    case 32:
    case 33:
    case 34:
      return functionKey(number - 26, modifiers | kShift);
    default:
      return std::nullopt;
  }
}

// Serves both the CSI and the SS3 forms, which share these final letters. nullopt lets the SS3
// branch go on to its keypad letters.
std::optional<KeyEvent> letterKey(char final, std::uint8_t modifiers) {
  switch (final) {
    case 'A':
      return navKey(Nav::Up, modifiers);
    case 'B':
      return navKey(Nav::Down, modifiers);
    case 'C':
      return navKey(Nav::Right, modifiers);
    case 'D':
      return navKey(Nav::Left, modifiers);
    case 'H':
      return navKey(Nav::Home, modifiers);
    case 'F':
      return navKey(Nav::End, modifiers);
    case 'P':
      return functionKey(1, modifiers);
    case 'Q':
      return functionKey(2, modifiers);
    case 'R':
      return functionKey(3, modifiers);
    case 'S':
      return functionKey(4, modifiers);
    case 'Z':
      // Z is sent for Shift-Tab, so Shift is set even when no modifier parameter came with it.
      return KeyEvent{0, kScanTab, static_cast<std::uint8_t>(modifiers | kShift)};
    case 'M':
      return KeyEvent{0x0D, kScanKeypadEnter, modifiers};
    default:
      return std::nullopt;
  }
}

// Parameters of a control sequence: numbers separated by ';'; of a ':' group only the first.
std::vector<long> parameters(std::string_view text) {
  std::vector<long> out;
  std::size_t start = 0;
  // The test is <= so that an empty last field counts: "" gives {0}, "1;" gives {1, 0} and
  // "97:65;5" gives {97, 5}.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::string_view field = text.substr(start, end - start);
    field = field.substr(0, field.find(':'));
    long value = 0;
    // from_chars leaves value at 0 when the number does not fit a long, so such a field reads like
    // an empty one.
    if (!field.empty()) std::from_chars(field.data(), field.data() + field.size(), value);
    out.push_back(value);
    start = end + 1;
  }
  return out;
}

// Limits how long an unfinished CSI sequence can hold back the keys behind it: with no final byte
// among the first 32 bytes, decodeEscape drops those 32.
constexpr std::size_t kLongestSequence = 32;

// Three outcomes: valid with the full length; not valid with the number of bytes to skip; or
// length 0, when the input ends inside the character.
struct Utf8Char {
  char32_t value = 0;
  std::size_t length = 0;  // 0: incomplete
  bool valid = false;
};

// The input must not be empty. A byte that cannot lead a character, such as a stray 0x80 or 0xC0,
// is skipped alone.
Utf8Char readUtf8(std::string_view input) {
  const auto lead = static_cast<std::uint8_t>(input[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, value = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, value = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, value = lead & 0x07;
  else
    return {0, 1, false};
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= input.size()) return {0, 0, false};
    const auto next = static_cast<std::uint8_t>(input[i]);
    // The byte at i does not continue the character and may start a key of its own, so only the
    // bytes before it are skipped.
    if ((next & 0xC0) != 0x80) return {0, i, false};
    // 0xC3 0xA9 starts with value 3, and (3 << 6) | 0x29 gives 0xE9, "é".
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length, true};
}

}  // namespace

// Takes 1 to 12 and does not check it: 13 would run on into the codes of Shift-F11. Of several
// modifiers Alt decides the scan code, then Ctrl, then Shift, while the shift bits keep them all.
KeyEvent functionKey(int number, std::uint8_t modifiers) {
  std::uint8_t scan;
  // F11 and F12 have codes apart from F1 to F10, two for each modifier: Ctrl-F12 is 0x89 + 12 - 11
  // = 0x8A.
  if (number >= 11) {
    const int base = (modifiers & kShiftAlt)    ? 0x8B
                     : (modifiers & kShiftCtrl) ? 0x89
                     : (modifiers & kShift)     ? 0x87
                                                : 0x85;
    scan = static_cast<std::uint8_t>(base + number - 11);
  } else {
    const int base = (modifiers & kShiftAlt)    ? kScanAltF1
                     : (modifiers & kShiftCtrl) ? kScanCtrlF1
                     : (modifiers & kShift)     ? kScanShiftF1
                                                : kScanF1;
    scan = static_cast<std::uint8_t>(base + number - 1);
  }
  return {0, scan, modifiers};
}

namespace {

// keyForCapability must know each name listed here, and the array size must follow the list: a
// shorter list would leave empty names at the end.
constexpr std::array<std::string_view, 72> kCapabilityNames = {
    "kf1",  "kf2",  "kf3",   "kf4",   "kf5",  "kf6",   "kf7",   "kf8",   "kf9",   "kf10",  "kf11",
    "kf12", "kf13", "kf14",  "kf15",  "kf16", "kf17",  "kf18",  "kf19",  "kf20",  "kf21",  "kf22",
    "kf23", "kf24", "kf25",  "kf26",  "kf27", "kf28",  "kf29",  "kf30",  "kf31",  "kf32",  "kf33",
    "kf34", "kf35", "kf36",  "kf37",  "kf38", "kf39",  "kf40",  "kf41",  "kf42",  "kf43",  "kf44",
    "kf45", "kf46", "kf47",  "kf48",  "kf49", "kf50",  "kf51",  "kf52",  "kf53",  "kf54",  "kf55",
    "kf56", "kf57", "kf58",  "kf59",  "kf60", "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend",
    "kpp",  "knp",  "kich1", "kdch1", "kcbt", "kent",
};

}  // namespace

// The span points at constant data that lasts for the whole run.
std::span<const std::string_view> keyCapabilityNames() {
  return kCapabilityNames;
}

std::optional<KeyEvent> keyForCapability(std::string_view name) {
  if (name.size() > 2 && name.substr(0, 2) == "kf") {
    int number = 0;
    const auto digits = name.substr(2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest of the name must be a number, so "kf1x" is refused. The limit of 60 keeps the
    // index into kGroups below 5.
    if (error != std::errc{} || end != digits.data() + digits.size() || number < 1 || number > 60)
      return std::nullopt;
    // Each group is twelve keys: kf1 to kf12 plain, then Shift, Ctrl, Ctrl-Shift, and Alt from
    // kf49.
    static constexpr std::array<std::uint8_t, 5> kGroups = {0, kShift, kShiftCtrl,
                                                            kShiftCtrl | kShift, kShiftAlt};
    // kf29 gives 28 % 12 + 1 = 5 and group 28 / 12 = 2, so it is Ctrl-F5.
    return functionKey((number - 1) % 12 + 1, kGroups[(number - 1) / 12]);
  }
  if (name == "kcuu1") return navKey(Nav::Up, 0);
  if (name == "kcud1") return navKey(Nav::Down, 0);
  if (name == "kcub1") return navKey(Nav::Left, 0);
  if (name == "kcuf1") return navKey(Nav::Right, 0);
  if (name == "khome") return navKey(Nav::Home, 0);
  if (name == "kend") return navKey(Nav::End, 0);
  if (name == "kpp") return navKey(Nav::PgUp, 0);
  if (name == "knp") return navKey(Nav::PgDn, 0);
  if (name == "kich1") return navKey(Nav::Insert, 0);
  if (name == "kdch1") return navKey(Nav::Delete, 0);
  if (name == "kcbt") return KeyEvent{0, kScanTab, kShift};
  if (name == "kent") return KeyEvent{0x0D, kScanKeypadEnter, 0};
  return std::nullopt;
}

// The sort is stable, so of two entries with the same bytes the one given first wins.
KeyDecoder::KeyDecoder(std::vector<KeySequence> terminalKeys, bool utf8)
    : terminalKeys_(std::move(terminalKeys)), utf8_(utf8) {
  std::erase_if(terminalKeys_, [](const KeySequence& k) { return k.bytes.empty(); });
  // Longest first, so that a sequence wins over one that is its prefix.
  std::stable_sort(
      terminalKeys_.begin(), terminalKeys_.end(),
      [](const KeySequence& a, const KeySequence& b) { return a.bytes.size() > b.bytes.size(); });
}

DecodedInput KeyDecoder::decode(std::string_view input, bool final) const {
  // Empty input is Incomplete even when `final` is set, so a caller that loops must stop on empty
  // input itself.
  if (input.empty()) return incomplete();
  // The terminal's own key strings come first, but only those that start with Esc and are
  // longer than one byte. A single control byte (kbs, Backspace, is often one) keeps its fixed
  // meaning, so that no terminfo entry can take Ctrl-C away.
  bool prefixOfTerminalKey = false;
  if (static_cast<std::uint8_t>(input[0]) == kEsc) {
    for (const KeySequence& k : terminalKeys_) {
      if (k.bytes.size() < 2) continue;
      if (input.substr(0, k.bytes.size()) == k.bytes) return keyOf(k.key, k.bytes.size());
      if (input.size() < k.bytes.size() && k.bytes.substr(0, input.size()) == input)
        prefixOfTerminalKey = true;
    }
  }
  // Waiting comes before decodeEscape, which might otherwise take the opening bytes of a longer
  // terminal string for another key. With `final` set the bytes are decoded as they stand.
  if (prefixOfTerminalKey && !final) return incomplete();
  if (static_cast<std::uint8_t>(input[0]) == kEsc) return decodeEscape(input, final);
  return decodeText(input, final);
}

DecodedInput KeyDecoder::decodeText(std::string_view input, bool final) const {
  const auto byte = static_cast<std::uint8_t>(input[0]);
  // This must come before controlKey, which would return 0x03 as an ordinary Ctrl-C key.
  if (byte == 0x03) return breakKey(1);
  if (byte < 0x20 || byte == 0x7F) {
    if (auto key = controlKey(byte)) return keyOf(*key, 1);
    return ignored(1);
  }
  if (byte < 0x7F) return keyOf(printable(byte), 1);
  // Without UTF-8 the byte is taken as Latin-1, where its value is also the Unicode code: 0xE9 is
  // "é".
  if (!utf8_) {
    if (auto pc = unicodeToCp437(byte); pc && *pc >= 0x80) return keyOf({*pc, 0, 0}, 1);
    return ignored(1);
  }
  const Utf8Char c = readUtf8(input);
  // A character cut short at the end of input is dropped whole; its bytes mean nothing alone.
  if (c.length == 0) return final ? ignored(input.size()) : incomplete();
  if (!c.valid) return ignored(c.length);
  if (auto pc = unicodeToCp437(c.value); pc && *pc >= 0x80) return keyOf({*pc, 0, 0}, c.length);
  return ignored(c.length);
}

// The input must start with Esc. When `final` is set and a sequence is unfinished, only the Esc is
// used up, so "Esc [" gives the Esc key now and "[" as text at the next call.
DecodedInput KeyDecoder::decodeEscape(std::string_view input, bool final) const {
  const DecodedInput escKey = keyOf({kEsc, kScanEsc, 0}, 1);
  if (input.size() == 1) return final ? escKey : incomplete();
  const char second = input[1];
  if (second == '[') {
    // Linux console: CSI [ A..E are F1..F5.
    if (input.size() >= 3 && input[2] == '[') {
      // This form is handled apart because the second "[" lies in the range of final bytes: the
      // scan below would end there and leave the letter to be read as typed text.
      if (input.size() == 3) return final ? escKey : incomplete();
      const char letter = input[3];
      if (letter >= 'A' && letter <= 'E') return keyOf(functionKey(letter - 'A' + 1, 0), 4);
      return ignored(4);
    }
    std::size_t end = 2;
    while (end < input.size() && end < kLongestSequence) {
      const auto b = static_cast<std::uint8_t>(input[end]);
      // Bytes 0x40 to 0x7E end a CSI sequence; parameters and intermediate bytes lie below them.
      if (b >= 0x40 && b <= 0x7E) break;
      if (b < 0x20 || b > 0x7E) return ignored(end);  // broken off by another key
      ++end;
    }
    // Tested before the wait for more input, so that an overlong sequence is given up at once.
    if (end >= kLongestSequence) return ignored(end);
    if (end >= input.size()) return final ? escKey : incomplete();
    const std::size_t length = end + 1;
    const char finalByte = input[end];
    std::string_view body = input.substr(2, end - 2);
    if (!body.empty() && (body[0] == '<' || body[0] == '=' || body[0] == '>' || body[0] == '?'))
      return ignored(length);  // a report from the terminal, not a key
    if (body.find_first_not_of("0123456789;:") != std::string_view::npos) return ignored(length);
    const std::vector<long> p = parameters(body);
    // An absent or zero parameter takes the fallback, so "Esc [ A" and "Esc [ 0;0 A" are both
    // plain Up.
    const auto param = [&p](std::size_t i, long fallback) {
      return i < p.size() && p[i] != 0 ? p[i] : fallback;
    };
    if (finalByte == '~') {
      // The modifyOtherKeys form puts the modifier before the code: 27;5;105~ is code 105, 'i',
      // with Ctrl.
      if (param(0, 0) == 27 && p.size() >= 3)
        return codedKey(p[2], modifiersOf(static_cast<int>(param(1, 1))), length);
      // 15;5~ is number 15 with modifier 5, so Ctrl-F5.
      if (auto key =
              tildeKey(static_cast<int>(param(0, 0)), modifiersOf(static_cast<int>(param(1, 1)))))
        return keyOf(*key, length);
      return ignored(length);
    }
    // The kitty form puts the code first: 97;5u is Ctrl-A.
    if (finalByte == 'u')
      return codedKey(param(0, 0), modifiersOf(static_cast<int>(param(1, 1))), length);
    // 1;5C is Right with Ctrl, scan code 0x74; the first parameter is not used here.
    if (auto key = letterKey(finalByte, modifiersOf(static_cast<int>(param(1, 1)))))
      return keyOf(*key, length);
    return ignored(length);
  }
  if (second == 'O') {
    // SS3: F1-F4, cursor keys in application mode, the keypad; old xterms put a modifier
    // digit before the letter.
    std::size_t end = 2;
    while (end < input.size() && input[end] >= '0' && input[end] <= '9') ++end;
    if (end >= input.size()) return final ? escKey : incomplete();
    const std::size_t length = end + 1;
    int modifier = 1;
    // "Esc O 5 P" gives modifier 5 and so Ctrl-F1. Without a digit the modifier stays 1, which is
    // none.
    if (end > 2) std::from_chars(input.data() + 2, input.data() + end, modifier);
    const char letter = input[end];
    if (auto key = letterKey(letter, modifiersOf(modifier))) return keyOf(*key, length);
    // The letters j to y stand for these 16 characters in order: 'p' - 'j' = 6 picks '0'. They
    // come back as typed on the main keys, so '*' carries Shift and the scan code of the 8 key.
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    if (letter >= 'j' && letter <= 'y')
      return keyOf(printable(static_cast<std::uint8_t>(kKeypad[letter - 'j'])), length);
    if (letter == 'X') return keyOf(printable('='), length);
    return ignored(length);
  }
  // Only the first Esc is used up, because the second may begin a sequence: Esc Esc [ A gives Esc,
  // then Up.
  if (static_cast<std::uint8_t>(second) == kEsc) return escKey;
  // Esc before a key: the terminal's way of sending Alt with it.
  const auto b = static_cast<std::uint8_t>(second);
  if (b == 0x0D) return keyOf({0, kScanEnter, kShiftAlt}, 2);
  if (b == 0x7F || b == 0x08) return keyOf({0, kScanBackspace, kShiftAlt}, 2);
  // Blank and control bytes are left out, so Esc followed by 0x03 gives the Esc key and then Break
  // at the next call.
  if (b > 0x20 && b < 0x7F) {
    const AsciiKey ascii = asciiKey(static_cast<char>(b));
    if (ascii.scan == 0) return ignored(2);
    // Esc x gives character 0 and scan code 0x2D with Alt. Esc X gives the same, as the Shift
    // found by asciiKey is not passed on.
    return keyOf({0, ascii.scan, kShiftAlt}, 2);
  }
  // Anything else after Esc is a key of its own.
  return escKey;
}

}  // namespace platform
