// Reading arbitrary bytes up to the next header: readNextUntil on one copy of the file and
// READNEXT line by line on another must leave the same record, end flag, read base, last length
// and error code at every stop, and both must reach the end together.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/column_text.hpp"
#include "files/line_file.hpp"
#include "fuzz_check.hpp"
#include "platform/testing/fake_dos.hpp"
#include "support/quote_table.hpp"

namespace {

constexpr auto& kKey = test_support::kHeaderKey;

struct Bound {
  Bound(files::FileContext& context, std::string_view name) : file(context, nameItem, record) {
    nameItem.fill(' ');
    name.copy(nameItem.data(), name.size());
    record.fill(' ');
  }
  std::array<char, 12> nameItem{};
  std::array<char, 76> record{};
  files::LineFile file;
};

bool sameState(Bound& a, Bound& b) {
  return a.record == b.record && files::ATEND(a.file) == files::ATEND(b.file) &&
         a.file.readBase() == b.file.readBase() && a.file.lastLength() == b.file.lastLength();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::testing::FakeDos dos;
  FUZZ_CHECK(dos.writeFile("FAST.PRN", bytes));
  FUZZ_CHECK(dos.writeFile("SLOW.PRN", bytes));
  files::FileContext fastContext(dos);
  files::FileContext slowContext(dos);
  Bound fast(fastContext, "FAST.PRN");
  Bound slow(slowContext, "SLOW.PRN");
  files::REWIND(fast.file);
  files::REWIND(slow.file);
  files::READNEXT(fast.file);
  files::READNEXT(slow.file);
  for (std::size_t steps = 0; !files::ATEND(slow.file); ++steps) {
    FUZZ_CHECK(steps <= size);
    const bool holdsKey = fast.file.readNextUntil(files::LineKey{kKey});
    do {
      files::READNEXT(slow.file);
    } while (slowContext.errorCode() == 0 && !files::ATEND(slow.file) &&
             !files::holdsAll(std::string_view(slow.record.data(), slow.record.size()), kKey));
    FUZZ_CHECK(sameState(fast, slow));
    FUZZ_CHECK(holdsKey ==
               files::holdsAll(std::string_view(slow.record.data(), slow.record.size()), kKey));
    FUZZ_CHECK(fastContext.errorCode() == slowContext.errorCode());
  }
  FUZZ_CHECK(files::ATEND(fast.file));
  return 0;
}
