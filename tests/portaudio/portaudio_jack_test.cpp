/*
 * Exercises the wave-style PortAudio backend against a real JACK server: device lists, format
 * checks, call order, error texts, sample-exact captures, xruns, level setup and loss of the
 * server. Most capture tests play a random pattern through a wired loop, and LagOf then finds it
 * in the recording and compares each frame after that point. Notifications arrive while the
 * application is pumped, so tests wait on the fixture's counter before they look at a buffer. The
 * server-loss test runs in a child process, because PortAudio cannot be shut down there
 * afterwards.
 */
#include <gtest/gtest.h>

#include <portaudio.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <cstdio>

#include "platform/portaudio/result_codes.h"
#include "tests/portaudio/jack_clients.h"
#include "tests/portaudio/jack_fixture.h"
#include "tests/support/pump_until.h"

namespace quarvel::testing {
namespace {

using platform::WaveHeader;
using platform::WaveResult;
using platform::kWaveOk;
namespace pa = platform::portaudio;

constexpr std::size_t kBlock = 4096;  // N at MLS order 12
// Stands for a capture whose notification never came; callers compare the result with kWaveOk and
// so fail on it.
constexpr WaveResult kNoNotification = 0xFFFFFFFF;

// Distinct, non-zero samples, so that any lag or loss shows.
std::vector<std::int16_t> Pattern(std::size_t count, unsigned seed) {
  // A fixed seed per test repeats the same samples on each run, so a failure can be reproduced.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(1, 20000);
  std::vector<std::int16_t> samples(count);
  // The magnitude is 1 to 20000 with a random sign, so no sample is 0 and silence cannot pass for
  // part of the pattern.
  for (auto& sample : samples) sample = static_cast<std::int16_t>(value(random) * (random() % 2 ? 1 : -1));
  return samples;
}

// The lag of `played` in channel `channel` of `recorded`: the frame where the played samples
// begin, after which every recorded frame is the played sample unchanged (and silence once
// they end). What comes before that frame is whatever the loop still held. -1 when the
// played samples are not there.
long LagOf(const std::vector<std::int16_t>& recorded, std::size_t channels, std::size_t channel,
           const std::vector<std::int16_t>& played) {
  const std::size_t frames = recorded.size() / channels;
  // Samples are interleaved: with 2 channels, channel 1 of frame 3 is at index 3 * 2 + 1 = 7.
  const auto at = [&](std::size_t frame) { return recorded[frame * channels + channel]; };
  constexpr std::size_t kProbe = 16;  // random non-zero samples: a match is no accident
  const auto startsAt = [&](std::size_t frame) {
    for (std::size_t m = 0; m < kProbe; ++m) {
      if (at(frame + m) != played[m]) return false;
    }
    return true;
  };
  // The bound keeps the probe inside the recording: with 8192 frames the last start tried is 8176.
  // The first frame where all 16 samples match wins.
  std::size_t lag = 0;
  while (lag + kProbe <= frames && !startsAt(lag)) ++lag;
  if (lag + kProbe > frames) {
    ADD_FAILURE() << "the played samples are not in the recording";
    return -1;
  }
  // The comparison ends with the recording, not with the pattern. For 8192 samples played into
  // 8192 frames at lag 1024, the first 7168 are checked and the last 1024 were never recorded.
  for (std::size_t i = lag; i < frames; ++i) {
    const std::int16_t expected = i - lag < played.size() ? played[i - lag] : 0;
    if (at(i) != expected) {
      ADD_FAILURE() << "lag " << lag << ": frame " << i << " is " << at(i) << ", not " << expected;
      return -1;
    }
  }
  return static_cast<long>(lag);
}

// Adds the capture sequence to the fixture. A test calls Open, then Prepare once for its pair of
// buffers, then Capture as often as it likes with the same pair.
class JackCaptureTest : public JackBackendTest {
 protected:
  // Wiring comes last because opening the streams makes PortAudio connect the ports itself, and
  // WireOutputTo has to remove those connections. The output is mono whatever the input is.
  void Open(std::uint16_t inputChannels, std::initializer_list<int> fed) {
    ASSERT_EQ(audio_->OpenInput(jackInput_, Pcm16(inputChannels), CountingHandler()), kWaveOk);
    ASSERT_EQ(audio_->OpenOutput(jackOutput_, Pcm16(1)), kWaveOk);
    WireOutputTo(fed);
  }

  void Prepare(SampleBuffer& record, SampleBuffer& play) {
    ASSERT_EQ(audio_->PrepareInputHeader(record.header), kWaveOk);
    ASSERT_EQ(audio_->PrepareOutputHeader(play.header), kWaveOk);
  }

