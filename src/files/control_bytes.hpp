// The bytes that shape a DOS text file: LF ends a line, CR sends the print head back to the
// first column, a tab moves it to the next tab stop, Ctrl-Z ends the data.
#pragma once

namespace files {

inline constexpr unsigned char kLf = 10;
inline constexpr unsigned char kCr = 13;
inline constexpr unsigned char kTab = 9;
inline constexpr unsigned char kCtrlZ = 26;

}  // namespace files
