// The signals the host PC listens to. A handler only notes what happened and wakes a waiting
// poll() through a pipe. The program acts on it at its next refresh, key test or wait:
// - SIGINT raises Ctrl-Break (without a terminal it ends the run);
// - SIGWINCH asks for a repaint;
// - SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and the other signals that would kill the process end it
//   through the one end handling (process_end.hpp).
// The run is not ended from inside a handler: that could run the end handlers in the middle
// of a half-done write.
#pragma once

#include <string>

namespace platform::host {

void installSignalHandlers();  // once per process; later calls do nothing
// While on, SIGINT ends the run (status 130) as SIGTERM does, instead of raising Ctrl-Break:
// for a run without a terminal, where no stop window can ask what to do.
void setInterruptEndsRun(bool on);

// The read end of the wake-up pipe, for poll(); drainWakeups() empties it.
int wakeupDescriptor();
void drainWakeups();

// Ends the process (status 128 + signal number) when an ending signal has arrived.
void endIfSignalled();
bool takeResize();

// What a crash (SIGSEGV, SIGBUS, SIGABRT and the other crash signals) puts back before the
// process dies, so that the shell gets its terminal back: the bytes written to standard
// output, and the terminal modes saved before the terminal was changed. The first
// setCrashRestore() installs the crash handlers. Call clearCrashRestore() once the terminal
// has been restored the normal way.
void saveTerminalModes(int terminalDescriptor);
void setCrashRestore(const std::string& bytes);
void clearCrashRestore();

}  // namespace platform::host
