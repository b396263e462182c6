/*
 * Runs jackd as a child process and tracks it in pid_, which is positive while there is a child to
 * end and reap. Start, Kill and Terminate return at once when pid_ shows nothing to do, so
 * repeated calls are harmless. Failures to start are left in error_ for the test to read.
 */
#include "tests/jack/named_jack_server.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace quarvel::testing {

NamedJackServer::NamedJackServer(std::string name, int sampleRate, int period)
    : name_(std::move(name)), sampleRate_(sampleRate), period_(period) {
  Start();
}

NamedJackServer::~NamedJackServer() {
  if (pid_ <= 0 && killed_) Start();
  Terminate();
}

void NamedJackServer::Start() {
  if (pid_ > 0) return;
  error_.clear();
  std::vector<std::string> args{"jackd", "--no-realtime", "--sync", "--timeout", "5000", "-n", name_, "-d", "dummy",
                                "-r", std::to_string(sampleRate_), "-p", std::to_string(period_)};
  // These pointers lead into the strings of args, so args must not change before execvp; the null
  // ends the list.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers a parent that dies after prctl; one that died earlier shows up as a
    // changed parent id.
    if (getppid() != parent) _exit(127);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execvp("jackd", argv.data());
    // Reached when execvp fails; _exit skips the exit handlers and stdio buffers inherited from
    // the test process.
    _exit(127);
  }
  if (pid_ < 0) {
    error_ = "fork failed";
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    jack_status_t status{};
    const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
    if (jack_client_t* probe = jack_client_open("quarvel-probe", options, &status, name_.c_str())) {
      jack_client_close(probe);
      killed_ = false;
      return;
    }
    // Reaps a child that has already ended, for example with 127, instead of waiting out the ten
    // seconds.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "jackd -n " + name_ + " ended at start";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error_ = "jackd -n " + name_ + " did not answer within ten seconds";
}

void NamedJackServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  killed_ = true;
}

void NamedJackServer::Terminate() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // 100 polls of 50 ms give the server about five seconds before SIGKILL.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Kill();
}

}  // namespace quarvel::testing
