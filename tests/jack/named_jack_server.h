#pragma once

#include <sys/types.h>

#include <string>

namespace quarvel::testing {

// jackd (dummy backend) under a name the test gives, so that a server can come back under
// the name of one that was killed. It dies with this object and with the test process.
class NamedJackServer {
 public:
  // Waits (up to ten seconds) until a client can connect; error() says why not.
  NamedJackServer(std::string name, int sampleRate, int period);
  ~NamedJackServer();
  NamedJackServer(const NamedJackServer&) = delete;
  NamedJackServer& operator=(const NamedJackServer&) = delete;

  const std::string& error() const { return error_; }
  // SIGKILL: the server ends without a word to its clients. Reaps it.
  void Kill();

 private:
  std::string name_;
  std::string error_;
  pid_t pid_ = -1;
};

}  // namespace quarvel::testing
