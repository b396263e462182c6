#pragma once

#include <sys/types.h>

#include <string>

namespace quarvel::testing {

// jackd (dummy backend) under a name the test gives, which can be killed and started again
// under that name. It dies with this object and with the test process.
//
// A killed server leaves its slot in JACK's server registry until a server of the same name
// starts (and a machine has only a few slots): the destructor therefore starts a killed
// server once more and ends it in order.
class NamedJackServer {
 public:
  // Starts the server; error() says why it does not answer.
  NamedJackServer(std::string name, int sampleRate, int period);
  ~NamedJackServer();
  NamedJackServer(const NamedJackServer&) = delete;
  NamedJackServer& operator=(const NamedJackServer&) = delete;

  // Starts it again after Kill and waits (up to ten seconds) until a client can connect.
  void Start();
  // The same at another sample rate.
  void Start(int sampleRate) {
    sampleRate_ = sampleRate;
    Start();
  }
  const std::string& error() const { return error_; }
  // SIGKILL: the server ends without a word to its clients. Reaps it.
  void Kill();

 private:
  void Terminate();

  std::string name_;
  int sampleRate_;
  int period_;
  std::string error_;
  pid_t pid_ = -1;
  bool killed_ = false;
};

}  // namespace quarvel::testing
