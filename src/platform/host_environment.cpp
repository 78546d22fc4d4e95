#include "platform/host_environment.hpp"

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
    // Only a slash that begins an entry gets the drive, so relative entries stay relative.
    if (entryStart && c == '/') out += "C:";
    out += c == '/' ? '\\' : c;
    entryStart = false;
  }
  return out;
}

}  // namespace platform
