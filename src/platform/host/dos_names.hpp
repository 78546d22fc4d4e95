// How a DOS name ("C:\QUOTES\Prices.Csv", "..\D.", "NUL") becomes a host path. Drive C: is the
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
#include <unordered_map>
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
  // Whether the host said that no entry of exactly this path exists (as against one it could
  // not look at, in a folder that may be listed but not searched). May be left empty: then no
  // name is taken to be surely absent.
  std::function<bool(const std::string& hostPath)> surelyAbsent = {};
};

struct ResolvedName {
  DosError error = kNoError;  // kPathNotFound for another drive or a path above the root
  DeviceName device = DeviceName::None;
  std::string hostPath;      // "/home/user/quotes/D"
  std::string dosPath;       // "C:\HOME\USER\QUOTES\D"; devices: "C:\NUL", "C:\PRN"
  bool parentFound = false;  // every directory component matched a host entry
  bool found = false;        // the last component matched a host entry too
  // The last component is surely not there: no entry has its exact name, and its folder was
  // listed without an entry that matches it. Opening it can only find no file.
  bool absent = false;
};

// The device a name denotes, from its last component without extension, in any case.
DeviceName deviceOf(std::string_view name);

// The entry of `entries` that a component names: the exact spelling if present, otherwise
// the first (in byte order) that equals it ignoring the case of ASCII letters.
std::optional<std::string> matchComponent(std::string_view component,
                                          const std::vector<std::string>& entries);

// Resolves a DOS name against the host current directory (an absolute host path).
ResolvedName resolveDosName(std::string_view name, std::string_view hostCurrentDirectory,
                            const NameLookup& lookup);

// "\HOME\USER\QUOTES" for the host directory "/home/user/quotes".
std::string dosDirectoryOf(std::string_view hostDirectory);

// What the host file system said to name resolution during one run, so that each exact path is
// looked at once and each folder listed once, however often a name is resolved: a run resolves
// each of its names several times (an open tried read-write, write-only and read-only, its full
// path, its closing line). The one change a run expects in its folders is its own new files, so
// entryMade() forgets what was known of the folder of each file the program makes. What other
// programs change in a folder during the run shows in the next run.
class NameCache {
 public:
  // What the cache asks of the host: the errno of looking at exactly this path (0 when an entry
  // is there), and a folder's entry names (nullopt when it cannot be listed).
  struct Host {
    std::function<int(const std::string& hostPath)> lookError;
    std::function<std::optional<std::vector<std::string>>(const std::string& hostDirectory)> list;
  };

  explicit NameCache(Host host);
  NameCache(const NameCache&) = delete;
  NameCache& operator=(const NameCache&) = delete;

  // A lookup for resolveDosName that answers from what is known and asks the host the rest.
  // It holds a reference to this cache.
  const NameLookup& lookup() const { return lookup_; }

  // The program made (or tried to make) an entry at this host path: what was known of that
  // path and of its folder's listing is forgotten.
  void entryMade(const std::string& hostPath);

 private:
  int lookError(const std::string& hostPath);
  const std::optional<std::vector<std::string>>& list(const std::string& hostDirectory);

  Host host_;
  NameLookup lookup_;
  std::unordered_map<std::string, int> lookErrors_;
  std::unordered_map<std::string, std::optional<std::vector<std::string>>> listings_;
};

}  // namespace platform