  // One capture in the engine's order; StopInput's result, kNoNotification when none came.
  // An xrun of the test's server (a loaded machine) spoils a capture, and the backend says
  // so: such a capture is repeated, a few times at most.
  WaveResult Capture(SampleBuffer& record, SampleBuffer& play) {
    // Only the two xrun codes lead to another attempt; success, a timeout or another error ends
    // the loop. After five spoiled attempts the caller gets the last xrun code.
    WaveResult result = kNoNotification;
    for (int attempt = 0; attempt < 5; ++attempt) {
      result = CaptureOnce(record, play);
      if (result != pa::kInputOverflow && result != pa::kOutputUnderflow) break;
      // A repeated key overwrites the earlier value, so the test report shows the final number of
      // spoiled attempts.
      RecordProperty("xrun_repeats", attempt + 1);
    }
    return result;
  }

  WaveResult CaptureOnce(SampleBuffer& record, SampleBuffer& play) {
    // The counter runs on through the whole test, so a capture waits for it to grow rather than
    // for a fixed value.
    const int before = notifications_;
    // Clears the previous capture; otherwise its samples could be taken for those of this one, as
    // the pattern is often the same.
    std::fill(record.samples.begin(), record.samples.end(), std::int16_t{0});
    EXPECT_EQ(audio_->AddInputBuffer(record.header), kWaveOk);
    EXPECT_EQ(audio_->WriteOutput(play.header), kWaveOk);
    // The output is held back until the input has started and is released last, so the recording
    // is under way before the first played sample can come round the loop.
    EXPECT_EQ(audio_->PauseOutput(), kWaveOk);
    EXPECT_EQ(audio_->StartInput(), kWaveOk);
    EXPECT_EQ(audio_->RestartOutput(), kWaveOk);
    if (!PumpUntil([&] { return notifications_ > before; })) return kNoNotification;
    // A capture that runs to its end fills the whole buffer; fewer bytes would mean it was cut
    // short.
    EXPECT_EQ(lastBytes_, record.header.bufferLength);
    return audio_->StopInput();
  }
};

TEST_F(JackBackendTest, ListsDevicesByHostApiWithTheDefaultDeviceFirst) {
  ASSERT_GT(audio_->InputDeviceCount(), 0u);
  ASSERT_GT(audio_->OutputDeviceCount(), 0u);
  // Rebuilds the expected "host API: device" form from PortAudio's own tables; for JACK that gives
  // the text in kJackSystemDevice.
  const std::string defaultIn = std::string(Pa_GetHostApiInfo(Pa_GetDeviceInfo(Pa_GetDefaultInputDevice())->hostApi)->name) +
                                ": " + Pa_GetDeviceInfo(Pa_GetDefaultInputDevice())->name;
  EXPECT_EQ(audio_->InputDeviceName(0), defaultIn);
  std::set<std::string> names;
  for (unsigned d = 0; d < audio_->InputDeviceCount(); ++d) {
    EXPECT_NE(audio_->InputDeviceName(d).find(": "), std::string::npos) << audio_->InputDeviceName(d);
    names.insert(audio_->InputDeviceName(d));
  }
  // The set drops duplicates, so its size equals the device count only when no two names are
  // alike.
  EXPECT_EQ(names.size(), audio_->InputDeviceCount()) << "names must tell devices apart";
  // The count is the first number past the list and must yield an empty name.
  EXPECT_EQ(audio_->InputDeviceName(audio_->InputDeviceCount()), "");
  EXPECT_EQ(audio_->OutputDeviceName(audio_->OutputDeviceCount()), "");
}

TEST_F(JackBackendTest, FormatQueryAcceptsTheServerRateOnlyAndNamesTheReason) {
  struct Case { const char* name; platform::WaveFormat format; unsigned device; WaveResult expected; const char* text; };
  platform::WaveFormat eightBit = Pcm16(2);
  // The sizes are made to agree with 8 bits: 2 channels x 1 byte = 2, and 48000 x 2 = 96000. Only
  // the sample width is left to object to.
  eightBit.bitsPerSample = 8;
  eightBit.blockAlign = 2;
  eightBit.avgBytesPerSec = 96000;
  platform::WaveFormat badAlign = Pcm16(2);
  // Stereo 16-bit needs a block align of 2 x 2 = 4.
  badAlign.blockAlign = 2;
  platform::WaveFormat badRate = Pcm16(2);
  // 48000 frames of 4 bytes make 192000 bytes per second, so 96000 contradicts the other fields.
  badRate.avgBytesPerSec = 96000;
  platform::WaveFormat notPcm = Pcm16(2);
  notPcm.formatTag = 3;
  // PortAudio's own errors are negative and are expected here with the sign turned:
  // paInvalidSampleRate, -9997, becomes 9997.
  const Case cases[] = {
      {"stereo at the server's rate", Pcm16(2), jackInput_, kWaveOk, nullptr},
      {"mono at the server's rate", Pcm16(1), jackInput_, kWaveOk, nullptr},
      {"another rate", Pcm16(2, 44100), jackInput_, static_cast<WaveResult>(-paInvalidSampleRate), "Invalid sample rate"},
      {"more channels than the device has", Pcm16(3), jackInput_, static_cast<WaveResult>(-paInvalidChannelCount), "Invalid number of channels"},
      {"8-bit", eightBit, jackInput_, pa::kBadFormat, "16-bit PCM"},
      {"block align not channels x 2", badAlign, jackInput_, pa::kBadFormat, "16-bit PCM"},
      {"byte rate not rate x block align", badRate, jackInput_, pa::kBadFormat, "16-bit PCM"},
      {"not PCM", notPcm, jackInput_, pa::kBadFormat, "16-bit PCM"},
      {"device number past the list", Pcm16(2), audio_->InputDeviceCount(), pa::kBadDeviceId, "no sound device with this number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WaveResult result = audio_->QueryInputFormat(c.device, c.format);
    EXPECT_EQ(result, c.expected);
    if (c.text != nullptr) {
      EXPECT_NE(audio_->ErrorText(result).find(c.text), std::string::npos) << audio_->ErrorText(result);
    }
    // Opening gives the same answer as asking.
    const WaveResult opened = audio_->OpenInput(c.device, c.format, CountingHandler());
    EXPECT_EQ(opened, c.expected);
    if (opened == kWaveOk) {
      // Without this the next case would meet an input that is already open instead of having its
      // format judged.
      EXPECT_EQ(audio_->CloseInput(), kWaveOk);
    }
  }
}

// Runs one list of calls against one backend, so each step's expected code depends on the state
// the steps before it left. A step inserted or moved changes what the later ones must return.
TEST_F(JackBackendTest, CallsInTheWrongStateReturnTheirCodes) {
  SampleBuffer record(2 * kBlock);
  SampleBuffer play(2 * kBlock);
  SampleBuffer tooShort(1);
  // One byte is less than a mono 16-bit frame of 2 bytes, so the buffer cannot hold even one
  // frame.
  tooShort.header.bufferLength = 1;
  struct Step { const char* name; std::function<WaveResult()> call; WaveResult expected; };
  const std::vector<Step> steps = {
      {"add before open", [&] { return audio_->AddInputBuffer(record.header); }, pa::kNotOpen},
      {"start before open", [&] { return audio_->StartInput(); }, pa::kNotOpen},
      {"stop before open", [&] { return audio_->StopInput(); }, pa::kNotOpen},
      {"write before open", [&] { return audio_->WriteOutput(play.header); }, pa::kNotOpen},
      {"pause before open", [&] { return audio_->PauseOutput(); }, pa::kNotOpen},
      {"restart before open", [&] { return audio_->RestartOutput(); }, pa::kNotOpen},
      {"reset before open", [&] { return audio_->ResetOutput(); }, pa::kNotOpen},
      {"prepare before open", [&] { return audio_->PrepareInputHeader(record.header); }, pa::kNotOpen},
      {"close input before open", [&] { return audio_->CloseInput(); }, pa::kNotOpen},
      {"close output before open", [&] { return audio_->CloseOutput(); }, pa::kNotOpen},
      {"open input", [&] { return audio_->OpenInput(jackInput_, Pcm16(1), CountingHandler()); }, kWaveOk},
      {"open input again", [&] { return audio_->OpenInput(jackInput_, Pcm16(1), CountingHandler()); }, pa::kAlreadyOpen},
      {"open output", [&] { return audio_->OpenOutput(jackOutput_, Pcm16(1)); }, kWaveOk},
      {"open output again", [&] { return audio_->OpenOutput(jackOutput_, Pcm16(1)); }, pa::kAlreadyOpen},
      {"add unprepared", [&] { return audio_->AddInputBuffer(record.header); }, pa::kUnprepared},
      {"write unprepared", [&] { return audio_->WriteOutput(play.header); }, pa::kUnprepared},
      {"prepare shorter than a frame", [&] { return audio_->PrepareOutputHeader(tooShort.header); }, pa::kInvalidBuffer},
      {"prepare input", [&] { return audio_->PrepareInputHeader(record.header); }, kWaveOk},
      {"prepare output", [&] { return audio_->PrepareOutputHeader(play.header); }, kWaveOk},
      {"pause", [&] { return audio_->PauseOutput(); }, kWaveOk},
      {"add", [&] { return audio_->AddInputBuffer(record.header); }, kWaveOk},
      {"add while queued", [&] { return audio_->AddInputBuffer(record.header); }, pa::kStillQueued},
      {"write", [&] { return audio_->WriteOutput(play.header); }, kWaveOk},
      {"write while the paused buffer waits", [&] { return audio_->WriteOutput(play.header); }, pa::kStillQueued},
      {"unprepare input while queued takes it back", [&] { return audio_->UnprepareInputHeader(record.header); }, kWaveOk},
      {"unprepare output while written takes it back", [&] { return audio_->UnprepareOutputHeader(play.header); }, kWaveOk},
      {"add after unprepare", [&] { return audio_->AddInputBuffer(record.header); }, pa::kUnprepared},
      {"write after unprepare", [&] { return audio_->WriteOutput(play.header); }, pa::kUnprepared},
      {"stop with nothing queued", [&] { return audio_->StopInput(); }, kWaveOk},
      {"reset with nothing written", [&] { return audio_->ResetOutput(); }, kWaveOk},
      {"close input", [&] { return audio_->CloseInput(); }, kWaveOk},
      {"close output", [&] { return audio_->CloseOutput(); }, kWaveOk},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.call(), step.expected);
  }
  // The one buffer that was queued came back through unprepare, and its notification is delivered
  // only by pumping. Its byte count is 0 because StartInput succeeded at no point in the list.
  ASSERT_TRUE(PumpUntil([&] { return notifications_ == 1; }));
  EXPECT_EQ(lastBytes_, 0u) << "input was never started";
}

TEST(PortAudioResultTextTest, EveryCodeHasItsOwnReadableText) {
  FakeApplication app;
  pa::PortAudioWaveAudio audio(app);
  const WaveResult own[] = {kWaveOk, pa::kBadDeviceId, pa::kAlreadyOpen, pa::kNotOpen, pa::kNoDevice,
                            pa::kInvalidBuffer, pa::kBadFormat, pa::kStillQueued, pa::kUnprepared,
                            pa::kDeviceLost, pa::kInputOverflow, pa::kOutputUnderflow};
  std::set<std::string> texts;
  // The fallback text contains the number, and it is kept to prove below that no known code falls
  // through to it.
  const std::string unknown = audio.ErrorText(1234567);
  EXPECT_NE(unknown.find("1234567"), std::string::npos);
  for (const WaveResult code : own) texts.insert(audio.ErrorText(code));
  // PortAudio numbers its errors consecutively, so counting up from paNotInitialized reaches each
  // one as far as paBadBufferPtr. The backend must pass PortAudio's text on unchanged.
  for (PaError e = paNotInitialized; e <= paBadBufferPtr; ++e) {
    EXPECT_EQ(audio.ErrorText(pa::FromPaError(e)), Pa_GetErrorText(e));
    texts.insert(audio.ErrorText(pa::FromPaError(e)));
  }
  for (const std::string& text : texts) {
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), 256u);
    EXPECT_NE(text, unknown);
  }
  // Two codes with the same text would shrink the set. The expected size is the 12 codes listed
  // above plus the PortAudio range with both ends counted, hence the + 1.
  EXPECT_EQ(texts.size(), std::size(own) + static_cast<std::size_t>(paBadBufferPtr - paNotInitialized + 1));
}

