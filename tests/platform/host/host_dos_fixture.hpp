// What the HostDos tests share: a HostDos whose current directory is a fresh host directory,
// removed again afterwards, and helpers to put, get and read files there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_dos.hpp"
#include "support/host_file.hpp"

namespace platform {

inline std::span<const std::byte> bytesOf(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

class HostDosFixture : public ::testing::Test {
 protected:
  // prefix names the directory ("prefix-XXXXXX" under the host's temporary directory);
  // arguments are the program's command line after its name.
  explicit HostDosFixture(std::string_view prefix, std::vector<std::string> arguments = {}) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    dir_ = std::filesystem::canonical(::mkdtemp(pattern.data()));
    HostDosOptions options;
    options.hostCurrentDirectory = dir_.string();
    options.arguments = std::move(arguments);
    dos_ = std::make_unique<HostDos>(options);
  }
  ~HostDosFixture() override {
    dos_.reset();
    // A test may have taken the directory's own permissions away.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
  }

  void put(const std::filesystem::path& relative, std::string_view text) {
    std::ofstream(dir_ / relative, std::ios::binary) << text;
  }
  std::string get(const std::filesystem::path& relative) {
    return test_support::hostFileBytes(dir_ / relative);
  }
  // Reads from the file pointer to the end (or the first failure), `piece` bytes a call.
  std::string readAll(Handle h, std::size_t piece = 50) {
    std::string text;
    std::string buffer(piece, '\0');
    for (;;) {
      const auto n = dos_->read(h, std::as_writable_bytes(std::span(buffer)));
      if (!n || *n == 0) return text;
      text.append(buffer, 0, *n);
    }
  }
  Handle openOk(std::string_view name, Access access = Access::ReadWrite) {
    const auto h = dos_->open(name, access, Sharing::DenyNone);
    EXPECT_TRUE(h.has_value()) << name << " error " << dos_->lastError();
    return h.value_or(-1);
  }

  std::filesystem::path dir_;
  std::unique_ptr<HostDos> dos_;
};

}  // namespace platform
