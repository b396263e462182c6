/*
 * Checks float captures made through the program's own JACK client instead of a second one. The
 * fixture loops out into both inputs and builds capture_ on the base fixture's audio_; Capture
 * starts a recording and pumps app_ until the result callback has fired. An xrun is provoked by
 * stalling the server during a capture, and the result must carry the shared text for an input
 * overflow.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/capture/capture_codes.h"
#include "platform/jack/jack_float_capture.h"
#include "tests/jack/jack_native_fixture.h"
#include "tests/portaudio/float_lag.h"
#include "tests/portaudio/jack_environment.h"

namespace quarvel::testing {
namespace {

using platform::FloatCaptureResult;
using platform::jack::JackFloatCapture;

class JackFloatCaptureTest : public JackNativeTest {
 protected:
  void SetUp() override {
    JackNativeTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be asked
    // for here.
    if (HasFatalFailure()) return;
    ASSERT_EQ(audio_->ConnectExactly({{"out", "Quarvel:in_right"}, {"out", "Quarvel:in_left"}}), "");
    capture_.emplace(*audio_, app_);
  }
  void TearDown() override {
    // Built on *audio_, so it goes before the base class takes the backend down.
    capture_.reset();
    JackNativeTest::TearDown();
  }
  // Returns nullopt if the start was refused or no result came in time; a capture that ran and
  // failed returns a result with its error set.
  std::optional<FloatCaptureResult> Capture(const std::vector<float>& play, std::size_t frames,
                                            bool stall = false) {
    std::optional<FloatCaptureResult> result;
    const std::string error =
        capture_->StartFloatCapture(48000, play, frames, [&](FloatCaptureResult r) { result = std::move(r); });
    EXPECT_EQ(error, "");
    if (!error.empty()) return std::nullopt;
    if (stall) {
      EXPECT_TRUE(patchbay_->Settle());
      patchbay_->StallNextCycle(100);
    }
    if (!PumpUntil(app_, [&] { return result.has_value(); })) return std::nullopt;
    return result;
  }

  std::optional<JackFloatCapture> capture_;
};

TEST_F(JackFloatCaptureTest, ALoopOfTheProgramsOwnPortsRecordsThePlayedFloatsUnchangedOnePeriodLate) {
  EXPECT_TRUE(capture_->SupportsFloatRate(48000));
  EXPECT_FALSE(capture_->SupportsFloatRate(96000)) << "the server's rate only";
  EXPECT_EQ(capture_->StartFloatCapture(96000, {0.5f}, 1, [](FloatCaptureResult) { ADD_FAILURE(); }),
            "The JACK server runs at 48000 Hz, not at 96000 Hz.");
  const std::vector<float> played = FinePattern(4096);
  std::optional<FloatCaptureResult> result;
  // A loaded machine may add an xrun of its own; a few tries find a clean capture.
  for (int attempt = 0; attempt < 5 && (!result || !result->error.empty()); ++attempt) {
    // The extra 2048 frames leave room for the delay: 4096 played frames arriving 1024 late end at
    // 5120 of 6144.
    result = Capture(played, played.size() + 2048);
  }
  ASSERT_TRUE(result);
  ASSERT_EQ(result->error, "");
  const long period = SuiteJackServer().period();
  EXPECT_EQ(LagOf(result->recording.right, played), period);
  EXPECT_EQ(LagOf(result->recording.left, played), period);
  EXPECT_FALSE(ClientExists("Quarvel-01")) << "no second client";
}

TEST_F(JackFloatCaptureTest, AnXrunDuringACaptureFailsItAsTheWavePathWordsItAndTheNextIsClean) {
  const std::vector<float> played = FinePattern(48000);
  const auto xrun = Capture(played, played.size(), true);
  ASSERT_TRUE(xrun);
  EXPECT_EQ(xrun->error, platform::capture::SharedCodeText(platform::capture::kInputOverflow));
  EXPECT_TRUE(xrun->recording.right.empty()) << "nothing of a broken recording";
  std::optional<FloatCaptureResult> clean;
  for (int attempt = 0; attempt < 5 && (!clean || !clean->error.empty()); ++attempt) {
    clean = Capture(played, played.size() + 1024);
  }
  ASSERT_TRUE(clean);
  EXPECT_EQ(clean->error, "");
}

}  // namespace
}  // namespace quarvel::testing
