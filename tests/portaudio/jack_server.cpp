/*
 * Runs jackd as a child process with the dummy driver and ties its life to the JackServer object.
 * The constructor forks, then probes with short-lived clients until one connects, the child ends
 * or the time is up; the outcome is in error_. Stop() and the constructor both reap the child and
 * then set pid_ to -1, so a dead process is not signalled again.
 */
#include "tests/portaudio/jack_server.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace quarvel::testing {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process id tells parallel runs apart, this number the servers within one process.
int NextNumber() {
  static int number = 0;
  return ++number;
}

bool Reaped(pid_t pid) {
  int status = 0;
  // WNOHANG gives 0 while the child still runs, so this never blocks.
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

JackServer::JackServer(int sampleRate, int period)
    : name_("quarvel-test-" + std::to_string(getpid()) + "-" + std::to_string(NextNumber())),
      logPath_("/tmp/" + name_ + ".log"),
      sampleRate_(sampleRate),
      period_(period) {
  const std::string rate = std::to_string(sampleRate);
  const std::string frames = std::to_string(period);
  // Synchronous mode: every client finishes each cycle before the next, so a loaded machine
  // makes the dummy driver late rather than the graph's data wrong. A long client timeout
  // keeps a slow CI machine from throwing clients out.
  std::vector<std::string> args{"jackd", "--no-realtime", "--sync", "--timeout", "5000",
                                "-n", name_, "-d", "dummy", "-r", rate, "-p", frames};
  // The pointers lead into the strings of `args`, which must stay unchanged until execvp. The list
  // has to end in a null pointer.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would ever come; a changed parent id
    // reveals that case.
    if (getppid() != parent) _exit(127);
    const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    execvp("jackd", argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  if (pid_ < 0) {
    error_ = "fork failed";
    return;
  }
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  // 200 tries with 50 ms between them make the ten seconds. After a timeout pid_ stays set, so
  // that the destructor still ends the child.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (Answers()) return;
    if (Reaped(pid_)) {
      pid_ = -1;
      error_ = "jackd ended at start: " + ReadFile(logPath_);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error_ = "jackd did not answer within ten seconds: " + ReadFile(logPath_);
}

JackServer::~JackServer() { Stop(); }

bool JackServer::Answers() const {
  jack_status_t status{};
  jack_client_t* client = jack_client_open(
      "quarvel-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
      name_.c_str());
  if (client == nullptr) return false;
  jack_client_close(client);
  return true;
}

void JackServer::Stop() {
  unlink(logPath_.c_str());
  // This makes a second call harmless, and it matters for -1: kill(-1, ...) would signal every
  // process this user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (Reaped(pid_)) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  // SIGKILL cannot be ignored, so a blocking wait is enough to reap the child.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace quarvel::testing
