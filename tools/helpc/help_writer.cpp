// Coding the pages of a help source into the bytes of a help file.
#include "help_writer.hpp"

#include <algorithm>
#include <string>

namespace helpc {

namespace {

// The reader accepts a stored block of at most two bytes per cell of the 25x80 display.
constexpr std::size_t kMaxStoredBlock = 2 * 25 * 80;

constexpr std::uint8_t kFirstRunMarker = 0xFF;
constexpr std::uint8_t kSecondRunMarker = 0x00;

// Block B flags.
constexpr std::uint8_t kFirstMonoReverse = 0x40;
constexpr std::uint8_t kSecondReverse = 0x02;
constexpr std::uint8_t kSecondBright = 0x04;
constexpr std::uint8_t kSecondBlink = 0x08;
constexpr std::uint8_t kSecondSeeThrough = 0x20;
constexpr std::uint8_t kSecondKeepAttr = 0x40;

// Link flags.
constexpr std::uint8_t kLinkHighlightGiven = 0x01;
constexpr std::uint8_t kLinkReverse = 0x02;
constexpr std::uint8_t kLinkBright = 0x04;
constexpr std::uint8_t kLinkBlink = 0x08;

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

void putName(std::vector<std::uint8_t>& out, const std::string& name) {
  for (std::size_t i = 0; i < 8; ++i)
    out.push_back(static_cast<std::uint8_t>(i < name.size() ? name[i] : ' '));
}

// The second format has one bit for both kinds of reverse: the reader reverses the attribute
// beneath a see-through cell with it, and maps the cell in reverse on a monochrome display.
std::uint8_t secondFlags(const SourceCell& cell) {
  std::uint8_t flags = 0;
  if (cell.seeThrough) flags |= kSecondSeeThrough;
  if (cell.keepAttr) flags |= kSecondKeepAttr;
  if (cell.reverse || cell.monoReverse) flags |= kSecondReverse;
  if (cell.bright) flags |= kSecondBright;
  if (cell.blink) flags |= kSecondBlink;
  return flags;
}

void putBlock(std::vector<std::uint8_t>& record, std::vector<std::uint8_t>& blocks,
              std::vector<std::uint8_t> coded, const SourcePage& page, const char* which) {
  if (coded.size() > kMaxStoredBlock)
    throw WriteError("page " + page.name + ": block " + which + " codes to " +
                     std::to_string(coded.size()) + " bytes, more than 4000");
  put16(record, static_cast<std::uint32_t>(coded.size()));
  blocks.insert(blocks.end(), coded.begin(), coded.end());
}

std::vector<std::uint8_t> pageRecord(const SourcePage& page, Format format) {
  std::vector<std::uint8_t> blockA;
  std::vector<std::uint8_t> blockB;
  if (format == Format::First) {
    for (const auto& cell : page.cells) {
      if (cell.seeThrough)
        throw WriteError("page " + page.name + ": see-through cells need the second format");
      blockA.push_back(cell.ch);
      blockA.push_back(cell.attr);
      blockB.push_back(cell.monoReverse ? kFirstMonoReverse : 0);
    }
    if (blockB.size() % 2 != 0) blockB.push_back(0);  // the coding works in 2-byte units
  } else {
    for (const auto& cell : page.cells) blockA.push_back(cell.ch);
    for (const auto& cell : page.cells) blockA.push_back(cell.attr);
    for (const auto& cell : page.cells) blockB.push_back(secondFlags(cell));
  }
  const auto code = format == Format::First ? codeFirst : codeSecond;

  std::vector<std::uint8_t> record;
  std::vector<std::uint8_t> blocks;
  putBlock(record, blocks, code(blockA), page, "A");
  putBlock(record, blocks, code(blockB), page, "B");
  put16(record, 0);  // two bytes the reader does not use
  record.push_back(static_cast<std::uint8_t>(page.height));
  record.push_back(static_cast<std::uint8_t>(page.width));
  record.push_back(page.top ? static_cast<std::uint8_t>(0x80 | *page.top) : 0);
  record.push_back(page.left ? static_cast<std::uint8_t>(*page.left) : 0);

  std::uint8_t flags = 0;
  std::uint8_t highlight = 0;
  if (page.highlight) {
    flags = kLinkHighlightGiven;
    highlight = *page.highlight;
  } else {
    if (page.highlightReverse) flags |= kLinkReverse;
    if (page.highlightBright) flags |= kLinkBright;
    if (page.highlightBlink) flags |= kLinkBlink;
  }
  if (page.next) {
    record.push_back(1);
    record.push_back(0);
    record.push_back(' ');
    putName(record, *page.next);
  } else if (page.links.empty()) {
    record.push_back(0);
  } else {
    record.push_back(static_cast<std::uint8_t>(page.links.size() + 1));
    for (const auto& link : page.links) {
      record.push_back(static_cast<std::uint8_t>(link.row));
      record.push_back(static_cast<std::uint8_t>(link.column));
      record.push_back(static_cast<std::uint8_t>(link.length));
      record.push_back(highlight);
      record.push_back(flags);
      record.push_back(static_cast<std::uint8_t>(link.key));
      putName(record, link.target);
    }
  }
  record.insert(record.end(), blocks.begin(), blocks.end());
  return record;
}

}  // namespace

std::vector<std::uint8_t> codeFirst(std::span<const std::uint8_t> block) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i + 1 < block.size()) {
    const std::uint8_t a = block[i];
    const std::uint8_t b = block[i + 1];
    std::size_t run = 1;
    while (run < 255 && i + 2 * run + 1 < block.size() && block[i + 2 * run] == a &&
           block[i + 2 * run + 1] == b)
      ++run;
    // A run takes 4 bytes, so it is shorter from 3 copies of a unit on. A unit that starts
    // with the marker can only be written as a run, even a run of one.
    if (run >= 3 || a == kFirstRunMarker) {
      out.insert(out.end(), {kFirstRunMarker, a, b, static_cast<std::uint8_t>(run)});
    } else {
      for (std::size_t k = 0; k < run; ++k) out.insert(out.end(), {a, b});
    }
    i += 2 * run;
  }
  if (i < block.size()) throw WriteError("a first-format block of odd length");
  return out;
}

