/*
 * Feeds a float transfer one callback at a time and checks the output it adds, the stereo
 * recording it returns and the error it ends with. Queue starts a capture from the samples to play
 * and a frame count, and TakeFinished hands the result on once. The last two tests put a delivery
 * object between the transfer and the UI thread: it watches a transfer, and its callback runs when
 * the fake application processes events.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/capture/capture_codes.h"
#include "platform/capture/float_delivery.h"
#include "platform/capture/float_transfer.h"
#include "tests/support/fake_application.h"

namespace quarvel::testing {
namespace {

using platform::FloatCaptureResult;
using platform::capture::FloatDelivery;
using platform::capture::FloatTransfer;
using platform::capture::SharedCodeText;

// One callback of a stream: inputs counting from `first` (left) and its negative (right);
// returns the output the transfer added to silence.
std::vector<float> Callback(FloatTransfer& transfer, std::size_t frames, float first, bool xrun = false) {
  std::vector<float> left(frames), right(frames), out(frames, 0.0f);
  for (std::size_t i = 0; i < frames; ++i) {
    left[i] = first + static_cast<float>(i);
    // The opposite sign makes swapped channels show up: with first = 10, left is 10, 11 and right
    // −10, −11.
    right[i] = -left[i];
  }
  transfer.Process(left.data(), right.data(), out.data(), frames, xrun);
  return out;
}

TEST(FloatTransfer, PlaysAndRecordsFromTheFirstFrameOfTheFirstCallbackOn) {
  FloatTransfer transfer;
  // Three samples to play and five frames to record: the 2-frame callback leaves three frames, for
  // which the 4-frame one gives 20, 21 and 22 while its last is ignored.
  ASSERT_TRUE(transfer.Queue({1.0f, 2.0f, 3.0f}, 5));
  EXPECT_FALSE(transfer.Queue({}, 1)) << "one capture at a time";
  EXPECT_EQ(Callback(transfer, 2, 10.0f), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_FALSE(transfer.TakeFinished());
  // The last callback is longer than what is left: the rest is neither played nor kept.
  EXPECT_EQ(Callback(transfer, 4, 20.0f), (std::vector<float>{3.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Callback(transfer, 2, 30.0f), (std::vector<float>{0.0f, 0.0f}));
  const auto result = transfer.TakeFinished();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error, "");
  EXPECT_EQ(result->recording.left, (std::vector<float>{10, 11, 20, 21, 22}));
  EXPECT_EQ(result->recording.right, (std::vector<float>{-10, -11, -20, -21, -22}));
  EXPECT_FALSE(transfer.TakeFinished()) << "handed on once";
  EXPECT_TRUE(transfer.Queue({1.0f}, 1)) << "free again";
}

TEST(FloatTransfer, FailsOnAnXrunOrALossWhileItRunsAndNotOnAnXrunBefore) {
  struct Case {
    bool xrunOnFirst, xrunOnSecond, lost;
    std::string error;
  };
  const Case cases[] = {
      {true, false, false, ""},  // that xrun came before the capture began
      {false, true, false, SharedCodeText(platform::capture::kInputOverflow)},
      {false, false, true, SharedCodeText(platform::capture::kDeviceLost)},
  };
  for (const Case& c : cases) {
    FloatTransfer transfer;
    ASSERT_TRUE(transfer.Queue({0.5f}, 4));
    Callback(transfer, 2, 0.0f, c.xrunOnFirst);
    // The loss stands in for the second callback, so only 2 of the 4 frames are in; the capture
    // must still finish, with an error and no samples.
    if (c.lost) transfer.DeclareLost();
    if (!c.lost) Callback(transfer, 2, 0.0f, c.xrunOnSecond);
    const auto result = transfer.TakeFinished();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, c.error);
    EXPECT_EQ(result->recording.left.size(), c.error.empty() ? 4u : 0u) << "no part of a broken recording";
  }
}

TEST(FloatTransfer, ACancelledCaptureIsNeitherPlayedNorRecorded) {
  FloatTransfer transfer;
  ASSERT_TRUE(transfer.Queue({1.0f, 1.0f}, 4));
  Callback(transfer, 1, 0.0f);
  transfer.Cancel();
  // One sample to play and three frames to record were still outstanding, so the silence here
  // comes from the cancel.
  EXPECT_EQ(Callback(transfer, 3, 0.0f), (std::vector<float>{0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(transfer.TakeFinished());
}

bool PumpUntil(FakeApplication& app, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    app.ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Asked once more after the deadline, so a condition met at the last moment still counts.
  return done();
}

TEST(FloatDelivery, HandsAFinishedCaptureToTheUiThreadAndEndsAStreamThatFellSilent) {
  FakeApplication app;
  FloatDelivery delivery(app, std::chrono::milliseconds(200));
  auto transfer = std::make_shared<FloatTransfer>();
  std::optional<FloatCaptureResult> done;
  ASSERT_TRUE(transfer->Queue({1.0f}, 2));
  delivery.Watch(transfer, [&](FloatCaptureResult r) { done = std::move(r); });
  Callback(*transfer, 2, 1.0f);
  ASSERT_TRUE(PumpUntil(app, [&] { return done.has_value(); }));
  EXPECT_EQ(done->recording.left, (std::vector<float>{1.0f, 2.0f}));

  // No callback at all: lost after the silence limit.
  done.reset();
  ASSERT_TRUE(transfer->Queue({1.0f}, 2));
  // The new capture is watched with a callback of its own; no stream callback follows, so the 200
  // ms silence limit has to end it.
  delivery.Watch(transfer, [&](FloatCaptureResult r) { done = std::move(r); });
  ASSERT_TRUE(PumpUntil(app, [&] { return done.has_value(); }));
  EXPECT_EQ(done->error, SharedCodeText(platform::capture::kDeviceLost));
}

TEST(FloatDelivery, ACancelledCaptureNeverCallsBackEvenWhenItsHandOverWasPostedAlready) {
  FakeApplication app;
  // The long limit keeps silence from ending the capture before its one frame is delivered.
  FloatDelivery delivery(app, std::chrono::milliseconds(3000));
  auto transfer = std::make_shared<FloatTransfer>();
  bool called = false;
  ASSERT_TRUE(transfer->Queue({1.0f}, 1));
  delivery.Watch(transfer, [&](FloatCaptureResult) { called = true; });
  Callback(*transfer, 1, 0.0f);
  // Wait for the hand-over to be posted, without running it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The end of InFlight is taken as the sign that the finished capture is on its way. Events are
  // not processed in this loop, so the hand-over is still pending when Cancel comes.
  while (transfer->InFlight() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  delivery.Cancel();
  app.ProcessPendingEvents();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quarvel::testing