TEST(PortAudioNoServerTest, WithoutAServerNoJackDeviceIsListedAndOpeningFailsWithACode) {
  const char* before = std::getenv("JACK_DEFAULT_SERVER");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::optional<std::string> server = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  setenv("JACK_DEFAULT_SERVER", "quarvel-no-such-server", 1);
  {
    // The inner block destroys the backend before the variable is put back, so its whole life is
    // spent without a server.
    FakeApplication app;
    pa::PortAudioWaveAudio audio(app);
    for (unsigned d = 0; d < audio.InputDeviceCount(); ++d) {
      // rfind from position 0 tests the prefix only: 0 means that the name begins with "JACK".
      EXPECT_NE(audio.InputDeviceName(d).rfind("JACK", 0), 0u) << audio.InputDeviceName(d);
    }
    // The machine may or may not have other sound devices, so the expected code depends on the
    // list: kNoDevice when it is empty, kBadDeviceId when the number is merely past its end.
    const WaveResult past = audio.OpenInput(audio.InputDeviceCount(), Pcm16(2), [](WaveHeader&) {});
    EXPECT_EQ(past, audio.InputDeviceCount() == 0 ? pa::kNoDevice : pa::kBadDeviceId);
    EXPECT_FALSE(audio.ErrorText(past).empty());
    EXPECT_EQ(audio.QueryInputFormat(audio.InputDeviceCount(), Pcm16(2)), past);
    const WaveResult noOutput = audio.OpenOutput(audio.OutputDeviceCount(), Pcm16(1));
    EXPECT_EQ(noOutput, audio.OutputDeviceCount() == 0 ? pa::kNoDevice : pa::kBadDeviceId);
  }
  // Later tests may use a suite server that is already running, and their clients find it through
  // this variable. A variable that was unset before is removed, not set to empty.
  if (server) {
    setenv("JACK_DEFAULT_SERVER", server->c_str(), 1);
  } else {
    unsetenv("JACK_DEFAULT_SERVER");
  }
}

