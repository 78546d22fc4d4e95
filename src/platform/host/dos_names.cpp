// Resolving DOS names to host paths, and recognising device names.
#include "platform/host/dos_names.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos_text.hpp"

namespace platform {
namespace {

// The size test must come first: std::equal takes no end for b, so a shorter b would be read past
// its end.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerCase(x) == lowerCase(y);
         });
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Empty components are dropped, so leading, doubled and trailing separators make no difference:
// "\A\\B/" gives A and B.
std::vector<std::string> splitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (isSeparator(c)) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::string joinHost(const std::vector<std::string>& parts) {
  std::string path;
  for (const auto& p : parts) path += "/" + p;
  return path.empty() ? "/" : path;
}

}  // namespace

// The base ends at the first dot, so "C:\TMP\nul.a.b" is still NUL. For ".." the base is empty,
// which matches no device.
DeviceName deviceOf(std::string_view name) {
  const auto parts = splitComponents(name.size() >= 2 && name[1] == ':' ? name.substr(2) : name);
  if (parts.empty()) return DeviceName::None;
  std::string base = upperCase(parts.back().substr(0, parts.back().find('.')));
  if (base == "NUL") return DeviceName::Nul;
  if (base == "PRN" || base == "LPT1" || base == "LPT2" || base == "LPT3")
    return DeviceName::Printer;
  if (base == "CON") return DeviceName::Console;
  if (base == "AUX" || base == "COM1" || base == "COM2" || base == "COM3" || base == "COM4")
    return DeviceName::Serial;
  return DeviceName::None;
}

// Taking the smallest match makes the result independent of the order in which the host lists a
// folder: for "ab", entries "aB" and "AB" give "AB".
std::optional<std::string> matchComponent(std::string_view component,
                                          const std::vector<std::string>& entries) {
  std::optional<std::string> best;
  for (const auto& entry : entries) {
    if (entry == component) return entry;
    if (equalIgnoringCase(entry, component) && (!best || entry < *best)) best = entry;
  }
  return best;
}

std::string dosDirectoryOf(std::string_view hostDirectory) {
  std::string out;
  for (const auto& p : splitComponents(hostDirectory)) out += "\\" + upperCase(p);
  return out.empty() ? "\\" : out;
}

ResolvedName resolveDosName(std::string_view name, std::string_view hostCurrentDirectory,
                            const NameLookup& lookup) {
  ResolvedName result;
  std::string_view rest = name;
  // Only the drive letter and colon go, so "C:X" stays relative to the current directory while
  // "C:\X" starts at the root.
  if (rest.size() >= 2 && rest[1] == ':') {
    if (lowerCase(rest[0]) != 'c') {
      result.error = kPathNotFound;
      return result;
    }
    rest.remove_prefix(2);
  }

  result.device = deviceOf(rest);
  // A device name ends here, before the file system is asked anything; hostPath stays empty
  // although found is set.
  if (result.device != DeviceName::None) {
    const auto parts = splitComponents(rest);
    const std::string base = upperCase(parts.back().substr(0, parts.back().find('.')));
    result.dosPath =
        "C:\\" + (result.device == DeviceName::Printer && base == "LPT1" ? "PRN" : base);
    result.parentFound = result.found = true;
    return result;
  }

  // Lexical resolution first, as DOS does: "." and ".." never look at the disk.
  std::vector<std::string> parts;
  if (rest.empty() || !isSeparator(rest.front())) parts = splitComponents(hostCurrentDirectory);
  for (auto& component : splitComponents(rest)) {
    if (component == ".") continue;
    if (component == "..") {
      // Going above the root is an error, not a stop at the root: from "/home", "..\X" gives "/X"
      // but "..\..\X" fails.
      if (parts.empty()) {
        result.error = kPathNotFound;
        return result;
      }
      parts.pop_back();
      continue;
    }
    // Just one dot goes: "D." becomes "D", "D.." becomes "D.".
    if (component.size() > 1 && component.back() == '.') component.pop_back();
    parts.push_back(std::move(component));
  }

  // Then each component takes the spelling of the host entry it matches; once one is missing,
  // the rest keep the spelling they were given.
  bool matching = true;
  std::vector<std::string> host;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string chosen = parts[i];
    if (matching) {
      const std::string directory = joinHost(host);
      const std::string exact = (directory == "/" ? "" : directory) + "/" + parts[i];
      // Asking for the exact spelling first saves listing the folder when the name is already
      // right.
      if (!lookup.exists(exact)) {
        const auto entries = lookup.list(directory);
        const auto match = entries ? matchComponent(parts[i], *entries) : std::nullopt;
        if (match) {
          chosen = *match;
        } else {
          matching = false;
          // With "A\B\C", a missing C leaves parentFound true, a missing B leaves it false.
          result.parentFound = (i + 1 == parts.size());
          result.absent =
              result.parentFound && entries && lookup.surelyAbsent && lookup.surelyAbsent(exact);
        }
      }
    }
    host.push_back(std::move(chosen));
  }
  if (matching) result.parentFound = result.found = true;
  if (parts.empty()) result.parentFound = result.found = true;

  result.hostPath = joinHost(host);
  result.dosPath = "C:";
  for (const auto& p : host) result.dosPath += "\\" + upperCase(p);
  if (host.empty()) result.dosPath += "\\";
  return result;
}

// The lookup's functions capture this, so a copied cache would answer through the original; hence
// copying is deleted. Any error counts as not existing, but only ENOENT counts as surely absent.
NameCache::NameCache(Host host)
    : host_(std::move(host)),
      lookup_{[this](const std::string& path) { return lookError(path) == 0; },
              [this](const std::string& directory) { return list(directory); },
              [this](const std::string& path) { return lookError(path) == ENOENT; }} {}

int NameCache::lookError(const std::string& hostPath) {
  const auto known = lookErrors_.find(hostPath);
  if (known != lookErrors_.end()) return known->second;
  const int error = host_.lookError(hostPath);
  lookErrors_.emplace(hostPath, error);
  return error;
}

// Failed listings are remembered too. The reference stays valid while other folders are added,
// since unordered_map keeps its elements in place, but not once entryMade erases this one.
const std::optional<std::vector<std::string>>& NameCache::list(const std::string& hostDirectory) {
  const auto known = listings_.find(hostDirectory);
  if (known != listings_.end()) return known->second;
  return listings_.emplace(hostDirectory, host_.list(hostDirectory)).first->second;
}

// For "/home/a.txt" this drops that path and the listing of "/home". An ENOENT remembered for
// "/home/A.TXT" may stay: the fresh listing still leads resolution to the new file.
void NameCache::entryMade(const std::string& hostPath) {
  lookErrors_.erase(hostPath);
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return;
  listings_.erase(slash == 0 ? std::string("/") : hostPath.substr(0, slash));
}

}  // namespace platform
