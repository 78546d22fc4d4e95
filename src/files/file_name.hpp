// The name of a line file: the text of its name item without trailing blanks, and the test
// of which characters a DOS file name may hold.
#pragma once

#include <span>
#include <string_view>

namespace files {

// The name source's bytes with trailing blanks (code 32 only) removed.
std::string_view fileName(std::span<const char> nameSource);

// Letters, digits and # $ % & ' ( ) ! - . : @ \ _ { } ` only; an empty name passes.
bool validFileName(std::string_view name);

}  // namespace files