TEST_F(JackCaptureTest, ACaptureComesBackUnchangedAfterOnePeriodOfTheLoop) {
  Open(1, {0});
  // 2 * 4096 = 8192 mono frames on both sides. At the expected lag of 1024 the recording ends
  // before the last 1024 played samples return.
  SampleBuffer record(2 * kBlock);
  SampleBuffer play(2 * kBlock);
  const auto pattern = Pattern(2 * kBlock, 1);
  std::copy(pattern.begin(), pattern.end(), play.samples.begin());
  Prepare(record, play);
  ASSERT_EQ(Capture(record, play), kWaveOk);
  // A JACK client that feeds itself hears its output one cycle later.
  EXPECT_EQ(LagOf(record.samples, 1, 0, pattern), SuiteJackServer().period());
}

TEST_F(JackCaptureTest, TwentyCapturesInARowLagAlike) {
  Open(1, {0});
  SampleBuffer record(2 * kBlock);
  SampleBuffer play(2 * kBlock);
  const auto pattern = Pattern(2 * kBlock, 2);
  std::copy(pattern.begin(), pattern.end(), play.samples.begin());
  Prepare(record, play);
  // Each capture adds its lag, so a single differing one leaves two entries. The devices stay open
  // and the headers prepared throughout, which makes this a check on restarting as well.
  std::set<long> lags;
  for (int capture = 0; capture < 20; ++capture) {
    SCOPED_TRACE(capture);
    ASSERT_EQ(Capture(record, play), kWaveOk);
    lags.insert(LagOf(record.samples, 1, 0, pattern));
  }
  EXPECT_EQ(lags.size(), 1u);
  EXPECT_EQ(*lags.begin(), SuiteJackServer().period());
}

