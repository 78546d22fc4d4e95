// The open-file register: the full DOS path and the host identity of every open line file, so
// that one physical file is never open through two line files. Its storage comes from the DOS
// memory pool, so running out of memory here is real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dos.hpp"

namespace files {

class LineFile;

class OpenFileRegister {
 public:
  explicit OpenFileRegister(platform::Dos& dos) : dos_(dos) {}
  OpenFileRegister(const OpenFileRegister&) = delete;
  OpenFileRegister& operator=(const OpenFileRegister&) = delete;
  ~OpenFileRegister();

  // The line file that has this path (when not empty) or this identity open; nullptr if none.
  const LineFile* holder(std::string_view fullPath,
                         const std::optional<platform::FileIdentity>& identity) const;

  // Enters an open line file; false when the pool has no memory for the entry.
  bool add(LineFile& file, std::string_view fullPath,
           const std::optional<platform::FileIdentity>& identity);
  void remove(const LineFile& file);

  std::size_t size() const { return count_; }
  LineFile& file(std::size_t index) const;
  std::string_view path(std::size_t index) const;

 private:
  // Kept trivially copyable: entries live as raw bytes in a pool block.
  struct Entry {
    LineFile* file;
    platform::FileIdentity identity;
    bool hasIdentity;
    std::uint32_t pathLength;
    char* path;  // a pool block of pathLength bytes
  };

  Entry entry(std::size_t index) const;
  void setEntry(std::size_t index, const Entry& value);
  bool reserve(std::size_t entries);

  platform::Dos& dos_;
  std::byte* entries_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
};

}  // namespace files
