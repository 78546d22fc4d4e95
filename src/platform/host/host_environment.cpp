// The PATH list, the program's folder and the command tail in their DOS forms.
#include "platform/host/host_environment.hpp"

namespace platform {

std::string dosPathList(std::string_view hostPath) {
  std::string out;
  bool entryStart = true;
  for (const char c : hostPath) {
    if (c == ':') {
      out += ';';
      entryStart = true;
      continue;
    }
    // Only an entry's first character can bring in the drive, so "/a/b:c/d" gives "C:\a\b;c\d".
    if (entryStart && c == '/') out += "C:";
    out += c == '/' ? '\\' : c;
    entryStart = false;
  }
  return out;
}

std::optional<std::string> dosFolderOf(std::string_view hostFile) {
  if (hostFile.empty() || hostFile.front() != '/' || hostFile.find('\\') != std::string_view::npos)
    return std::nullopt;
  // The check above guarantees a "/", so rfind always finds one.
  const std::string_view folder = hostFile.substr(0, hostFile.rfind('/'));
  std::string out = "C:";
  for (const char c : folder) out += c == '/' ? '\\' : c;
  // A file in the root, such as "/x", leaves the folder empty; bare "C:" would mean the drive's
  // current folder, so this makes it "C:\".
  if (folder.empty()) out += '\\';
  return out;
}

std::string commandTailOf(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const auto& argument : arguments) {
    // An empty first argument has already added its two quotes, so the blank still follows it.
    if (!tail.empty()) tail += ' ';
    if (argument.empty() || argument.find_first_of(" \t") != std::string::npos) {
      tail += '"' + argument + '"';
    } else {
      tail += argument;
    }
  }
  return tail;
}

}  // namespace platform