TEST_F(JackCaptureTest, StereoCaptureHearsTheOutputInBothChannelsOnTheSameFrame) {
  Open(2, {0, 1});
  // Three blocks of stereo, 12288 frames, for 8192 played frames. At lag 1024 the pattern ends at
  // frame 9216, and the remaining 3072 frames must be silent in both channels.
  SampleBuffer record(2 * 3 * kBlock);
  SampleBuffer play(2 * kBlock);
  const auto pattern = Pattern(2 * kBlock, 3);
  std::copy(pattern.begin(), pattern.end(), play.samples.begin());
  Prepare(record, play);
  ASSERT_EQ(Capture(record, play), kWaveOk);
  EXPECT_EQ(LagOf(record.samples, 2, 0, pattern), SuiteJackServer().period());
  EXPECT_EQ(LagOf(record.samples, 2, 1, pattern), SuiteJackServer().period());
}

TEST_F(JackCaptureTest, StopInputHandsTheQueuedBufferBackOnce) {
  Open(1, {0});
  // Two seconds of mono, far more than the few cycles Settle waits for, so the stop comes while
  // the buffer is partly filled.
  SampleBuffer record(2 * 48000);
  ASSERT_EQ(audio_->PrepareInputHeader(record.header), kWaveOk);
  ASSERT_EQ(audio_->AddInputBuffer(record.header), kWaveOk);
  ASSERT_EQ(audio_->StartInput(), kWaveOk);
  ASSERT_TRUE(patchbay_->Settle());  // some frames arrive
  EXPECT_EQ(audio_->StopInput(), kWaveOk);
  ASSERT_TRUE(PumpUntil([&] { return notifications_ == 1; }));
  EXPECT_GT(lastBytes_, 0u);
  EXPECT_LT(lastBytes_, record.header.bufferLength);
  // The count must cover whole 16-bit samples.
  EXPECT_EQ(lastBytes_ % 2, 0u);
  EXPECT_NE(record.header.flags & platform::kWaveHeaderDone, 0u);
  // Nothing queued any more: a second stop hands nothing back.
  EXPECT_EQ(audio_->StopInput(), kWaveOk);
  // Gives a wrongly repeated notification time to be posted and delivered before the count is
  // checked.
  ASSERT_TRUE(patchbay_->Settle());
  app_.RunUntilIdle();
  EXPECT_EQ(notifications_, 1);
  EXPECT_EQ(audio_->UnprepareInputHeader(record.header), kWaveOk);
}

