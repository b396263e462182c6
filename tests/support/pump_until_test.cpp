/*
 * Covers both ways out of PumpUntil, success and timeout, with a fake application whose posted
 * work waits to be pumped.
 */
#include "tests/support/pump_until.h"

#include <gtest/gtest.h>

#include "tests/support/fake_application.h"

namespace quarvel::testing {
namespace {

using namespace std::chrono_literals;

TEST(PumpUntil, RunsPostedWorkUntilDone) {
  FakeApplication app;
  int runs = 0;
  // Each run posts the next, as a capture's notifications do.
  std::function<void()> step = [&] {
    ++runs;
    app.Post(step);
  };
  app.Post(step);
  // Work is always left in the queue, and done() is tested only between pumps, so a pump that ran
  // past the third step would miss the count.
  EXPECT_TRUE(PumpUntil(app, [&] { return runs == 3; }, 60s));
  EXPECT_EQ(runs, 3);
}

TEST(PumpUntil, GivesUpAfterItsLimit) {
  FakeApplication app;
  EXPECT_FALSE(PumpUntil(app, [] { return false; }, 5ms));
  EXPECT_TRUE(PumpUntil(app, [] { return true; }, 0ms)) << "done before the first round needs no time";
}

}  // namespace
}  // namespace quarvel::testing
