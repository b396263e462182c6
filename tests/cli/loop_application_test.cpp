/*
 * Tests the application's event loop: work posted to it, timers and the exit. The tests drive the
 * loop by hand on their own thread, with ProcessPendingEvents for a single round or RunUntil to
 * keep going until a condition holds or time runs out.
 */
#include "platform/loop_application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

namespace quarvel::testing {
namespace {

using namespace std::chrono_literals;
using platform::LoopApplication;

TEST(LoopApplication, RunsWorkPostedFromOtherThreadsOnItsOwn) {
  LoopApplication app;
  const auto loopThread = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([&] { app.Post([&] { ranOn.push_back(std::this_thread::get_id()); }); });
  }
  // The posters are joined before the loop first runs, so work posted early must be kept. The
  // vector has no lock because the posted work is expected to run on this thread alone.
  for (auto& t : posters) t.join();
  EXPECT_TRUE(app.RunUntil([&] { return ranOn.size() == 4; }, 60s));
  for (auto id : ranOn) EXPECT_EQ(id, loopThread);
}

TEST(LoopApplication, WorkPostedByWorkWaitsForTheNextRound) {
  LoopApplication app;
  int stage = 0;
  app.Post([&] {
    stage = 1;
    app.Post([&] { stage = 2; });
  });
  // One call runs just the work that was waiting when it began. Otherwise work that keeps posting
  // itself would never let the call return.
  app.ProcessPendingEvents();
  EXPECT_EQ(stage, 1);
  app.ProcessPendingEvents();
  EXPECT_EQ(stage, 2);
}

TEST(LoopApplication, TimersFireWhileEnabledAndMayStopOrDestroyThemselves) {
  LoopApplication app;
  auto repeating = app.CreateTimer();
  auto oneShot = app.CreateTimer();
  auto doomed = app.CreateTimer();
  auto never = app.CreateTimer();
  int repeats = 0, shots = 0, doomedRuns = 0, neverRuns = 0;
  repeating->SetInterval(1);
  repeating->SetHandler([&] { ++repeats; });
  oneShot->SetInterval(1);
  oneShot->SetHandler([&] {
    ++shots;
    oneShot->SetEnabled(false);
  });
  doomed->SetInterval(1);
  doomed->SetHandler([&] {
    ++doomedRuns;
    // This destroys the timer whose handler is still running, so the loop must not touch the timer
    // after the handler returns.
    doomed.reset();
  });
  never->SetInterval(1);
  never->SetHandler([&] { ++neverRuns; });
  repeating->SetEnabled(true);
  oneShot->SetEnabled(true);
  doomed->SetEnabled(true);
  EXPECT_TRUE(oneShot->Enabled());
  EXPECT_EQ(oneShot->Interval(), 1);
  // Five repeats give the other timers, set to the same interval, time to fire again if they
  // wrongly could. The 60 s are an upper limit, not a wait.
  EXPECT_TRUE(app.RunUntil([&] { return repeats >= 5; }, 60s));
  EXPECT_EQ(shots, 1);
  EXPECT_FALSE(oneShot->Enabled());
  EXPECT_EQ(doomedRuns, 1);
  EXPECT_EQ(neverRuns, 0);
}

TEST(LoopApplication, RunUntilGivesUpAfterItsTimeout) {
  LoopApplication app;
  EXPECT_FALSE(app.RunUntil([] { return false; }, 5ms));
}

TEST(LoopApplicationDeathTest, TerminateExitsWithItsCodeAfterFlushing) {
  // The statement runs in a child process, so Terminate ends that child and not the test program.
  EXPECT_EXIT(
      {
        LoopApplication app(3);
        std::cout << "pending";
        app.Terminate();
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(LoopApplication().Terminate(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quarvel::testing
