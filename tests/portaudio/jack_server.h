#pragma once

#include <string>
#include <sys/types.h>

namespace quarvel::testing {

// A private JACK server: `jackd --no-realtime -d dummy` under a name of its own, so that runs
// in parallel never meet. It dies with this object, and with the process that started it
// however that process ends (the child asks the kernel for that before it runs jackd).
class JackServer {
 public:
  // Starts the server and waits (up to ten seconds) until a client can connect. Sets
  // JACK_DEFAULT_SERVER to its name, so that clients opened later (PortAudio's) find it.
  JackServer(int sampleRate, int period);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Empty when the server answers, else why not.
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int period() const { return period_; }
  // Ends the server now (SIGTERM, then SIGKILL after five seconds), reaps it and removes its
  // log.
  void Stop();

 private:
  bool Answers() const;

  std::string name_;
  std::string logPath_;
  std::string error_;
  int sampleRate_;
  int period_;
  pid_t pid_ = -1;
};

}  // namespace quarvel::testing
