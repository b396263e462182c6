/*
 * Alternates between testing a condition and pumping the application on the calling thread.
 */
#include "tests/support/pump_until.h"

#include <thread>

namespace quarvel::testing {

bool PumpUntil(platform::Application& app, const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // Checked after done(), so a condition that already holds succeeds even with a zero limit.
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    app.ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace quarvel::testing