std::vector<std::uint8_t> codeSecond(std::span<const std::uint8_t> block) {
  std::vector<std::uint8_t> runs{1};  // the leading 1 says "run-length coded"
  std::size_t i = 0;
  while (i < block.size()) {
    const std::uint8_t c = block[i];
    std::size_t run = 1;
    while (run < 255 && i + run < block.size() && block[i + run] == c) ++run;
    // A run takes 3 bytes, so it is shorter from 4 copies on. The marker byte itself can only
    // be written as a run, even a run of one.
    if (run >= 4 || c == kSecondRunMarker) {
      runs.insert(runs.end(), {kSecondRunMarker, c, static_cast<std::uint8_t>(run)});
    } else {
      runs.insert(runs.end(), run, c);
    }
    i += run;
  }
  std::vector<std::uint8_t> plain(block.size() + 1, 0);  // the leading 0 says "plain"
  std::copy(block.begin(), block.end(), plain.begin() + 1);
  return runs.size() < plain.size() ? runs : plain;
}

std::vector<std::uint8_t> writeHelpFile(const Source& source, Format format) {
  std::vector<std::uint8_t> out;
  put16(out, format == Format::First ? kMagicFirst : kMagicSecond);
  put32(out, 0);     // index offset, filled in below
  out.push_back(0);  // the index offset must be 7 or more, so records start after a spare byte

  std::vector<std::pair<std::string, std::uint32_t>> index;
  for (const auto& page : source.pages) {
    index.emplace_back(page.name, static_cast<std::uint32_t>(out.size()));
    const auto record = pageRecord(page, format);
    out.insert(out.end(), record.begin(), record.end());
  }
  const auto indexOffset = static_cast<std::uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<std::uint8_t>(indexOffset >> (8 * i));

  // The reader finds a name by a binary search that compares the 8 bytes padded with blanks,
  // so the index is sorted the same way.
  const auto padded = [](std::string name) {
    name.resize(8, ' ');
    return name;
  };
  std::sort(index.begin(), index.end(),
            [&](const auto& a, const auto& b) { return padded(a.first) < padded(b.first); });
  for (const auto& [name, offset] : index) {
    putName(out, name);
    put32(out, offset);
  }
  return out;
}

}  // namespace helpc
