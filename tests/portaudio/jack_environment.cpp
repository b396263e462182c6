#include "tests/portaudio/jack_environment.h"

#include <gtest/gtest.h>

#include <memory>

namespace quarvel::testing {
namespace {

std::unique_ptr<JackServer>& Server() {
  static std::unique_ptr<JackServer> server;
  return server;
}

// Stops the server after the last test; the static unique_ptr stops it at exit if TearDown
// never ran, and the kernel if the process dies.
class JackEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { Server().reset(); }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new JackEnvironment);

}  // namespace

JackServer& SuiteJackServer() {
  // A long period leaves a loaded machine room before the server reports an xrun, and a
  // round trip of one period still stays well below the smallest block.
  if (!Server()) Server() = std::make_unique<JackServer>(48000, 1024);
  return *Server();
}

}  // namespace quarvel::testing
