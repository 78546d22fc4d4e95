// The help file: its name, finding and opening it, its topic index and reading one page. The
// index is held in DOS memory, with the link last followed from each topic. Nothing in the
// file is trusted: a bad header makes the open fail, and a bad page reads as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "help/help_page.hpp"
#include "platform/dos.hpp"

namespace help {

// Limits on what a help page may hold: at most the full 25x80 display.
inline constexpr int kMaxPageRows = 25;
inline constexpr int kMaxPageColumns = 80;
inline constexpr std::size_t kDisplayCells = 25 * 80;
inline constexpr std::size_t kMaxStoredBlock = 2 * kDisplayCells;
inline constexpr std::size_t kMaxBlockA = 2 * kDisplayCells;
inline constexpr std::size_t kMaxBlockB = kDisplayCells;
inline constexpr std::size_t kMaxNameLength = 78;
inline constexpr std::size_t kMaxPathLength = 255;

class HelpFile {
 public:
  enum class OpenResult : std::uint8_t { Ok, NotAvailable, CannotBeFound };

  explicit HelpFile(platform::Dos& dos);
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;
  ~HelpFile();  // closes the file and gives the index back

  // Sets the name: cut to 78 characters, trailing blanks removed, and ".HLP" added when the
  // file name has no extension. Closes the file and drops the index, so that the next open
  // searches for the file again. Opens nothing itself.
  void setName(std::string_view name);
  const std::string& name() const { return name_; }

  // The first successful open after setName searches for the file: as named, then in the
  // current directory, then along PATH, then in ..\share\quotewell\ from the program's
  // folder. It checks the header, loads the index, and keeps the path it found as the name.
  // Later opens use that path only. The file stays open until close().
  // NotAvailable: the search found no good file. CannotBeFound: a later open failed.
  OpenResult open();
  void close();
  // Whether the last search, that of the first open after setName, found no file at all (as
  // against a file that is not a good help file).
  bool foundNone() const { return foundNone_; }
  // The folder, a DOS name ending in a backslash, where the help installed with the program
  // lies and the search looks last; nullopt when the program's folder is not known.
  std::optional<std::string> installedFolder() const;
  // The file name without its folder, in capitals, for a message: the name the search tries in
  // the current directory and in each folder after it.
  std::string bareFileName() const;
  bool isOpen() const { return handle_.has_value(); }
  FileFormat format() const { return format_; }
  std::size_t topicCount() const { return entryCount_; }

  // The page of a topic (its first 8 characters, small letters made capitals). nullopt when
  // the topic is not in the index, the file is not open, or the page's record breaks the
  // limits.
  std::optional<Page> readPage(std::string_view topic);

  // The number of the link last followed from a topic's page, counting from 1, so that the
  // page opens with it selected again. 0 for a topic that is not in the index; setting it
  // for such a topic does nothing.
  int rememberedLink(std::string_view topic) const;
  void setRememberedLink(std::string_view topic, int link);

 private:
  struct Found {
    platform::Handle handle;
    std::string path;
  };

  std::optional<Found> find();
  std::optional<Found> tryOpen(const std::string& path);
  bool loadIndex(std::uint32_t indexOffset);
  void dropIndex();
  std::optional<std::size_t> lookUp(std::string_view topic) const;
  std::byte* entry(std::size_t index) const;
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> into);
  std::optional<std::uint64_t> fileSize();

  platform::Dos& dos_;
  std::string name_;
  bool openedBefore_ = false;
  bool foundNone_ = false;
  std::optional<platform::Handle> handle_;
  std::uint64_t size_ = 0;
  FileFormat format_ = FileFormat::Second;
  std::byte* index_ = nullptr;  // entryCount_ entries of kEntryBytes, in DOS memory
  std::size_t entryCount_ = 0;
};

}  // namespace help
