// The dialogue on a real pseudo-terminal, as a person sees it: each prompt is
// on the screen before the program waits, and nothing waits once a reading
// has failed.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(FUEL_ECONOMY_HAVE_PTY_H)
#include <pty.h>
#elif defined(FUEL_ECONOMY_HAVE_UTIL_H)
#include <util.h>
#elif defined(FUEL_ECONOMY_HAVE_LIBUTIL_H)
#include <libutil.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include "support/expected_output.h"
#include "support/process.h"
#include "support/skip.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous, for slow builds under sanitizers or valgrind.
constexpr auto patience = std::chrono::seconds(10);
const std::string patienceInWords = "10 s";

// Sleeps a little longer each time it is called, from 1 ms to 16 ms: for a
// loop that looks for an event no descriptor announces.
class Backoff {
 public:
  void pause() {
    poll(nullptr, 0, milliseconds_);
    milliseconds_ = std::min(milliseconds_ * 2, 16);
  }

 private:
  int milliseconds_ = 1;
};

// Whether process `pid` is asleep in a read of its standard input, as a
// program waiting for a line on its terminal is; an emulator's process reads
// for the program it runs. Only Linux tells (/proc/PID/syscall: the system
// call's number, then its arguments, the first being the descriptor).
enum class Reading { yes, no, unknown };

Reading readingInput(pid_t pid) {
#if defined(__linux__) && defined(SYS_read)
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string line;
  if (!std::getline(file, line)) return Reading::unknown;
  std::istringstream words(line);
  long number = -1;
  std::string descriptor;
  words >> number >> descriptor;
  return number == SYS_read && descriptor == "0x0" ? Reading::yes : Reading::no;
#else
  (void)pid;
  return Reading::unknown;
#endif
}

using expected::prompt1;
using expected::prompt2;
using expected::prompt3;

// The endings of a run as the terminal shows them, line feeds as CR LF.
const std::string resultsScreen =
    withCrLf(expected::resultLines("30", "12.7043"));
const std::string invalidScreen = withCrLf(expected::invalidMessage);

