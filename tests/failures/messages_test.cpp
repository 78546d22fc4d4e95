// The message texts, looked up by their code.
#include "failures/messages.hpp"

#include <gtest/gtest.h>

namespace failures {
namespace {

TEST(MessagesTest, TextsByCode) {
  // Codes without a text are cases too: 19, 32 and 999 must give an empty string, while 1000 and
  // 65535, the largest 16-bit code, must share one text.
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, ""},
      {1, "INVALID FUNCTION NUMBER"},
      {5, "ACCESS DENIED"},
      {7, "MEMORY CORRUPTED"},
      {8, "INSUFFICIENT MEMORY"},
      {13, "INVALID DATA"},
      {14, "UNKNOWN DOS ERROR"},
      {16, "CAN'T DELETE CURRENT DIRECTORY"},
      {18, "NO MORE FILES"},
      {19, ""},
      {32, ""},
      {33, "RECORD NOT AVAILABLE"},
      {34, "END OF FILE"},
      {51, "FILE ALREADY OPEN"},
      {64, "SHARING VIOLATION"},
      {999, ""},
      {1000, "** INTERNAL ERROR **"},
      {65535, "** INTERNAL ERROR **"},
  };
  // A mismatch prints its code, and EXPECT_EQ lets the remaining codes still be checked.
  for (const auto& [code, text] : cases) EXPECT_EQ(messageFor(code), text) << code;
}

}  // namespace
}  // namespace failures
