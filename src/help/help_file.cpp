// Finding and opening the help file, loading its topic index and reading its pages, trusting
// nothing the file holds.
#include "help/help_file.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "help/block_coding.hpp"
#include "help/topic_name.hpp"
#include "platform/dos_text.hpp"

namespace help {

namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::uint32_t kMinIndexOffset = 7;
constexpr std::size_t kIndexEntryBytes = 12;
// An index entry in memory: the topic name (8 bytes), the offset of the page's record
// (4 bytes) and the remembered link (1 byte).
constexpr std::size_t kEntryBytes = 8 + 4 + 1;
constexpr std::size_t kRecordHeaderBytes = 11;
// A link record is a flag byte, a key byte and an 8-character target, 10 bytes in all; a link with
// a place has four more bytes in front, giving 14. linkAt relies on both sizes.
constexpr std::size_t kSingleLinkBytes = 10;
constexpr std::size_t kLinkBytes = 14;

std::uint16_t get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t get32(const std::uint8_t* p) {
  // Each byte is widened to 32 bits before its shift. Left as it is, it would become a signed int,
  // and a top byte of 0x80 or more would be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The file name and extension without drive and directory, trailing blanks removed.
std::string_view bareName(std::string_view name) {
  // A colon is a cut too, so C:GUIDE.HLP gives GUIDE.HLP just as C:\DOCS\GUIDE.HLP does. A name
  // ending in a separator gives an empty result, which setName and find test for.
  const auto cut = name.find_last_of("\\/:");
  return platform::trimRight(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// Reads 14 bytes from p when placed and 10 when not; the caller must have made sure that they are
// there.
LinkRecord linkAt(const std::uint8_t* p, bool placed) {
  LinkRecord link;
  if (placed) {
    link.row = p[0];
    link.column = p[1];
    link.length = p[2];
    link.highlight = p[3];
    p += 4;
  }
  link.flags = p[0];
  link.key = p[1];
  link.target.assign(reinterpret_cast<const char*>(p + 2), kTopicLength);
  return link;
}

}  // namespace

HelpFile::HelpFile(platform::Dos& dos) : dos_(dos) {}

HelpFile::~HelpFile() {
  close();
  dropIndex();
}

void HelpFile::setName(std::string_view name) {
  close();
  dropIndex();
  openedBefore_ = false;
  foundNone_ = false;
  name_ = std::string(platform::trimRight(name.substr(0, kMaxNameLength)));
  // The dot is looked for in the bare name only, so one in a folder does not count: C:\A.B\GUIDE
  // becomes C:\A.B\GUIDE.HLP. The extension is added after the cut to 78, so name_ can reach 82
  // characters.
  const std::string_view bare = bareName(name_);
  if (!bare.empty() && bare.find('.') == std::string_view::npos) name_ += ".HLP";
}

HelpFile::OpenResult HelpFile::open() {
  if (handle_) return OpenResult::Ok;
  // An earlier open has checked the header and loaded the index, and close keeps the index, so
  // only the handle and the size are renewed. The size must be, because readAt measures each read
  // against it.
  if (openedBefore_) {
    const auto found = tryOpen(name_);
    if (!found) return OpenResult::CannotBeFound;
    handle_ = found->handle;
    const auto size = fileSize();
    if (!size) {
      close();
      return OpenResult::CannotBeFound;
    }
    size_ = *size;
    return OpenResult::Ok;
  }

  const auto found = find();
  foundNone_ = !found;
  if (!found) return OpenResult::NotAvailable;
  handle_ = found->handle;
  std::array<std::uint8_t, kHeaderBytes> header{};
  const auto size = fileSize();
  // Set before the header is read, since readAt refuses anything past size_.
  size_ = size.value_or(0);
  bool good = size && *size >= kHeaderBytes && readAt(0, header);
  std::uint32_t indexOffset = 0;
  if (good) {
    const std::uint16_t magic = get16(header.data());
    indexOffset = get32(header.data() + 2);
    // The signed comparison also turns down offsets with the top bit set, which become negative.
    // An offset equal to the file size passes and gives an index with no entries.
    good = (magic == kMagicFirst || magic == kMagicSecond) &&
           static_cast<std::int32_t>(indexOffset) >= static_cast<std::int32_t>(kMinIndexOffset) &&
           indexOffset <= *size;
    format_ = magic == kMagicFirst ? FileFormat::First : FileFormat::Second;
  }
  if (good) good = loadIndex(indexOffset);
  // A partly loaded index must go too, or lookUp would search entries that were never filled.
  if (!good) {
    close();
    dropIndex();
    return OpenResult::NotAvailable;
  }
  // Keeping the path that worked lets a later open go straight to it, so that the loaded index
  // still goes with the file.
  name_ = found->path;
  openedBefore_ = true;
  return OpenResult::Ok;
}

void HelpFile::close() {
  if (handle_) dos_.close(*handle_);
  handle_.reset();
}

std::optional<HelpFile::Found> HelpFile::tryOpen(const std::string& path) {
  const auto handle = dos_.open(path, platform::Access::ReadOnly, platform::Sharing::DenyNone);
  if (!handle) return std::nullopt;
  return Found{*handle, path};
}

std::optional<HelpFile::Found> HelpFile::find() {
  if (name_.empty()) return std::nullopt;
  if (auto found = tryOpen(name_)) return found;
  const std::string bare(bareName(name_));
  if (bare.empty()) return std::nullopt;
  if (bare != name_)
    if (auto found = tryOpen(bare)) return found;

  std::string path = dos_.environment("PATH").value_or("");
  path.resize(std::min(path.size(), kMaxPathLength));
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto semicolon = rest.find(';');
    const std::string_view entry = rest.substr(0, semicolon);
    rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
    // An empty entry is skipped: it would name the root directory, and the current directory
    // has already been tried.
    if (entry.empty()) continue;
    std::string candidate(entry);
    if (candidate.back() != '\\' && candidate.back() != '/') candidate += '\\';
    candidate += bare;
    if (auto found = tryOpen(candidate)) return found;
  }

  // Last, the help installed with the program.
  if (const auto folder = installedFolder())
    if (auto found = tryOpen(*folder + bare)) return found;
  return std::nullopt;
}

// A program in <prefix>/bin/ looks in <prefix>/share/quotewell/. So each installation finds its
// own help, whether or not it is on PATH.
std::optional<std::string> HelpFile::installedFolder() const {
  auto folder = dos_.programDirectory();
  if (!folder || folder->empty()) return std::nullopt;
  if (folder->back() != '\\') *folder += '\\';
  return *folder + "..\\share\\quotewell\\";
}

std::string HelpFile::bareFileName() const {
  return platform::upperCase(bareName(name_));
}

bool HelpFile::loadIndex(std::uint32_t indexOffset) {
  // The index runs to the end of the file and leftover bytes are ignored: a 100-byte file with its
  // index at 50 holds 50 / 12 = 4 entries. open has already checked that the offset is not past
  // the end, so the subtraction cannot wrap.
  const std::size_t count = (size_ - indexOffset) / kIndexEntryBytes;
  if (count > 0) {
    index_ = dos_.allocate(count * kEntryBytes);
    if (!index_) return false;
  }
  // Set only once the memory is there, so a failed allocation leaves a count of 0 and lookUp
  // touches no entry.
  entryCount_ = count;
  constexpr std::size_t kChunkEntries = 256;
  std::array<std::uint8_t, kChunkEntries * kIndexEntryBytes> chunk{};
  for (std::size_t first = 0; first < count; first += kChunkEntries) {
    const std::size_t n = std::min(kChunkEntries, count - first);
    if (!readAt(indexOffset + first * kIndexEntryBytes,
                std::span(chunk).first(n * kIndexEntryBytes)))
      return false;
    for (std::size_t k = 0; k < n; ++k) {
      std::byte* out = entry(first + k);
      // The first 12 bytes of an entry are the same in memory as in the file. The thirteenth, the
      // remembered link, starts at 1 so that a page first opens on its first link.
      std::memcpy(out, chunk.data() + k * kIndexEntryBytes, kIndexEntryBytes);
      out[12] = std::byte{1};
    }
  }
  return true;
}

void HelpFile::dropIndex() {
  dos_.release(index_);
  index_ = nullptr;
  entryCount_ = 0;
}

std::byte* HelpFile::entry(std::size_t index) const {
  return index_ + index * kEntryBytes;
}

std::optional<std::size_t> HelpFile::lookUp(std::string_view topic) const {
  const std::string name = topicName(topic);
  // A binary search of the entries from low up to, but not including, high. It needs the names in
  // ascending byte order. The range shrinks at every step, so the search ends even when the file
  // breaks that order, though a topic may then be missed.
  std::size_t low = 0;
  std::size_t high = entryCount_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const int order = std::memcmp(entry(middle), name.data(), kTopicLength);
    if (order == 0) return middle;
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return std::nullopt;
}

bool HelpFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  if (!handle_ || offset + into.size() > size_) return false;
  if (!dos_.seek(*handle_, static_cast<std::int64_t>(offset), platform::SeekFrom::Start))
    return false;
  std::size_t done = 0;
  // A read may bring fewer bytes than asked for, so reading goes on until the span is full. A read
  // of nothing counts as failure, as the loop would otherwise never end.
  while (done < into.size()) {
    const auto got = dos_.read(*handle_, std::as_writable_bytes(into.subspan(done)));
    if (!got || *got == 0) return false;
    done += *got;
  }
  return true;
}

std::optional<std::uint64_t> HelpFile::fileSize() {
  return dos_.seek(*handle_, 0, platform::SeekFrom::End);
}

std::optional<Page> HelpFile::readPage(std::string_view topic) {
  const auto found = lookUp(topic);
  if (!found || !handle_) return std::nullopt;
  std::uint8_t offsetBytes[4];
  std::memcpy(offsetBytes, entry(*found) + 8, 4);
  const std::uint64_t offset = get32(offsetBytes);

  std::array<std::uint8_t, kRecordHeaderBytes> head{};
  if (!readAt(offset, head)) return std::nullopt;
  Page page;
  page.topic = topicName(topic);
  page.format = format_;
  const std::size_t storedA = get16(head.data());
  const std::size_t storedB = get16(head.data() + 2);
  page.height = head[6];
  page.width = head[7];
  page.placement = head[8];
  page.fixedLeft = head[9];
  page.linkCount = head[10];
  // Checked before body is sized from these numbers, so a bad record cannot ask for a large
  // buffer.
  if (page.height < 1 || page.height > kMaxPageRows || page.width < 1 ||
      page.width > kMaxPageColumns || storedA > kMaxStoredBlock || storedB > kMaxStoredBlock)
    return std::nullopt;
  if (page.fixedPlace() &&
      (page.fixedTop() < 1 || page.fixedTop() + page.height - 1 > kMaxPageRows ||
       page.fixedLeft < 1 || page.fixedLeft + page.width - 1 > kMaxPageColumns))
    return std::nullopt;

  // A stored count of 3 means two links with places, so 14 * 2 = 28 bytes come before the blocks.
  const std::size_t linkBytes = page.linkCount == 0   ? 0
                                : page.linkCount == 1 ? kSingleLinkBytes
                                                      : kLinkBytes * (page.linkCount - 1);
  std::vector<std::uint8_t> body(linkBytes + storedA + storedB);
  if (!readAt(offset + kRecordHeaderBytes, body)) return std::nullopt;

  if (page.linkCount == 1) page.links.push_back(linkAt(body.data(), false));
  for (int i = 0; i + 1 < page.linkCount; ++i) {
    LinkRecord link = linkAt(body.data() + kLinkBytes * static_cast<std::size_t>(i), true);
    // A link must lie on the page, on one row.
    if (link.row < 1 || link.row > page.height || link.column < 1 || link.length < 1 ||
        link.column + link.length - 1 > page.width)
      return std::nullopt;
    page.links.push_back(std::move(link));
  }

  const std::span<const std::uint8_t> blocks = std::span(body).subspan(linkBytes);
  auto blockA = decodeBlock(format_, blocks.first(storedA), kMaxBlockA);
  auto blockB = decodeBlock(format_, blocks.subspan(storedA, storedB), kMaxBlockB);
  // A page of 10 rows by 40 columns has 400 cells, so block A must decode to at least 800 bytes
  // and block B to at least 400.
  const auto cells = static_cast<std::size_t>(page.height) * static_cast<std::size_t>(page.width);
  if (!blockA || !blockB || blockA->size() < 2 * cells || blockB->size() < cells)
    return std::nullopt;
  page.blockA = std::move(*blockA);
  page.blockB = std::move(*blockB);
  return page;
}

int HelpFile::rememberedLink(std::string_view topic) const {
  const auto found = lookUp(topic);
  return found ? std::to_integer<int>(entry(*found)[12]) : 0;
}

void HelpFile::setRememberedLink(std::string_view topic, int link) {
  // The clamp makes the number fit its one byte and keeps 0 for topics that are not in the index.
  if (const auto found = lookUp(topic))
    entry(*found)[12] = static_cast<std::byte>(std::clamp(link, 1, 255));
}

}  // namespace help
