// The run report: the diagnostic lines for the file steps of a run, its outcome and its closing
// line.
#include "run/run_report.hpp"

#include <cstdio>

#include "files/file_name.hpp"
#include "platform/dos_text.hpp"
#include "run/main_procedure.hpp"

namespace run {
namespace {

using files::ErrorCode;
using platform::trimRight;

// Turns the error codes that the main procedure passes on after its file steps into diagnostic
// lines, and keeps flags so that one fault is not told twice. A name found unfit silences the
// later open, create and write messages for that file. Failures to write the price file come
// through an observer set on the file context, as they can arise at any write or at the close.
// Once the files are closed, the outcome and the closing line are drawn from the diagnostics,
// FOUND and the write tally. The 60 here must match the width startUp takes for INNAME and
// OUTNAME.
constexpr std::size_t kNameLength = 60;

// A name as the user wrote it, in double quotes; a byte that cannot be shown as it is (a
// control character, or one outside ASCII) as \xNN.
std::string quoted(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    // Unsigned, because a plain char may be negative from 128 up and would then print as more than
    // two hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Why a name is not a valid file name: its first character that a name may not hold.
std::string badCharacter(std::string_view name) {
  // Tries each character as a name of its own and words the first one refused: byte 7 gives "the
  // character 0x07 is not allowed". The result is empty when every character passes alone.
  for (const char c : name) {
    if (files::validFileName(std::string_view(&c, 1))) continue;
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ') return "a blank is not allowed";
    if (byte < 32 || byte >= 127) {
      char text[48];
      std::snprintf(text, sizeof text, "the character 0x%02X is not allowed", byte);
      return text;
    }
    return std::string("'") + c + "' is not allowed";
  }
  return {};
}

bool allBlank(std::string_view text) {
  return trimRight(text).empty();
}

std::string lines(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " price line" : " price lines");
}

}  // namespace

RunReport::RunReport(const ProgramData& data, failures::Diagnostics& diagnostics, HostFacts host)
    : d_(data), diagnostics_(diagnostics), host_(std::move(host)) {}

void RunReport::afterStep(const files::LineFile& file, Step step, ErrorCode code) {
  switch (step) {
    case Step::Opening:
      beforeOpening(file);
      return;
    case Step::Rewind:
      afterRewind(file, code);
      return;
    case Step::Empty:
      if (&file == &d_.PRICES) afterPriceFileEmptied(code);
      return;
    case Step::Opened:  // opened to be read back
      if (&file == &d_.PRICES) afterPriceFileOpened(code);
      return;
    case Step::ReadRefused:
      afterReadRefused(file, code);
      return;
    case Step::ReadBack:
    case Step::ReadBackCut:
      if (&file == &d_.PRICES) afterPriceFileReadBack(step == Step::ReadBack, code);
      return;
    case Step::CreateFailed:
    case Step::CutFailed:
    case Step::AppendFailed:
    case Step::DiskFull:
    case Step::CloseFailed:
      if (&file == &d_.PRICES) afterPriceFileWriteFailed(step, code, file.linesAppended());
      return;
    case Step::LineWithheld:
      if (&file == &d_.PRICES) tellNotWritable();
      return;
  }
}

void RunReport::beforeOpening(const files::LineFile& file) {
  opening_ = &file;
  // A name from a parameter file is checked once it is settled, before the next file opens.
  if (&file == &d_.OUTQ || &file == &d_.CAPTURE) checkInputName();
  if (&file == &d_.CAPTURE) checkOutputName();
  if (&file == &d_.IN || &file == &d_.OUTQ) parameterFailed_ = false;
  if (&file == &d_.CAPTURE && d_.captureIndex > 0) captureReported_ = false;
}

// The opening of the parameter files and of each capture. (The price file's REWIND, when it is
// read back, is told by the reads after it.)
void RunReport::afterRewind(const files::LineFile& file, ErrorCode code) {
  opening_ = nullptr;
  if (&file == &d_.IN) {
    afterParameterOpen(kInFileName, code);
  } else if (&file == &d_.OUTQ) {
    afterParameterOpen(kOutqFileName, code);
  } else if (&file == &d_.CAPTURE) {
    afterCaptureOpen(code);
  }
}

void RunReport::afterReadRefused(const files::LineFile& file, ErrorCode code) {
  // A read refused while the file opens is the opening's failure, told with it.
  if (&file == opening_) return;
  if (&file == &d_.IN) {
    afterParameterRead(kInFileName, code);
  } else if (&file == &d_.OUTQ) {
    afterParameterRead(kOutqFileName, code);
  } else if (&file == &d_.CAPTURE) {
    // In the scan or in CONVERT, or in the look-ahead after either: the data ends early.
    if (code != files::kEndOfFile && code != files::kRecordNotAvailable)
      captureReadFailed(file.readRefusal());
  }
}

void RunReport::afterPriceFileWriteFailed(Step step, ErrorCode code, std::uint64_t linesBefore) {
  // The first failure tells why; the report says only one line of the price file.
  if (priceFileReported_ || outNameBad_) return;
  priceFileReported_ = true;
  const std::string name = priceFileName();
  const std::string source = priceFileSource();
  if (step == Step::CreateFailed) {
    if (code == files::kFileAlreadyOpen) {
      diagnostics_.fail("the price file " + name + " is " + alreadyOpenAs(source) +
                        "; it is left as it is and no price line is written");
    } else {
      diagnostics_.fail("cannot create the price file " + name + ": " + reason(code, source));
    }
    return;
  }
  if (step == Step::CutFailed) {
    diagnostics_.fail("cannot empty the price file " + name + ": " + reason(code, name));
    return;
  }
  // A close fails only while writing the bytes DOS held back, and DOS reports a full disk as
  // "access denied".
  const bool full =
      step == Step::DiskFull || (step == Step::CloseFailed && code == platform::kAccessDenied);
  const std::string why = full ? std::string("the disk is full") : reason(code, source);
  // Counted in the file, less what it held before and the lines that are not prices.
  std::optional<std::uint64_t> reached;
  if (host_.linesIn) reached = host_.linesIn(source);
  std::uint64_t prices = pricesOnly(linesBefore);
  if (reached) {
    const std::uint64_t before = linesBefore_ + (d_.output.endedLastLine ? 1 : 0);
    prices = pricesOnly(*reached > before ? *reached - before : 0);
  }
  diagnostics_.fail("cannot write the price file " + name + ": " + why + "; " + lines(prices) +
                    " reached it");
}

void RunReport::afterParameterOpen(std::string_view file, ErrorCode code) {
  // A missing or empty parameter file is a normal run with the default name.
  if (code == 0 || code == platform::kFileNotFound || code == platform::kPathNotFound ||
      code == files::kEndOfFile)
    return;
  parameterFailed_ = true;
  diagnostics_.fail("cannot read the parameter file " + std::string(file) + ": " +
                    reason(code, file));
}

void RunReport::afterParameterRead(std::string_view file, ErrorCode code) {
  // startUp reads even when the open failed, so the read's error would only repeat the one already
  // told.
  if (parameterFailed_ || code == 0 || code == files::kEndOfFile ||
      code == files::kRecordNotAvailable)
    return;
  diagnostics_.fail("cannot read the parameter file " + std::string(file) + ": " +
                    reason(code, file));
}

// Checks for an empty name first, then an invalid one, then a cut one. A cut name is reported but
// still gives true, so later failures to open it are told as well.
bool RunReport::checkName(std::string_view role, std::string_view parameterFile,
                          std::string_view key, std::string_view name, bool cut) {
  const std::string_view trimmed = trimRight(name);
  const std::string who = std::string(parameterFile) + " names ";
  if (trimmed.empty()) {
    diagnostics_.fail(std::string(parameterFile) + " names no " + std::string(role) +
                      ": nothing follows " + std::string(key));
    return false;
  }
  if (!files::validFileName(trimmed)) {
    diagnostics_.fail(who + quoted(trimmed) + " as the " + std::string(role) +
                      ", which is not a valid file name: " + badCharacter(trimmed));
    return false;
  }
  if (cut) {
    // The name is still used, cut as the parameter file's rules cut it.
    diagnostics_.fail(who + "a " + std::string(role) + " longer than " +
                      std::to_string(kNameLength) + " characters; only " + quoted(trimmed) +
                      " is used");
  }
  return true;
}

void RunReport::checkInputName() {
  if (inNameChecked_) return;
  inNameChecked_ = true;
  if (!d_.inNameKeyed) return;
  const bool cut = !allBlank(d_.INPARM.columns(7 + kNameLength, 80));
  inNameBad_ = !checkName("capture", kInFileName, d_.INPARM.columns(1, 6), d_.INNAME.view(), cut);
  captureReported_ = inNameBad_;
  if (inNameBad_) capturesSaid_.insert(d_.captureIndex);
}

void RunReport::checkOutputName() {
  if (outNameChecked_) return;
  outNameChecked_ = true;
  if (!d_.outNameKeyed || !convert::outputIsOn(d_.OUTNAME)) return;
  const bool cut = !allBlank(d_.OUTPARM.columns(8 + kNameLength, 80));
  outNameBad_ =
      !checkName("price file", kOutqFileName, d_.OUTPARM.columns(1, 7), d_.OUTNAME.view(), cut);
}

void RunReport::afterCaptureOpen(ErrorCode code) {
  if (inNameBad_ || code == 0 || code == files::kEndOfFile) return;
  // Opened, but its first read refused (a file that may only be written, a failing device).
  if (d_.CAPTURE.readRefusal() != platform::kNoError) {
    captureReadFailed(d_.CAPTURE.readRefusal());
    return;
  }
  captureReported_ = true;
  capturesSaid_.insert(d_.captureIndex);
  const std::string name = captureName();
  const std::string source = captureSource();
  diagnostics_.fail("cannot open the capture " + name + ": " +
                    (code == files::kFileAlreadyOpen
                         ? "it is open already as " + alreadyOpenAs(source)
                         : reason(code, source)));
}

void RunReport::afterPriceFileEmptied(ErrorCode code) {
  // A price file that does not exist yet is made at the first quote. A missing folder in its name
  // is reported then too, as a capture without quotes needs no price file.
  if (outNameBad_ || code == 0 || code == platform::kFileNotFound ||
      code == platform::kPathNotFound)
    return;
  priceFileReported_ = true;
  const std::string name = priceFileName();
  const std::string source = priceFileSource();
  if (code == files::kFileAlreadyOpen) {
    diagnostics_.fail("the price file " + name + " is " + alreadyOpenAs(source) +
                      "; it is left as it is and no price line is written");
    return;
  }
  diagnostics_.fail("cannot empty the price file " + name + ": " + reason(code, source));
}

void RunReport::afterPriceFileOpened(ErrorCode code) {
  // A price file that does not exist yet is made at the first quote.
  if (outNameBad_ || code == 0 || code == platform::kFileNotFound ||
      code == platform::kPathNotFound)
    return;
  if (code == files::kFileAlreadyOpen) {
    afterPriceFileEmptied(code);
    return;
  }
  priceFileReported_ = true;
  const std::string name = priceFileName();
  const std::string source = priceFileSource();
  diagnostics_.fail("cannot read back the price file " + name + ": " + reason(code, source) +
                    "; no price line is added to it");
}

void RunReport::afterPriceFileReadBack(bool whole, ErrorCode code) {
  const std::string name = priceFileName();
  const std::string source = priceFileSource();
  if (whole) {
    if (host_.linesIn) linesBefore_ = host_.linesIn(source).value_or(0);
    return;
  }
  priceFileReported_ = true;
  // A refused read, the look-ahead's included, gives its DOS error; a read that only found the
  // data ending early gives none.
  const std::string why = code == 0 || code == files::kEndOfFile
                              ? std::string("a read of it failed")
                              : reason(code, source);
  diagnostics_.fail("cannot read back the price file " + name + ": " + why +
                    "; no price line is added to it");
}

void RunReport::tellNotWritable() {
  const convert::PriceOutput& out = d_.output;
  // Every row of the ticker is withheld, but the ticker is told of once.
  if (!untoldTickers_.insert(out.lastTicker).second) return;
  const std::string& format = out.format.name;
  switch (out.lastFit) {
    case convert::CommodityFit::Empty:
      diagnostics_.fail("a quote row without a ticker is not written in the " + format + " format");
      break;
    case convert::CommodityFit::NotAName:
      diagnostics_.fail("ticker " + quoted(out.lastTicker) +
                        " is not a beancount commodity name; map it with --map");
      break;
    case convert::CommodityFit::CannotBeQuoted:
    case convert::CommodityFit::Fits:
      diagnostics_.fail("ticker " + quoted(out.lastTicker) + " cannot be written in the " + format +
                        " format; map it with --map");
      break;
  }
}

void RunReport::captureReadFailed(ErrorCode code) {
  if (captureReported_) return;
  captureReported_ = true;
  capturesSaid_.insert(d_.captureIndex);
  const std::string name = captureName();
  if (code == platform::kFileShrank) {
    diagnostics_.fail("the capture " + name + " shrank while it was read");
    return;
  }
  const std::string source = captureSource();
  diagnostics_.fail("cannot read the capture " + name + " to its end: " + reason(code, source));
}

void RunReport::afterMainProcedure() {
  if (!d_.endMessageShown || d_.screens.interactive()) return;
  // The captures read to their end, each by its name; the others have had their own line.
  std::string names;
  const std::size_t count = d_.captureNames.empty() ? 1 : d_.captureNames.size();
  for (std::size_t index = 0; index < count; ++index) {
    if (capturesSaid_.contains(index)) continue;
    if (!names.empty()) names += ", ";
    names +=
        d_.captureNames.empty() ? std::string(trimRight(d_.INNAME.view())) : d_.captureNames[index];
  }
  // Not a failure: a capture without quotes is a normal run.
  if (!names.empty()) diagnostics_.warn("no quote table in " + names);
}

failures::RunOutcome RunReport::outcome() const {
  // A failure outranks quotes found: a run that converted some tables and then failed to write
  // counts as Failed.
  if (diagnostics_.failed()) return failures::RunOutcome::Failed;
  return d_.FOUND != 0 ? failures::RunOutcome::Converted : failures::RunOutcome::NoQuote;
}

std::string RunReport::closingLine() const {
  const convert::PriceOutput& out = d_.output;
  const std::uint64_t written = pricesOnly(d_.PRICES.linesAppended());
  const bool held = out.heldAlready > 0;
  if (!convert::outputIsOn(d_.OUTNAME) || (written == 0 && !held)) return "no price file written";
  std::string line = lines(written);
  if (out.format.kind != convert::FormatKind::Quicken) line += " (" + out.format.name + ")";
  line += " written to " + priceFileName();
  if (held) line += ", " + std::to_string(out.heldAlready) + " held already";
  return line;
}

std::uint64_t RunReport::pricesOnly(std::uint64_t tallied) const {
  const std::uint64_t headers = d_.output.headersWritten;
  return tallied > headers ? tallied - headers : 0;
}

std::string RunReport::captureName() const {
  if (d_.captureNames.empty()) return std::string(trimRight(d_.INNAME.view()));
  return d_.captureNames[d_.captureIndex];
}

std::string RunReport::captureSource() const {
  return d_.captureNames.empty() ? captureName() : d_.captureSource;
}

std::string RunReport::priceFileName() const {
  return d_.priceFileName ? *d_.priceFileName : std::string(trimRight(d_.OUTNAME.view()));
}

std::string RunReport::priceFileSource() const {
  return d_.priceFileName ? d_.priceFileSource : priceFileName();
}

std::string RunReport::alreadyOpenAs(std::string_view name) const {
  platform::Dos& dos = d_.files.dos();
  const auto path = dos.fullPath(name);
  // A parameter file is open only when the command line did not name what it names.
  const bool inOpen = d_.captureNames.empty();
  const bool outqOpen = !d_.priceFileName;
  for (const std::string_view parameterFile : {kInFileName, kOutqFileName}) {
    if (parameterFile == kInFileName ? !inOpen : !outqOpen) continue;
    // A host path never has the full path of a DOS name, so the host is asked whether they
    // are one file.
    const bool same = (path && path == dos.fullPath(parameterFile)) ||
                      (d_.priceFileName && host_.sameFile && host_.sameFile(name, parameterFile));
    if (same) return "the parameter file " + std::string(parameterFile);
  }
  return "the capture";
}

std::string RunReport::reason(ErrorCode code, std::string_view name) const {
  if (code == platform::kAccessDenied && host_.isFolder && host_.isFolder(name))
    return "it is a folder";
  if (host_.hostReason) {
    if (auto why = host_.hostReason(code, name)) return *why;
  }
  switch (code) {
    case platform::kFileNotFound:
      return "no such file";
    case platform::kPathNotFound:
      return "no such folder";
    case platform::kTooManyOpenFiles:
      return "too many open files";
    case platform::kAccessDenied:
      return host_.isFolder && host_.isFolder(name) ? "it is a folder" : "permission denied";
    case platform::kInsufficientMemory:
      return "not enough memory";
    case files::kInvalidName:
      return "not a valid file name";
    case platform::kInvalidDrive:
      return "no such drive";
    case platform::kWriteProtected:
      return "the disk is write-protected";
    case platform::kDriveNotReady:
      return "the device is not ready";
    case platform::kCrcError:
      return "a data error on the device";
    case platform::kSeekError:
      return "it cannot be read from its start again";
    case platform::kSharingViolation:
    case platform::kSharingViolationToo:
      return "another program holds it";
    default:
      break;
  }
  if (code > platform::kWriteProtected && code <= platform::kGeneralFailure)
    return "a device error";
  return "DOS error " + std::to_string(code);
}

}  // namespace run
