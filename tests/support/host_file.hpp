// A host file's bytes, for the few tests that look at real files beside the test doubles: the
// host's own tests, the shipped help source and the built help file. A file that cannot be
// read gives no bytes, which the comparison after it shows.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

inline std::string hostFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
