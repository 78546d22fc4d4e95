// What the line-file tests share: a DOS double in a fresh directory, a file context over it,
// line files bound to their own name item and record as the program data binds them, the state
// a read leaves, the steps the context told, and a fatal halt that throws instead of ending the
// process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/line_file.hpp"
#include "platform/testing/fake_dos.hpp"
#include "support/unwinding_ends.hpp"

namespace files::testing {

// A line file with its name item (Text(60)) and record.
struct BoundFile {
  BoundFile(FileContext& context, std::string_view fileName, std::size_t recordLength)
      : name(60, ' '), record(recordLength, ' '), file(context, name, record) {
    rename(fileName);
  }
  // Both change the bytes in place: the line file holds spans over them.
  void rename(std::string_view fileName) { overwrite(name, fileName); }
  void setRecord(std::string_view text) { overwrite(record, text); }
  // The record as text, trailing blanks kept.
  std::string text() const { return record; }

  std::string name;
  std::string record;
  LineFile file;

 private:
  static void overwrite(std::string& bytes, std::string_view text) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i < text.size() ? text[i] : ' ';
  }
};

// Everything a read leaves behind for the program and for the next read: the record, ATEND,
// where the line it holds starts and how long it is, and the error code. Two ways of reading a
// file are compared by this.
struct FileState {
  std::string record;
  bool atEnd;
  std::uint64_t readBase;
  std::uint64_t lastLength;
  ErrorCode code;
  friend bool operator==(const FileState&, const FileState&) = default;
};

using test_support::Halted;

using Step = FileContext::Step;
using ToldSteps = std::vector<std::pair<Step, ErrorCode>>;

class LineFileTest : public ::testing::Test {
 protected:
  LineFileTest() {
    context.setStepObserver([this](const LineFile& file, Step step, ErrorCode code) {
      told_.push_back({&file, step, code});
    });
  }
  // The steps the context told of the file so far, in order, with their codes.
  ToldSteps toldOf(const LineFile& file) const {
    ToldSteps steps;
    for (const Told& t : told_)
      if (t.file == &file) steps.emplace_back(t.step, t.code);
    return steps;
  }
  std::unique_ptr<BoundFile> bind(std::string_view fileName, std::size_t recordLength = 80) {
    return std::make_unique<BoundFile>(context, fileName, recordLength);
  }
  // `text` blank-padded to `length` characters.
  static std::string padded(std::string_view text, std::size_t length) {
    std::string out(text);
    out.resize(length, ' ');
    return out;
  }
  ErrorCode code() const { return context.errorCode(); }
  FileState stateOf(BoundFile& bound) const {
    return {bound.text(), ATEND(bound.file), bound.file.readBase(), bound.file.lastLength(),
            code()};
  }

  platform::testing::FakeDos dos;
  FileContext context{dos};

 private:
  struct Told {
    const LineFile* file;
    Step step;
    ErrorCode code;
  };
  std::vector<Told> told_;
  test_support::ThrowingHalt throwingHalt_;
};

}  // namespace files::testing