// The program on the child side of a pseudo-terminal in its default modes
// (canonical, echoing, CR typed as Enter becomes a line feed, output line
// feeds shown as CR LF).
class PseudoTerminal {
 public:
  PseudoTerminal() {
    std::vector<std::string> command = programCommand();
    const std::vector<char*> argv = execArguments(command);
    // Behind Node the program never blocks in a read: Node makes the
    // terminal non-blocking and test/support/run_wasi.mjs polls it, writing
    // a byte to FUEL_ECONOMY_WAITING_FD each time the program starts to wait.
    int told[2] = {-1, -1};
    if (programRunsUnderNode() && pipe(told) == 0) waiting_ = told[0];
    child_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      if (waiting_ >= 0) {
        close(waiting_);
        setenv("FUEL_ECONOMY_WAITING_FD", std::to_string(told[1]).c_str(), 1);
      }
      execvp(argv[0], argv.data());
      _exit(127);
    }
    if (told[1] >= 0) close(told[1]);
  }
  ~PseudoTerminal() {
    if (child_ > 0 && !ended_) {
      // forkpty's child leads a session and process group of its own: this
      // ends any helper its emulator started, too.
      kill(-child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (waiting_ >= 0) close(waiting_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool started() const { return child_ > 0; }
  const std::string& screen() const { return screen_; }

  // Reads until the screen shows exactly `wanted`; false if more or other
  // text arrives, or nothing more does in time.
  bool shows(const std::string& wanted) {
    const auto deadline = Clock::now() + patience;
    while (screen_.size() < wanted.size() &&
           wanted.compare(0, screen_.size(), screen_) == 0) {
      if (!readSome(deadline)) break;
    }
    return screen_ == wanted;
  }

  // Waits until the program is blocked reading its terminal; false, with
  // why() saying what happened, if it ends first or is not reading in time.
  // Where neither the system nor Node's runner tells whether it reads (a
  // system other than Linux), that it has not ended is all there is to check.
  bool waitsForInput() {
    const auto deadline = Clock::now() + patience;
    Backoff backoff;
    for (;;) {
      if (reaped()) {
        why_ = "the program ended instead of waiting for input";
        return false;
      }
      const Reading reading =
          programRunsUnderNode() ? toldWaiting() : readingInput(child_);
      if (reading != Reading::no) return true;
      if (Clock::now() >= deadline) {
        why_ = "the program did not wait for input within " + patienceInWords;
        return false;
      }
      backoff.pause();
    }
  }

  // What the last call that returned false or -1 waited for and did not see.
  const std::string& why() const { return why_; }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  // Reads the rest of the screen without typing anything more; returns the
  // exit status, or -1 if the program did not end in time or by exiting,
  // with why() saying which.
  int end() {
    const auto deadline = Clock::now() + patience;
    while (readSome(deadline)) {
    }
    Backoff backoff;
    while (!reaped()) {
      if (Clock::now() >= deadline) {
        why_ = "the program did not end within " + patienceInWords;
        return -1;
      }
      backoff.pause();
    }
    if (!WIFEXITED(status_)) {
      why_ = "the program did not exit: it was killed by signal " +
             std::to_string(WTERMSIG(status_));
      return -1;
    }
    return WEXITSTATUS(status_);
  }

 private:
  bool readSome(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[512];
    const ssize_t got = read(master_, chunk, sizeof chunk);
    if (got <= 0) return false;  // EIO once the program has closed its side
    screen_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  // Whether Node's runner has said, since the last call, that the program
  // started to wait for input.
  Reading toldWaiting() {
    if (waiting_ < 0) return Reading::unknown;
    pollfd told{waiting_, POLLIN, 0};
    if (poll(&told, 1, 0) != 1) return Reading::no;
    char bytes[64];
    return read(waiting_, bytes, sizeof bytes) > 0 ? Reading::yes : Reading::no;
  }

  // True once the program has ended, its status then kept in status_.
  bool reaped() {
    if (!ended_ && waitpid(child_, &status_, WNOHANG) == child_) ended_ = true;
    return ended_;
  }

  int master_ = -1;
  int waiting_ = -1;  // where Node's runner says the program waits
  pid_t child_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string screen_;
  std::string why_;
};

// A Windows program writes its own CR LF and its console is not a terminal
// device, so what these tests check does not apply to it: a Windows build
// leaves them out (test/CMakeLists.txt), and they skip one given by hand.
// Some build sandboxes have no pseudo-terminals at all; there the tests
// cannot run.
class Terminal : public testing::Test {
 protected:
  void SetUp() override {
    if (programWritesCrLf()) {
      FUEL_ECONOMY_SKIP("a Windows program has no pseudo-terminal to run on");
    }
    int master = -1;
    int child = -1;
    if (openpty(&master, &child, nullptr, nullptr, nullptr) != 0) {
      FUEL_ECONOMY_SKIP(std::string("no pseudo-terminal can be opened here: ") +
                        std::strerror(errno));
    }
    close(master);
    close(child);
  }
};

TEST_F(Terminal, EachPromptIsShownBeforeTheProgramWaits) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.started());

  std::string shown = prompt1;
  ASSERT_TRUE(terminal.shows(shown)) << terminal.screen();
  EXPECT_TRUE(terminal.waitsForInput()) << terminal.why();

  terminal.type("10\r");
  shown += "10\r\n" + prompt2;
  ASSERT_TRUE(terminal.shows(shown)) << terminal.screen();
  EXPECT_TRUE(terminal.waitsForInput()) << terminal.why();

  terminal.type("1000\r");
  shown += "1000\r\n" + prompt3;
  ASSERT_TRUE(terminal.shows(shown)) << terminal.screen();
  EXPECT_TRUE(terminal.waitsForInput()) << terminal.why();

  terminal.type("1300\r");
  EXPECT_EQ(terminal.end(), 0) << terminal.why();
  EXPECT_EQ(terminal.screen(), shown + "1300\r\n" + resultsScreen);
}

// What is typed at the first prompt settles the run: the other prompts
// follow at once and the program ends without waiting for more.
struct FirstLineCase {
  std::string name;
  std::string keys;
  std::string echo;  // what the terminal shows of the keys
  std::string ending;
};

const FirstLineCase firstLineCases[] = {
    {"FailedReading", "abc\r", "abc\r\n", invalidScreen},
    {"AllThreeReadings", "10 1000 1300\r", "10 1000 1300\r\n", resultsScreen},
    {"EndOfInput", "\x04", "", invalidScreen},  // Ctrl-D on an empty line
};

class FirstLine : public Terminal,
                  public testing::WithParamInterface<FirstLineCase> {};

TEST_P(FirstLine, EndsTheRunWithoutWaiting) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.shows(prompt1)) << terminal.screen();

  terminal.type(GetParam().keys);
  EXPECT_EQ(terminal.end(), 0) << terminal.why();
  EXPECT_EQ(terminal.screen(),
            prompt1 + GetParam().echo + prompt2 + prompt3 + GetParam().ending);
}

INSTANTIATE_TEST_SUITE_P(Terminal, FirstLine, testing::ValuesIn(firstLineCases),
                         [](const auto& test) { return test.param.name; });

}  // namespace