// Makes the calls one by one instead of using Capture, which would repeat the spoiled capture and
// hide the code this test wants to see.
TEST_F(JackCaptureTest, AnXrunDuringACaptureIsReportedByStopInput) {
  Open(1, {0});
  // 48000 mono frames last one second, which leaves time to settle and then stall while the
  // capture is still running.
  SampleBuffer record(48000);
  SampleBuffer play(48000);
  Prepare(record, play);
  const int before = notifications_;
  ASSERT_EQ(audio_->AddInputBuffer(record.header), kWaveOk);
  ASSERT_EQ(audio_->WriteOutput(play.header), kWaveOk);
  ASSERT_EQ(audio_->PauseOutput(), kWaveOk);
  ASSERT_EQ(audio_->StartInput(), kWaveOk);
  ASSERT_EQ(audio_->RestartOutput(), kWaveOk);
  ASSERT_TRUE(patchbay_->Settle());
  // A period lasts 1024 / 48000 s, about 21 ms, so 100 ms beyond it makes the server miss its
  // deadline.
  patchbay_->StallNextCycle(100);
  // The buffer still comes back after the xrun; the damage is reported only by StopInput.
  ASSERT_TRUE(PumpUntil([&] { return notifications_ > before; }));
  const WaveResult result = audio_->StopInput();
  // Either side of the stream may be the one that reports the xrun, so both codes count.
  EXPECT_TRUE(result == pa::kInputOverflow || result == pa::kOutputUnderflow) << result;
  EXPECT_NE(audio_->ErrorText(result).find("during the capture"), std::string::npos);
  // The next capture starts clean.
  const auto pattern = Pattern(48000, 4);
  std::copy(pattern.begin(), pattern.end(), play.samples.begin());
  ASSERT_EQ(Capture(record, play), kWaveOk);
  EXPECT_EQ(LagOf(record.samples, 1, 0, pattern), SuiteJackServer().period());
}

TEST_F(JackCaptureTest, AClientBetweenOutputAndInputAddsExactlyItsDelay) {
  // The default biquad has b0 = 1 and the rest 0, so samples pass unchanged and only the 300-frame
  // delay remains to be measured.
  JackFilterClient dut(Biquad{}, 300);
  ASSERT_TRUE(dut.ok());
  Open(2, {0});
  // These routes have to follow Open, whose wiring disconnects all ports of the backend. Input 0
  // keeps the direct loop as reference, and input 1 hears the same output through the client.
  ASSERT_TRUE(patchbay_->Connect(patchbay_->Ports("Quarvel", true)[0], dut.input()));
  ASSERT_TRUE(patchbay_->Connect(dut.output(), patchbay_->Ports("Quarvel", false)[1]));
  // The wait inside Open came before these two connections, so they need one of their own.
  ASSERT_TRUE(patchbay_->Settle());
  SampleBuffer record(2 * 3 * 16384);
  SampleBuffer play(2 * 16384);
  const auto pattern = Pattern(2 * 16384, 8);
  std::copy(pattern.begin(), pattern.end(), play.samples.begin());
  Prepare(record, play);
  ASSERT_EQ(Capture(record, play), kWaveOk);
  const long direct = LagOf(record.samples, 2, 0, pattern);
  const long through = LagOf(record.samples, 2, 1, pattern);
  EXPECT_EQ(direct, SuiteJackServer().period());
  // Subtracting the direct lag removes the loop's own period: 1024 direct and 1324 through the
  // client give 300.
  EXPECT_EQ(through - direct, 300);
}

// Fills the buffer with level setup noise: each sample +amplitude or -amplitude.
void FillNoise(std::vector<std::int16_t>& samples, std::int16_t amplitude, unsigned seed) {
  std::mt19937 random(seed);
  // Since each sample sits at full amplitude, the peak of any stretch of noise equals the
  // amplitude exactly, and the test can compare for equality.
  for (auto& sample : samples) sample = random() % 2 ? amplitude : static_cast<std::int16_t>(-amplitude);
}

