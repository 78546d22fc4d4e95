// What a run's file steps came to, said as diagnostic lines: a capture or parameter file that
// cannot be opened or read, a name that is not a valid file name, a price file that cannot be
// emptied, created or written, a price file that is the capture, a price line that the format
// cannot hold. The run's line files tell it the outcome of their steps (the price file's writer
// tells it the lines it leaves out), and it reads what the procedures decided in the program
// data; it never changes what they do. At the end it gives the run's outcome (for the /E status)
// and the closing line of a terminal run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "failures/diagnostics.hpp"
#include "failures/exit_statuses.hpp"
#include "files/error_code.hpp"
#include "files/file_context.hpp"

namespace run {

struct ProgramData;

class RunReport {
 public:
  // What the host can tell of a file that DOS cannot. Either may be empty.
  struct HostFacts {
    // Whether a DOS name is a folder (DOS gives "access denied" for a folder and for a file
    // without permission alike, and the user needs to know which).
    std::function<bool(std::string_view dosName)> isFolder;
    // The whole lines a plain file holds; nullopt for anything else. DOS buffers writes, so a
    // failed write is found out only after DOS has taken lines into its buffer that then never
    // reach the file, and the line file counts those lines too. So the lines that did reach it are
    // counted in the file itself.
    std::function<std::optional<std::uint64_t>(std::string_view dosName)> linesIn;
    // The host's own reason for the last failure, when it gave this error code on this name:
    // DOS numbers lump many faults together (a broken pipe, a denied access and a link the
    // host refuses to follow are all "access denied").
    std::function<std::optional<std::string>(files::ErrorCode code, std::string_view dosName)>
        hostReason;
    // Whether two names are one file of the host, whatever their spelling.
    std::function<bool(std::string_view dosName, std::string_view otherDosName)> sameFile;
  };

  // Reads the data, never writes it.
  RunReport(const ProgramData& data, failures::Diagnostics& diagnostics, HostFacts host = {});
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  // The line files' steps, as the run's file context tells them (files::FileContext::Step).
  using Step = files::FileContext::Step;
  void afterStep(const files::LineFile& file, Step step, files::ErrorCode code);
  // afterStep as the observer a file context takes; it must not outlive the report.
  files::FileContext::StepObserver stepObserver() {
    return [this](const files::LineFile& file, Step step, files::ErrorCode code) {
      afterStep(file, step, code);
    };
  }

  // The main procedure has ended. When it showed the end message in a run without a terminal,
  // where no one sees that message, says so in its own words, naming each capture but those that
  // could not be opened or read, which their own lines have said (nothing when that is all of
  // them).
  void afterMainProcedure();

  failures::RunOutcome outcome() const;
  // "N price lines written to NAME", "1 price line ...", or "no price file written".
  std::string closingLine() const;

 private:
  // REWIND is about to open `file`: the names the parameter files gave are checked by then.
  void beforeOpening(const files::LineFile& file);
  void afterRewind(const files::LineFile& file, files::ErrorCode code);
  void afterReadRefused(const files::LineFile& file, files::ErrorCode code);
  void afterParameterOpen(std::string_view file, files::ErrorCode code);
  void afterParameterRead(std::string_view file, files::ErrorCode code);
  void checkInputName();   // INNAME, once it is settled
  void checkOutputName();  // OUTNAME, once it is settled
  void afterCaptureOpen(files::ErrorCode code);
  void afterPriceFileEmptied(files::ErrorCode code);
  void afterPriceFileOpened(files::ErrorCode code);  // to be read back
  // Appending: the price file read back to its end (`whole`) or not, with the error code the
  // reads left.
  void afterPriceFileReadBack(bool whole, files::ErrorCode code);
  // The first write of the price file that failed, with the lines appended whole before it.
  void afterPriceFileWriteFailed(Step step, files::ErrorCode code, std::uint64_t linesBefore);
  void captureReadFailed(files::ErrorCode code);
  // Tells, once for each ticker, that the last row's price line cannot be written in the format.
  void tellNotWritable();
  // Whether the name is fit to be opened; if not, says why (the file's role, the key in its
  // parameter file) and gives false.
  bool checkName(std::string_view role, std::string_view parameterFile, std::string_view key,
                 std::string_view name, bool cut);
  std::string reason(files::ErrorCode code, std::string_view name) const;
  // A count of the price file's lines without its header lines.
  std::uint64_t pricesOnly(std::uint64_t tallied) const;
  // The capture and the price file: as the user named them, and what the run opens by.
  std::string captureName() const;
  std::string captureSource() const;
  std::string priceFileName() const;
  std::string priceFileSource() const;
  // What the price file is when the run has it open already (the capture, or IN or OUTQ).
  std::string alreadyOpenAs(std::string_view name) const;

  const ProgramData& d_;
  failures::Diagnostics& diagnostics_;
  HostFacts host_;
  const files::LineFile* opening_ = nullptr;  // the file REWIND is opening, while it does
  bool parameterFailed_ = false;              // the file now being read has been reported
  bool inNameChecked_ = false;
  bool outNameChecked_ = false;
  bool inNameBad_ = false;
  bool outNameBad_ = false;
  bool priceFileReported_ = false;
  std::uint64_t linesBefore_ = 0;  // the lines an appended price file held at the start
  std::set<std::string, std::less<>> untoldTickers_;  // the tickers told of as not written
  bool captureReported_ = false;        // the capture could not be opened or read, and it was said
  std::set<std::size_t> capturesSaid_;  // the same, for every capture of the run by its index
};

}  // namespace run
