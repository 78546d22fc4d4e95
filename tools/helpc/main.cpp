// helpc: compiles a help source into the binary help file that the program reads.
//   helpc SOURCE -o OUTPUT [--format 1|2] [--strict]
// --strict makes every warning an error, so that a build stops on a help source that would
// not show what its writer meant.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "help_source.hpp"
#include "help_writer.hpp"

namespace {

// Status 2 marks a bad command line; a source that cannot be read or compiled, or an output that
// cannot be written, gives 1.
int usage() {
  std::cerr << "usage: helpc SOURCE -o OUTPUT [--format 1|2] [--strict]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sourcePath;
  std::string outputPath;
  helpc::Format format = helpc::Format::Second;
  bool strict = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last fails its test here, matches no later branch
    // because of its dash, and ends in usage().
    if (arg == "-o" && i + 1 < argc) {
      outputPath = argv[++i];
    } else if (arg == "--format" && i + 1 < argc) {
      const std::string value = argv[++i];
      if (value == "1")
        format = helpc::Format::First;
      else if (value == "2")
        format = helpc::Format::Second;
      else
        return usage();
    } else if (arg == "--strict") {
      strict = true;
    } else if (sourcePath.empty() && !arg.empty() && arg[0] != '-') {
      // Only the first plain argument lands here; a second one finds sourcePath filled and ends in
      // usage().
      sourcePath = arg;
    } else {
      return usage();
    }
  }
  if (sourcePath.empty() || outputPath.empty()) return usage();

  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    std::cerr << "helpc: cannot read " << sourcePath << "\n";
    return 1;
  }
  // The braces matter: with parentheses this line would declare a function.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    const auto source = helpc::parseSource(text);
    const auto missing = helpc::missingTargets(source);
    for (const auto& warning : source.warnings)
      std::cerr << sourcePath << ":" << warning.line << ": warning: " << warning.message << "\n";
    for (const auto& target : missing)
      std::cerr << sourcePath << ": warning: no page " << target << " for a link to it\n";
    // Tested after both loops, so a strict build still lists every warning before it stops.
    if (strict && (!source.warnings.empty() || !missing.empty())) {
      std::cerr << "helpc: warnings are errors with --strict; " << outputPath << " not written\n";
      return 1;
    }
    // All bytes are made before the output is opened, since opening truncates it: a WriteError
    // leaves an earlier help file as it was.
    const auto bytes = helpc::writeHelpFile(source, format);
    // Binary mode keeps a 0x0A byte from becoming two on Windows, which would shift the records
    // away from their index offsets.
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "helpc: cannot write " << outputPath << "\n";
      return 1;
    }
  } catch (const helpc::SourceError& error) {
    std::cerr << sourcePath << ":" << error.line << ": " << error.what() << "\n";
    return 1;
  } catch (const helpc::WriteError& error) {
    // A WriteError carries no source line, so only the path precedes its message.
    std::cerr << sourcePath << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
