// Line reading of arbitrary bytes: REWIND, then READNEXT until ATEND, into records of 76 and
// 80 characters. Each record must be what the independent model reads, the loop must end, and
// ATEND must agree with the model after every read.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/line_file.hpp"
#include "fuzz_check.hpp"
#include "platform/testing/fake_dos.hpp"
#include "support/line_model.hpp"

namespace {

constexpr std::string_view kName = "LINES.TXT";

template <std::size_t Length>
void readAll(platform::testing::FakeDos& dos, std::string_view bytes) {
  files::FileContext context(dos);
  std::array<char, 12> name{};
  name.fill(' ');
  kName.copy(name.data(), kName.size());
  std::array<char, Length> record{};
  files::LineFile file(context, name, record);

  const auto expected = test_support::modelRecords(bytes, Length);
  files::REWIND(file);
  FUZZ_CHECK(file.isOpen());
  std::size_t reads = 0;
  while (!files::ATEND(file)) {
    FUZZ_CHECK(reads < expected.size());  // the loop ends where the model's does
    files::READNEXT(file);
    FUZZ_CHECK(context.errorCode() == 0);
    const std::string got(record.data(), record.size());
    FUZZ_CHECK(got == expected[reads]);
    ++reads;
  }
  FUZZ_CHECK(reads == expected.size());
  // A read past the end finds no line and leaves the record alone.
  const std::string before(record.data(), record.size());
  files::READNEXT(file);
  FUZZ_CHECK(context.errorCode() == 34);
  FUZZ_CHECK(std::string(record.data(), record.size()) == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::testing::FakeDos dos;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(dos.writeFile(kName, bytes));
  readAll<76>(dos, bytes);
  readAll<80>(dos, bytes);
  return 0;
}
