#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/application.h"

namespace quarvel::testing {

// A timer that never fires by itself: tests call Fire().
class FakeTimer : public platform::Timer {
 public:
  void SetInterval(int milliseconds) override { interval_ = milliseconds; }
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  // Runs the handler as an expiry would; does nothing while disabled.
  void Fire();
  // How often the interval was started anew (enabled from any state).
  int starts() const { return starts_; }

 private:
  int interval_ = 1000;
  bool enabled_ = false;
  int starts_ = 0;
  std::function<void()> handler_;
};

// An application whose terminate is recorded instead of ending the process and whose
// posted work runs only when the test pumps it.
class FakeApplication : public platform::Application {
 public:
  void ProcessPendingEvents() override;
  void Post(std::function<void()> work) override;
  void Terminate() override { ++terminations_; }
  void Beep() override { ++beeps_; }
  void SetBusyCursor(bool busy) override { busy_ = busy; }
  std::unique_ptr<platform::Timer> CreateTimer() override;

  int terminations() const { return terminations_; }
  int beeps() const { return beeps_; }
  bool busy() const { return busy_; }
  int processPendingCalls() const { return processPendingCalls_; }
  std::size_t pendingWork() const;
  // Pumps until nothing is posted any more or maxRounds pumps have run; returns the pumps.
  int RunUntilIdle(int maxRounds = 1000);
  // Timers in creation order; they stay valid while their owner keeps them.
  const std::vector<FakeTimer*>& timers() const { return timers_; }

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  std::vector<FakeTimer*> timers_;
  int terminations_ = 0;
  int beeps_ = 0;
  int processPendingCalls_ = 0;
  bool busy_ = false;
};

}  // namespace quarvel::testing
