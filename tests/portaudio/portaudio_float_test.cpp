/*
 * Checks float capture over the JACK loop: played samples must come back bit for bit, in both
 * inputs, at a lag that stays the same from one capture to the next. Capture starts one recording
 * and pumps the application until the result arrives. The loop can be wired only after a first
 * capture has started the stream, and later captures rely on that stream still running.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/portaudio/portaudio_float_capture.h"
#include "tests/portaudio/float_lag.h"
#include "tests/portaudio/jack_fixture.h"

namespace quarvel::testing {
namespace {

using platform::FloatCaptureResult;
using platform::portaudio::PortAudioFloatCapture;

class PortAudioFloatTest : public JackBackendTest {
 protected:
  // Returns nullopt when the start is refused or no result comes in time. A result may still carry
  // an error text of its own, which the caller has to check.
  std::optional<FloatCaptureResult> Capture(PortAudioFloatCapture& capture, std::vector<float> play,
                                            std::size_t frames) {
    std::optional<FloatCaptureResult> result;
    const std::string error =
        capture.StartFloatCapture(48000, std::move(play), frames, [&](FloatCaptureResult r) { result = std::move(r); });
    EXPECT_EQ(error, "");
    if (!error.empty() || !PumpUntil([&] { return result.has_value(); })) return std::nullopt;
    return result;
  }
};

TEST_F(PortAudioFloatTest, ALoopRecordsThePlayedFloatsUnchangedInBothInputsAtOneLag) {
  std::string error;
  auto capture = PortAudioFloatCapture::Open(app_, kJackSystemDevice, kJackSystemDevice, error);
  ASSERT_NE(capture, nullptr) << error;
  EXPECT_TRUE(capture->SupportsFloatRate(48000));
  EXPECT_FALSE(capture->SupportsFloatRate(44100)) << "JACK's host runs at the server's rate only";
  // The first capture starts the stream, which PortAudio wires to the system ports: then the
  // loop is made, and the stream keeps running with it.
  ASSERT_TRUE(Capture(*capture, {0.0f}, 256));
  // One output feeds both inputs, so both channels can be compared with the same pattern.
  WireOutputTo({0, 1});
  const std::vector<float> played = FinePattern(8192);
  // The 4096 extra frames leave room for the lag: 8192 + 4096 = 12288 frames hold the whole
  // pattern up to a lag of 4096.
  const auto result = Capture(*capture, played, played.size() + 4096);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->error, "");
  const long lag = LagOf(result->recording.right, played);
  EXPECT_GE(lag, 0);
  EXPECT_EQ(LagOf(result->recording.left, played), lag) << "both inputs from the same frame";
  // Again: the same lag, capture after capture.
  const auto again = Capture(*capture, played, played.size() + 4096);
  ASSERT_TRUE(again);
  EXPECT_EQ(LagOf(again->recording.right, played), lag);
}

TEST_F(PortAudioFloatTest, OpensOnlyAPairOfListedDevicesWithTwoInputs) {
  std::string error;
  EXPECT_EQ(PortAudioFloatCapture::Open(app_, "nobody", kJackSystemDevice, error), nullptr);
  EXPECT_EQ(error, "no input device \"nobody\"; quarvel-cli devices lists them");
}

}  // namespace
}  // namespace quarvel::testing
