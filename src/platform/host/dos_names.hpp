// How a DOS name ("C:\WORK\Prices.Csv", "..\D.", "NUL") becomes a host path. Drive C: is the
// host root. Each component matches a host entry whatever the case of its letters. A trailing
// '.' is dropped. Device names are recognised in any directory and with any extension. The
// host file system is reached only through NameLookup, so the mapping can be tested on a
// made-up tree.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.hpp"

namespace platform {

enum class DeviceName : std::uint8_t { None, Nul, Printer, Console, Serial };

// What name resolution asks of the host file system.
struct NameLookup {
  // Whether an entry of exactly this host path exists.
  std::function<bool(const std::string& hostPath)> exists;
  // The entry names of a host directory; nullopt when it cannot be listed.
  std::function<std::optional<std::vector<std::string>>(const std::string& hostDirectory)> list;
};

struct ResolvedName {
  DosError error = kNoError;  // kPathNotFound for another drive or a path above the root
  DeviceName device = DeviceName::None;
  std::string hostPath;      // "/work/main/D"
  std::string dosPath;       // "C:\WORK\MAIN\D"; devices: "C:\NUL", "C:\PRN"
  bool parentFound = false;  // every directory component matched a host entry
  bool found = false;        // the last component matched a host entry too
};

// The device a name denotes, from its last component without extension, in any case.
DeviceName deviceOf(std::string_view name);

// The entry of `entries` that a component names: the exact spelling if present, otherwise
// the first (in byte order) that equals it ignoring the case of ASCII letters.
std::optional<std::string> matchComponent(std::string_view component,
                                          const std::vector<std::string>& entries);

// Upper-cases the ASCII letters only.
std::string upperAscii(std::string_view text);

// Resolves a DOS name against the host current directory (an absolute host path).
ResolvedName resolveDosName(std::string_view name, std::string_view hostCurrentDirectory,
                            const NameLookup& lookup);

// "\WORK\MAIN" for the host directory "/work/main".
std::string dosDirectoryOf(std::string_view hostDirectory);

}  // namespace platform
