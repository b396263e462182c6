#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::testing {

// A private JACK server: `jackd --no-realtime -d dummy` under a name of its own,
// "<prefix>-<pid>-<n>", so that runs in parallel never meet. JACK_DEFAULT_SERVER names it while
// this lives, so that clients opened meanwhile (PortAudio's, the backend's) find it. It dies
// with this object, and with the process that started it however that process ends (the child
// asks the kernel for that before it runs jackd).
//
// A killed server leaves its slot in JACK's server registry until a server of the same name
// starts (and a machine has only a few slots): the destructor therefore starts a killed server
// once more and ends it in order.
class JackServer {
 public:
  // Starts the server; error() says why it does not answer.
  JackServer(int sampleRate, int period, std::string_view prefix = "quarvel-test");
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Empty when the server answers, else why not.
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int period() const { return period_; }

  // Starts it (again, under its name) and waits up to ten seconds until a client can connect.
  void Start();
  // The same at another sample rate.
  void Start(int sampleRate) {
    sampleRate_ = sampleRate;
    Start();
  }
  // SIGKILL: the server ends without a word to its clients. Reaps it.
  void Kill();
  // Ends the server in order (SIGTERM, then SIGKILL after five seconds), reaps it and removes
  // its log.
  void Stop();

 private:
  bool Answers() const;

  std::string name_;
  std::string logPath_;
  std::string error_;
  int sampleRate_;
  int period_;
  pid_t pid_ = -1;
  bool killed_ = false;
  std::optional<std::string> previousDefault_;  // JACK_DEFAULT_SERVER before this one
};

}  // namespace quarvel::testing