// Plays looping noise while the handler measures each full buffer and queues it again, then swaps
// the noise for a louder one and expects the peaks to follow. It ends by stopping, reopening in
// mono and making an ordinary capture, to show that level setup leaves nothing behind.
TEST_F(JackCaptureTest, LevelSetupDeliversBufferAfterBufferWhosePeaksFollowTheOutputLevel) {
  Open(2, {0, 1});
  SampleBuffer record(2 * 4000);
  SampleBuffer noise(40000);
  // Both loop flags on one header make that buffer repeat by itself. 40000 frames last about 0.83
  // s, so 65535 passes run for some 15 hours and the noise cannot end during the test.
  noise.header.flags = platform::kWaveHeaderBeginLoop | platform::kWaveHeaderEndLoop;
  noise.header.loops = 65535;
  constexpr std::int16_t kQuiet = 2000, kLoud = 12000;
  FillNoise(noise.samples, kQuiet, 5);
  Prepare(record, noise);

  struct Peaks { int left, right; };
  std::vector<Peaks> peaks;
  bool ending = false;
  audio_->CloseInput();  // reopen with a handler that re-queues, as the engine's does
  // The peaks are taken before the header is queued again, because from then on the same samples
  // may be overwritten by the next recording.
  ASSERT_EQ(audio_->OpenInput(jackInput_, Pcm16(2), [&](WaveHeader& header) {
    ++notifications_;
    lastBytes_ = header.bytesRecorded;
    // Once the test is stopping, the buffer must stay with the caller: queuing it again would undo
    // the hand-back, and its partial content is no level reading.
    if (ending) return;
    Peaks p{0, 0};
    // A stereo 16-bit frame takes 4 bytes, so a full buffer of 16000 bytes gives 4000 frames.
    for (std::size_t i = 0; i < header.bytesRecorded / 4; ++i) {
      p.left = std::max(p.left, std::abs(int{record.samples[2 * i]}));
      p.right = std::max(p.right, std::abs(int{record.samples[2 * i + 1]}));
    }
    peaks.push_back(p);
    EXPECT_EQ(audio_->AddInputBuffer(header), kWaveOk);
  }), kWaveOk);
  // Reopening brought PortAudio's own connections back, so the loop is wired anew; the header is
  // then prepared again for the new input.
  WireOutputTo({0, 1});
  ASSERT_EQ(audio_->PrepareInputHeader(record.header), kWaveOk);

  ASSERT_EQ(audio_->WriteOutput(noise.header), kWaveOk);
  ASSERT_EQ(audio_->PauseOutput(), kWaveOk);
  ASSERT_EQ(audio_->AddInputBuffer(record.header), kWaveOk);
  ASSERT_EQ(audio_->StartInput(), kWaveOk);
  ASSERT_EQ(audio_->RestartOutput(), kWaveOk);
  ASSERT_TRUE(PumpUntil([&] { return peaks.size() >= 5; }));
  const std::size_t quietBuffers = peaks.size();

  // A new level: the engine writes a new noise buffer.
  ASSERT_EQ(audio_->ResetOutput(), kWaveOk);
  FillNoise(noise.samples, kLoud, 6);
  ASSERT_EQ(audio_->WriteOutput(noise.header), kWaveOk);
  ASSERT_TRUE(PumpUntil([&] { return peaks.size() >= quietBuffers + 5; }));

  // OK: stop hands the queued buffer back, once.
  ending = true;
  const int before = notifications_;
  EXPECT_EQ(audio_->StopInput(), kWaveOk);
  EXPECT_EQ(audio_->PauseOutput(), kWaveOk);
  EXPECT_EQ(audio_->ResetOutput(), kWaveOk);
  ASSERT_TRUE(PumpUntil([&] { return notifications_ == before + 1; }));
  ASSERT_TRUE(patchbay_->Settle());
  app_.RunUntilIdle();
  EXPECT_EQ(notifications_, before + 1);

  // Even the first buffer reaches the full level: the loop delays the noise by about one period of
  // 1024 frames, and the buffer holds 4000.
  for (std::size_t i = 0; i < quietBuffers; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(peaks[i].left, kQuiet);
    EXPECT_EQ(peaks[i].right, kQuiet);
  }
  // The buffer that spans the change may hold both levels; the later ones only the new one.
  for (std::size_t i = quietBuffers + 1; i < peaks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(peaks[i].left, kLoud);
    EXPECT_EQ(peaks[i].right, kLoud);
  }

  // The devices reopen for measurement and capture as before.
  EXPECT_EQ(audio_->UnprepareInputHeader(record.header), kWaveOk);
  EXPECT_EQ(audio_->UnprepareOutputHeader(noise.header), kWaveOk);
  EXPECT_EQ(audio_->CloseInput(), kWaveOk);
  EXPECT_EQ(audio_->CloseOutput(), kWaveOk);
  Open(1, {0});
  SampleBuffer capture(2 * kBlock);
  SampleBuffer play(2 * kBlock);
  const auto pattern = Pattern(2 * kBlock, 7);
  std::copy(pattern.begin(), pattern.end(), play.samples.begin());
  Prepare(capture, play);
  ASSERT_EQ(Capture(capture, play), kWaveOk);
  EXPECT_EQ(LagOf(capture.samples, 1, 0, pattern), SuiteJackServer().period());
}

