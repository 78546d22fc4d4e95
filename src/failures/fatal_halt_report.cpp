// The fatal halt: showing its report, appending it to the dump file and ending the run.
#include "failures/fatal_halt_report.hpp"

#include <cstdio>
#include <span>

#include "platform/process_end.hpp"

namespace failures {
std::vector<std::string> dumpDetails(const platform::Pc& pc, platform::DosVersion version,
                                     const std::vector<std::string>& openFiles) {
  std::vector<std::string> lines;
  char text[96];
  std::snprintf(text, sizeof text, "MACHINE: IBM PC compatible, %s adapter, video mode %u",
                pc.adapter() == platform::Adapter::Monochrome ? "monochrome" : "colour",
                static_cast<unsigned>(pc.videoMode()));
  lines.emplace_back(text);
  // The minor number is padded to two digits, so major 3 with minor 3 reads 3.03 and minor 30
  // reads 3.30.
  std::snprintf(text, sizeof text, "DOS VERSION: %u.%02u", static_cast<unsigned>(version.major),
                static_cast<unsigned>(version.minor));
  lines.emplace_back(text);
  if (openFiles.empty()) {
    lines.emplace_back("OPEN FILES: none");
  } else {
    lines.emplace_back("OPEN FILES:");
    for (const std::string& name : openFiles) lines.push_back("  " + name);
  }
  lines.emplace_back(std::string(59, '-'));
  return lines;
}

void FatalHaltReport::halt(std::uint16_t code) {
  platform::Dos& dos = context_.dos;
  // The last DOS error is read first, because every DOS call from here on would change it.
  HaltFacts facts;
  facts.lastError = dos.lastError();
  facts.extendedError = dos.extendedError();
  facts.code = code;
  if (halting_) platform::endProcess(context_.statuses.halt());  // a halt during the report
  halting_ = true;
  facts.version = dos.version();
  facts.when = dos.now();

  const std::vector<std::string> report = haltReport(facts);
  platform::Pc& pc = context_.screens.pc();
  const bool interactive = context_.screens.interactive();
  // Without a terminal the report goes to the dump alone: standard error has the one line below.
  if (interactive) {
    window_.open();
    for (const std::string& line : report) window_.writeLine(line);
  }
  const bool dumped = appendDump(report);
  if (context_.closeFiles) context_.closeFiles();
  if (interactive) {
    window_.pressAnyKey();
    window_.close();
    pc.placeCursor(platform::kRows, 1);
  }
  if (context_.diagnostics)
    context_.diagnostics->fail("fatal halt, " + haltCodeLine(facts) +
                               (dumped
                                    ? "; report in " + context_.dumpFile
                                    : "; the report could not be written to " + context_.dumpFile));
  platform::endProcess(context_.statuses.halt());
}

bool FatalHaltReport::appendDump(const std::vector<std::string>& report) {
  platform::Dos& dos = context_.dos;
  std::vector<std::string> lines = report;
  const std::vector<std::string> open =
      context_.openFiles ? context_.openFiles() : std::vector<std::string>{};
  for (std::string& line : dumpDetails(context_.screens.pc(), dos.version(), open))
    lines.push_back(std::move(line));

  // When the dump file cannot be written, the halt goes on without it.
  std::optional<platform::Handle> handle =
      dos.open(context_.dumpFile, platform::Access::WriteOnly, platform::Sharing::DenyNone);
  if (!handle && dos.lastError() == platform::kFileNotFound) handle = dos.create(context_.dumpFile);
  if (!handle) return false;
  bool written = false;
  if (dos.seek(*handle, 0, platform::SeekFrom::End)) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    written = dos.write(*handle, std::as_bytes(std::span(text.data(), text.size()))) ==
              std::optional<std::uint32_t>(text.size());
  }
  return dos.close(*handle) && written;
}

}  // namespace failures
