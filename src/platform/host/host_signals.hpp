// The signals the host PC listens to. A handler only records what happened and wakes a
// waiting poll() through a pipe; the program acts at its next refresh, key test or idle wait:
// SIGINT raises Ctrl-Break (without a terminal it ends the run), SIGWINCH asks for a repaint,
// and SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and the other signals that would kill the process end
// it through the one end handling, since ending from inside a signal handler could run the
// end handlers in the middle of a half-done write.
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

// What a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes to standard output before the
// process dies, so that the shell gets its screen back, and the terminal modes it puts back
// (saved before the terminal is changed). clearCrashRestore() once the terminal is restored
// normally.
void saveTerminalModes(int terminalDescriptor);
void setCrashRestore(const std::string& bytes);
void clearCrashRestore();

}  // namespace platform::host
