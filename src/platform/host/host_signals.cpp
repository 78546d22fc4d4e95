// The signal handlers, the wake-up pipe, and putting the terminal back after a crash.
#include "platform/host/host_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/ctrl_break.hpp"
#include "platform/process_end.hpp"

namespace platform::host {
namespace {

std::array<int, 2> wakePipe = {-1, -1};
volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t resized = 0;

// What the crash handler puts back. Its length (restoreLength, haveModes) is 0 while it is
// being changed, so a crash in the middle of a change finds nothing half-written to use.
constexpr std::size_t kRestoreCapacity = 512;
char restoreBytes[kRestoreCapacity];
volatile std::sig_atomic_t restoreLength = 0;
int modesDescriptor = -1;
termios savedModes{};
volatile std::sig_atomic_t haveModes = 0;

void wake() {
  if (wakePipe[1] < 0) return;
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const auto written = write(wakePipe[1], &byte, 1);
  errno = saved;
}

// Set without a terminal, where there is no stop window to ask: SIGINT then ends the run.
volatile std::sig_atomic_t interruptEnds = 0;

void onEnd(int signo);

void onBreak(int signo) {
  if (interruptEnds) {
    onEnd(signo);
    return;
  }
  raiseBreak();
  wake();
}

void onEnd(int signo) {
  if (endSignal == 0) endSignal = signo;
  wake();
}

void onResize(int) {
  resized = 1;
  wake();
}

void onCrash(int signo) {
  if (restoreLength > 0) {
    [[maybe_unused]] auto written =
        write(STDOUT_FILENO, restoreBytes, static_cast<std::size_t>(restoreLength));
  }
  if (haveModes) tcsetattr(modesDescriptor, TCSANOW, &savedModes);
  // The handler was reset on entry: this ends the process as the signal would have.
  raise(signo);
}

// The signals the program puts handlers on: those that end the run or break into it, the
// resize, and the crashes that give the terminal back first.
constexpr std::array kHandledSignals{
    SIGINT,  SIGTERM,  SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
    SIGPROF, SIGWINCH, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGTRAP, SIGSYS};

bool ignoredNow(int signo) {
  struct sigaction current {};
  return ::sigaction(signo, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}

// Whether the signal was ignored when the process started. A parent that ignores a signal for
// its child (nohup for SIGHUP; a non-interactive shell for SIGINT of a background job) means
// the child not to be ended by it, so such a signal stays ignored. Read once for the signals
// the program handles, before any handler of ours is installed; a later look would see
// HostDos's own ignoring of SIGPIPE. (Any other signal is looked at when asked.)
bool ignoredAtStart(int signo) {
  static const std::array<bool, NSIG> ignored = [] {
    std::array<bool, NSIG> at{};
    for (const int s : kHandledSignals) at[static_cast<std::size_t>(s)] = ignoredNow(s);
    return at;
  }();
  if (std::find(kHandledSignals.begin(), kHandledSignals.end(), signo) == kHandledSignals.end())
    return signo > 0 && signo < NSIG && ignoredNow(signo);
  return ignored[static_cast<std::size_t>(signo)];
}

// Taken when the program is loaded, before main() and so before anything of ours changes a
// disposition.
[[maybe_unused]] const bool noteStartDispositions = ignoredAtStart(SIGHUP);

void install(int signo, void (*handler)(int), int flags) {
  if (ignoredAtStart(signo)) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signo, &action, nullptr);
}

// The name the run's last line gives a signal that ended it.
std::string_view nameOfEndingSignal(int signo) {
  switch (signo) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGPIPE:
      return "SIGPIPE";
    case SIGALRM:
      return "SIGALRM";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
    case SIGXCPU:
      return "SIGXCPU";
    case SIGVTALRM:
      return "SIGVTALRM";
    case SIGPROF:
      return "SIGPROF";
    default:
      return "a signal";
  }
}

}  // namespace

void installSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  if (pipe2(wakePipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) wakePipe = {-1, -1};
  // No SA_RESTART for the signals that end the run or break into it. A system call that waits
  // (a write to a full pipe, an open of a FIFO) then returns EINTR, and the caller acts on the
  // signal; a restarted call could wait for ever.
  install(SIGINT, onBreak, 0);
  for (int signo :
       {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF})
    install(signo, onEnd, 0);
  install(SIGWINCH, onResize, SA_RESTART);
}

void setInterruptEndsRun(bool on) {
  interruptEnds = on ? 1 : 0;
}

int wakeupDescriptor() {
  return wakePipe[0];
}

void drainWakeups() {
  if (wakePipe[0] < 0) return;
  char buffer[64];
  while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

void endIfSignalled() {
  const int signo = endSignal;
  if (signo == 0) return;
  endSignal = 0;
  endProcessAtSignal(128 + signo, nameOfEndingSignal(signo));
}

bool takeResize() {
  const bool was = resized != 0;
  resized = 0;
  return was;
}

void saveTerminalModes(int terminalDescriptor) {
  haveModes = 0;
  modesDescriptor = terminalDescriptor;
  haveModes = tcgetattr(terminalDescriptor, &savedModes) == 0 ? 1 : 0;
}

void setCrashRestore(const std::string& bytes) {
  static bool installed = false;
  restoreLength = 0;
  const std::size_t length = std::min(bytes.size(), kRestoreCapacity);
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): raw bytes for write(2), not a string
  std::memcpy(restoreBytes, bytes.data(), length);
  restoreLength = static_cast<std::sig_atomic_t>(length);
  if (installed) return;
  installed = true;
  for (int signo : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    install(signo, onCrash, SA_RESETHAND | SA_NODEFER);
}

void clearCrashRestore() {
  restoreLength = 0;
  haveModes = 0;
}

}  // namespace platform::host
