// The host's environment as DOS programs see it. PATH on the host is a list of POSIX folders
// separated by ":"; DOS separates its entries by ";" and writes them with drive and "\".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "/usr/bin:bin:" becomes "C:\usr\bin;bin;": absolute entries are on drive C:, whose root is
// the host root; relative entries stay relative; empty entries stay empty.
std::string dosPathList(std::string_view hostPath);

// The DOS path of the folder holding a host file, "/opt/quotewell/bin/quotewell" giving
// "C:\opt\quotewell\bin"; nullopt for a path that is not absolute or that holds a "\",
// which a DOS path cannot carry.
std::optional<std::string> dosFolderOf(std::string_view hostFile);

// The command tail as the user typed it: the arguments joined by single blanks. The shell
// removed the quotes around an argument that was empty or held a blank or a tab, so such an
// argument is put back in double quotes. No other argument is quoted: a comma in one stays
// bare and still separates items, as it did when typed.
std::string commandTailOf(const std::vector<std::string>& arguments);

}  // namespace platform