// Runs in a child process of its own: once the server has gone, PortAudio's JACK host cannot
// be shut down in this process any more.
void LoseTheServerDuringACapture() {
  // Starts a server of its own, so that stopping it does not take the suite's away. It has to
  // exist before the backend, which finds it through the variable the constructor sets.
  JackServer server(48000, 256);
  if (!server.error().empty()) {
    std::fprintf(stderr, "no server: %s\n", server.error().c_str());
    // Code 2 tells a server that did not start from a failed check, which exits with 1.
    std::_Exit(2);
  }
  FakeApplication app;
  int notifications = 0;
  std::uint32_t bytes = 0;
  auto audio = std::make_unique<pa::PortAudioWaveAudio>(app);
  // Ends the child at the first failure, with the reason on stderr. _Exit skips static destructors
  // and exit handlers, which could otherwise try to shut PortAudio down.
  const auto check = [](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "failed: %s\n", what);
      std::_Exit(1);
    }
  };
  check(audio->InputDeviceName(0) == kJackSystemDevice, "JACK is the default device");
  check(audio->OpenInput(0, Pcm16(1), [&](WaveHeader& h) { ++notifications; bytes = h.bytesRecorded; }) == kWaveOk, "open input");
  check(audio->OpenOutput(0, Pcm16(1)) == kWaveOk, "open output");
  // Ten seconds of audio, so the capture cannot complete normally before the server is stopped.
  SampleBuffer record(10 * 48000);
  SampleBuffer play(10 * 48000);
  check(audio->PrepareInputHeader(record.header) == kWaveOk && audio->PrepareOutputHeader(play.header) == kWaveOk, "prepare");
  check(audio->AddInputBuffer(record.header) == kWaveOk && audio->WriteOutput(play.header) == kWaveOk &&
        audio->PauseOutput() == kWaveOk && audio->StartInput() == kWaveOk && audio->RestartOutput() == kWaveOk,
        "start the capture");
  {
    // Every client runs in every cycle of the graph: once the test's own client has counted
    // a few cycles, the capture has recorded frames.
    JackPatchbay cycles;
    check(cycles.ok() && cycles.Settle(), "the capture records frames");
  }
  server.Stop();
  // There is no fixture here, so the free function pumps the local application. Its result is not
  // needed, because the next check fails if nothing arrived.
  PumpUntil(app, [&] { return notifications != 0; }, std::chrono::seconds(30));
  check(notifications == 1, "the capture ends with its notification");
  check(bytes > 0 && bytes < record.header.bufferLength, "with the frames recorded before the loss");
  const WaveResult stop = audio->StopInput();
  check(stop == pa::kDeviceLost, "StopInput reports the lost device");
  check(audio->ErrorText(stop).find("stopped working") != std::string::npos, "in words");
  // The first StopInput used the error up, so the second has nothing left to report.
  check(audio->StopInput() == kWaveOk, "and once: the stop of the reopening that follows says nothing");
  check(audio->AddInputBuffer(record.header) == pa::kDeviceLost, "no new capture on a lost device");
  check(audio->UnprepareInputHeader(record.header) == kWaveOk, "unprepare input");
  check(audio->CloseInput() == kWaveOk && audio->CloseOutput() == kWaveOk, "closing does not hang");
  // Opening the input alone succeeds even now; the missing server shows once the output is opened
  // as well.
  check(audio->OpenInput(0, Pcm16(1), [](WaveHeader&) {}) == kWaveOk, "the input opens again");
  const WaveResult reopen = audio->OpenOutput(0, Pcm16(1));
  check(reopen != kWaveOk && !audio->ErrorText(reopen).empty(), "but no stream starts without a server");
  // Destroys the backend before the message is printed, so a hang in its destructor would make the
  // test fail too.
  audio.reset();
  std::fprintf(stderr, "device loss handled\n");
  std::_Exit(0);
}

TEST(PortAudioDeviceLossTest, AServerThatEndsMidCaptureEndsTheCaptureWithACode) {
  // In this style the child runs the test binary afresh instead of going on from a fork, so it
  // does not inherit the state of PortAudio and JACK threads from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Needs both the exit code 0 and the message that is printed after the last check.
  EXPECT_EXIT(LoseTheServerDuringACapture(), ::testing::ExitedWithCode(0), "device loss handled");
}

}  // namespace
}  // namespace quarvel::testing
