/*
 * Runs jackd as a child process and tracks it by pid_, which is positive only while a child
 * remains to be reaped. Start forks the child, then polls by opening a client until one connects,
 * the child exits or time runs out. Kill and Stop both reap the child, but only Kill sets the flag
 * that makes the destructor start the server again before stopping it.
 */
#include "tests/support/jack_server.h"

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

int NextNumber() {
  static int number = 0;
  return ++number;
}

// With WNOHANG, waitpid returns 0 while the child still runs. Once this returns true the kernel
// may reuse the pid, so callers reset pid_ and never signal it again.
bool Reaped(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

JackServer::JackServer(int sampleRate, int period, std::string_view prefix)
    : name_(std::string(prefix) + "-" + std::to_string(getpid()) + "-" + std::to_string(NextNumber())),
      logPath_("/tmp/" + name_ + ".log"),
      sampleRate_(sampleRate),
      period_(period) {
  // Copied into a string, because the setenv below may invalidate the pointer from getenv.
  if (const char* before = std::getenv("JACK_DEFAULT_SERVER")) previousDefault_ = before;
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  Start();
}

JackServer::~JackServer() {
  if (killed_) Start();
  Stop();
  if (previousDefault_) {
    setenv("JACK_DEFAULT_SERVER", previousDefault_->c_str(), 1);
  } else {
    unsetenv("JACK_DEFAULT_SERVER");
  }
}

void JackServer::Start() {
  if (pid_ > 0) return;
  error_.clear();
  // Synchronous mode: every client finishes each cycle before the next, so a loaded machine
  // makes the dummy driver late rather than the graph's data wrong. A long client timeout
  // keeps a slow CI machine from throwing clients out.
  std::vector<std::string> args{"jackd", "--no-realtime", "--sync", "--timeout", "5000",
                                "-n", name_, "-d", "dummy",
                                "-r", std::to_string(sampleRate_), "-p", std::to_string(period_)};
  // The pointers refer into the strings of args, which must not change from here until execvp.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; the changed parent
    // pid reveals that.
    if (getppid() != parent) _exit(127);
    const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    execvp("jackd", argv.data());
    // Reached only when execvp fails; _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  if (pid_ < 0) {
    error_ = "fork failed";
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Answers()) {
      killed_ = false;
      return;
    }
    // A child that ends early is reported at once with its log, without waiting out the deadline.
    if (Reaped(pid_)) {
      pid_ = -1;
      error_ = "jackd -n " + name_ + " ended at start: " + ReadFile(logPath_);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // pid_ stays set, so Stop can still end a child that is running but silent.
  error_ = "jackd -n " + name_ + " did not answer within ten seconds: " + ReadFile(logPath_);
}

bool JackServer::Answers() const {
  jack_status_t status{};
  // JackNoStartServer keeps the probe from launching a server itself and so answering its own
  // question.
  jack_client_t* client = jack_client_open(
      "quarvel-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
      name_.c_str());
  if (client == nullptr) return false;
  jack_client_close(client);
  return true;
}

void JackServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  killed_ = true;
}

void JackServer::Stop() {
  unlink(logPath_.c_str());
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
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace quarvel::testing
