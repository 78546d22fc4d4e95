// The one way out of the process. Every end (normal, stop window, Abort, fatal halt, SIGTERM)
// runs the registered end handlers, newest first: they close open files, put the cursor on
// row 25 and restore the terminal. Each handler runs at most once, even when a handler itself
// ends the run.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

using EndHandler = std::function<void()>;
int addEndHandler(EndHandler handler);  // gives an id for removeEndHandler
void removeEndHandler(int id);
void runEndHandlers();  // runs and forgets them all
[[noreturn]] void endProcess(int status);
// The same end, for a signal that ends the run ("SIGTERM"): the end handlers can tell it by
// endingSignal(), which is empty for every other end.
[[noreturn]] void endProcessAtSignal(int status, std::string_view signalName);
std::string_view endingSignal();

// The status of every end of the program without /E but a quit from the stop window (which
// gives 0): a normal end, a refusal, Abort and a fatal halt alike.
inline constexpr int kProgramEndStatus = 255;

// Tests replace the final exit so that an end can be observed without leaving the process.
using ExitFunction = std::function<void(int status)>;
ExitFunction setExitFunction(ExitFunction exitFunction);

// Thrown by a test exit function to unwind out of the program's code.
struct ProcessEnded {
  int status;
};

}  // namespace platform
