/*
 * Checks the application object and its timers against a real Qt event loop: work posted across
 * threads, timers that are enabled, disabled or silent, the busy cursor, and ending the process.
 * Nothing fires until the test pumps events, so each test sets up its handlers first and then
 * processes events until a condition holds or ten seconds pass.
 */
#include "platform/qt/qt_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QDir>
#include <cstdio>
#include <thread>

#include "tests/support/pump_until.h"

namespace quarvel::platform::qt {
namespace {

using namespace std::chrono_literals;

TEST(QtApplication, WorkPostedFromAnotherThreadRunsOnTheUiThread) {
  QtApplication app;
  const std::thread::id uiThread = std::this_thread::get_id();
  std::vector<int> order;
  std::thread::id ranOn;
  std::thread worker([&] {
    app.Post([&] {
      ranOn = std::this_thread::get_id();
      order.push_back(1);
    });
    app.Post([&] { order.push_back(2); });
  });
  // Joining first guarantees that both items are queued, so the empty check really shows that
  // posting does not run the work. It also fixes the expected order, 1 before 2.
  worker.join();
  EXPECT_TRUE(order.empty()) << "nothing runs before the loop does";
  app.ProcessPendingEvents();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ranOn, uiThread);
}

TEST(QtApplication, WorkStillQueuedWhenTheApplicationGoesIsDropped) {
  // Declared outside the block, so that a late call would still write to a live variable.
  bool ran = false;
  {
    QtApplication app;
    app.Post([&] { ran = true; });
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST(QtTimer, FiresWhileEnabledAndAOneShotStopsItself) {
  QtApplication app;
  auto timer = app.CreateTimer();
  EXPECT_FALSE(timer->Enabled());
  timer->SetInterval(2);
  EXPECT_EQ(timer->Interval(), 2);
  int ticks = 0;
  timer->SetHandler([&] {
    ++ticks;
    timer->SetEnabled(false);
  });
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_TRUE(testing::PumpUntil(app, [&] { return ticks > 0; }, 10s));
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->Enabled());
  // Disabled, it stays silent: a later tick of another timer sees no more of these.
  auto other = app.CreateTimer();
  // Three ticks at 5 ms give a timer of 2 ms time for several more, so a count still at 1 shows it
  // has stopped.
  int otherTicks = 0;
  other->SetInterval(5);
  other->SetHandler([&] { ++otherTicks; });
  other->SetEnabled(true);
  EXPECT_TRUE(testing::PumpUntil(app, [&] { return otherTicks >= 3; }, 10s));
  EXPECT_EQ(ticks, 1);
}

// A plain QTimer with interval 0 fires on every pass of the loop; here 0 must mean no ticks, while
// Enabled still reports true. The probe's five ticks prove that the loop ran meanwhile.
TEST(QtTimer, IntervalZeroKeepsAnEnabledTimerSilent) {
  QtApplication app;
  auto timer = app.CreateTimer();
  int ticks = 0;
  timer->SetHandler([&] { ++ticks; });
  timer->SetInterval(0);
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  auto probe = app.CreateTimer();
  int probeTicks = 0;
  probe->SetInterval(2);
  probe->SetHandler([&] { ++probeTicks; });
  probe->SetEnabled(true);
  EXPECT_TRUE(testing::PumpUntil(app, [&] { return probeTicks >= 5; }, 10s));
  EXPECT_EQ(ticks, 0);
  timer->SetInterval(1);
  EXPECT_TRUE(testing::PumpUntil(app, [&] { return ticks > 0; }, 10s));
  EXPECT_GT(ticks, 0) << "a new interval starts the enabled timer";
}

// Qt keeps override cursors on a stack, so two plain sets would need two restores. Here one reset
// must clear both, and a further one must do no harm.
TEST(QtApplication, BusyCursorDoesNotStack) {
  QtApplication app;
  app.SetBusyCursor(true);
  app.SetBusyCursor(true);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  app.SetBusyCursor(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  app.SetBusyCursor(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtApplicationDeathTest, TerminateEndsAtOnceWithCodeZeroAfterFlushing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from the start, so the file's name must not be random.
  const QString path = QDir::temp().filePath("qt_platform_tests-terminate-flush.txt");
  QFile::remove(path);
  // The stream is never closed, so its text reaches the disk only if Terminate flushes it. Falling
  // through to abort would end the child by a signal and fail the check for exit code 0.
  EXPECT_EXIT(
      {
        QtApplication app;
        std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "w");
        std::fputs("buffered", file);
        app.Terminate();
        std::abort();  // not reached when Terminate ends the process
      },
      ::testing::ExitedWithCode(0), "");
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "buffered");
  written.remove();
}

}  // namespace
}  // namespace quarvel::platform::qt
