/*
 * Drives the JACK audio backend and the command line against the suite's JACK server, checking the
 * clients, ports, routes, error codes and captured samples that result. Each fixture test starts
 * with a backend in audio_. Where a test assembles its own backends or runs a command, it releases
 * audio_ first, because JACK client names are unique and a second client would appear as
 * Quarvel-01. Captures made directly on the backend queue buffers, start the input, pump app_
 * until the callback has counted a finished buffer, and read the outcome from StopInput.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <sstream>

#include "cli/backends.h"
#include "cli/commands.h"
#include "platform/capture/capture_codes.h"
#include "platform/portaudio/portaudio_wave_audio.h"
#include "tests/jack/jack_native_fixture.h"
#include "tests/portaudio/jack_environment.h"
#include "tests/portaudio/jack_fixture.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using platform::WaveResult;
using platform::kWaveOk;
namespace codes = platform::capture;
using PortAudio = platform::portaudio::PortAudioWaveAudio;

// Compared with the result of Sorted, so the entries must stay in order: in_left, in_right, out.
const std::vector<JackRoute> kPhysical = {
    {"in_left", "system:capture_1"}, {"in_right", "system:capture_2"}, {"out", "system:playback_1"}};

// Whole vectors are compared for each direction, so an extra port fails as surely as a missing
// one.
void ExpectOurPorts(const JackPatchbay& patchbay) {
  EXPECT_EQ(patchbay.Ports("Quarvel", true), std::vector<std::string>{"Quarvel:out"});
  EXPECT_EQ(patchbay.Ports("Quarvel", false), (std::vector<std::string>{"Quarvel:in_left", "Quarvel:in_right"}));
}

TEST_F(JackNativeTest, TheProgramIsOneClientQuarvelWithThreePortsAtEveryStep) {
  // The fixture's client must give up the name Quarvel, or the assembled backends would get
  // Quarvel-01 and the very first check would fail.
  audio_.reset();
  const cli::Backends backends = cli::AssembleBackends(app_, platform::simrig::SimulatedRigOptions{});
  auto& audio = *backends.audio;
  // Run after each step, so a client that appears only while devices are open is caught too.
  const auto alone = [&](const char* step) {
    SCOPED_TRACE(step);
    ExpectOurPorts(*patchbay_);
    EXPECT_TRUE(ClientExists("Quarvel"));
    EXPECT_FALSE(ClientExists("Quarvel-01")) << "a second client of ours";
  };
  alone("assembled");
  ASSERT_EQ(audio.InputDeviceName(0), "JACK");
  ASSERT_EQ(audio.OutputDeviceName(0), "JACK");
  // rfind with position 0 tests for a prefix. Device 0 is the one JACK device, so the loops start
  // at 1.
  for (unsigned d = 1; d < audio.InputDeviceCount(); ++d) EXPECT_NE(audio.InputDeviceName(d).rfind("JACK", 0), 0u);
  for (unsigned d = 1; d < audio.OutputDeviceCount(); ++d) EXPECT_NE(audio.OutputDeviceName(d).rfind("JACK", 0), 0u);

  SampleBuffer record(2 * 4096);
  SampleBuffer play(2 * 4096);
  int done = 0;
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(audio.OpenInput(0, Pcm16(1), [&](platform::WaveHeader&) { ++done; }), kWaveOk);
    ASSERT_EQ(audio.OpenOutput(0, Pcm16(1)), kWaveOk);
    alone("open");
    ASSERT_EQ(audio.PrepareInputHeader(record.header), kWaveOk);
    ASSERT_EQ(audio.PrepareOutputHeader(play.header), kWaveOk);
    // done keeps counting over the rounds, so the wait below needs the count from before this
    // buffer was queued. In the second round, for example, it starts at 1 and waits for 2.
    const int before = done;
    ASSERT_EQ(audio.AddInputBuffer(record.header), kWaveOk);
    ASSERT_EQ(audio.WriteOutput(play.header), kWaveOk);
    ASSERT_EQ(audio.StartInput(), kWaveOk);
    ASSERT_TRUE(PumpUntil(app_, [&] { return done > before; }));
    alone("captured");
    EXPECT_EQ(audio.StopInput(), kWaveOk);
    // The same two headers serve each round, so they are unprepared before the devices close and
    // prepared afresh after the next open.
    ASSERT_EQ(audio.UnprepareInputHeader(record.header), kWaveOk);
    ASSERT_EQ(audio.UnprepareOutputHeader(play.header), kWaveOk);
    ASSERT_EQ(audio.CloseInput(), kWaveOk);
    ASSERT_EQ(audio.CloseOutput(), kWaveOk);
    alone("closed");
  }
}

// The fixture's backend stays alive here and holds the name Quarvel, so a further JACK client
// opened by PortAudio shows up as Quarvel-01.
TEST_F(JackNativeTest, PortAudioListingJackWouldBeASecondClientAndLeftOutIsNone) {
  struct Case {
    PortAudio::JackHost host;
    bool secondClient;
  };
  for (const Case c : {Case{PortAudio::JackHost::Listed, true}, Case{PortAudio::JackHost::LeftOut, false}}) {
    SCOPED_TRACE(c.secondClient ? "listed" : "left out");
    // Built and destroyed within the pass: the second case can find Quarvel-01 absent only because
    // the first case's PortAudio is gone by then.
    PortAudio portAudio(app_, c.host);
    EXPECT_EQ(ClientExists("Quarvel-01"), c.secondClient);
    bool listsJack = false;
    for (unsigned d = 0; d < portAudio.InputDeviceCount(); ++d) listsJack |= portAudio.InputDeviceName(d).rfind("JACK", 0) == 0;
    EXPECT_EQ(listsJack, c.secondClient);
  }
  EXPECT_STREQ(std::getenv("JACK_DEFAULT_SERVER"), SuiteJackServer().name().c_str()) << "the server name is restored";
  EXPECT_EQ(std::getenv("PIPEWIRE_NOJACK"), nullptr) << "PipeWire's JACK library may open clients again";
}

TEST_F(JackNativeTest, TheRateIsTheServersAndOtherFormatsAreRefused) {
  platform::WaveFormat notPcm = Pcm16(2);
  // Only the tag differs from the stereo format that input accepts, so a refusal can come from
  // nothing else.
  notPcm.formatTag = 3;
  struct Case {
    const char* name;
    platform::WaveFormat format;
    unsigned device;
    WaveResult input, output;
  };
  // Input takes one or two channels, output only one. Device 1 is tried with a format that device
  // 0 accepts, so its code shows that the index was judged, not the format.
  const Case cases[] = {
      {"mono at the server's rate", Pcm16(1), 0, kWaveOk, kWaveOk},
      {"stereo at the server's rate", Pcm16(2), 0, kWaveOk, codes::kBadFormat},
      {"another rate", Pcm16(2, 44100), 0, codes::kBadFormat, codes::kBadFormat},
      {"three channels", Pcm16(3), 0, codes::kBadFormat, codes::kBadFormat},
      {"not PCM", notPcm, 0, codes::kBadFormat, codes::kBadFormat},
      {"device 1", Pcm16(1), 1, codes::kBadDeviceId, codes::kBadDeviceId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(audio_->QueryInputFormat(c.device, c.format), c.input);
    const WaveResult opened = audio_->OpenInput(c.device, c.format, [](platform::WaveHeader&) {});
    EXPECT_EQ(opened, c.input);
    if (opened == kWaveOk) {
      EXPECT_EQ(audio_->CloseInput(), kWaveOk);
    }
    const WaveResult out = audio_->OpenOutput(c.device, c.format);
    EXPECT_EQ(out, c.output);
    if (out == kWaveOk) {
      EXPECT_EQ(audio_->CloseOutput(), kWaveOk);
    }
  }
  EXPECT_NE(audio_->ErrorText(codes::kBadFormat).find("runs at 48000 Hz"), std::string::npos);
}

TEST_F(JackNativeTest, TheFirstStartTakesThePhysicalPortsAndLaterStartsTheStoredRoutes) {
  EXPECT_TRUE(audio_->Routes().empty()) << "building the backend connects nothing";
  audio_->RestoreRoutes(store_);
  EXPECT_EQ(Sorted(audio_->Routes()), kPhysical);

  // The user rewires: the output to a device under test and back to the reference.
  JackFilterClient dut(Biquad{}, 10);
  ASSERT_TRUE(dut.ok());
  // The physical routes must all go first, since SaveRoutes would otherwise write them next to the
  // new ones.
  for (const auto& port : {"Quarvel:out", "Quarvel:in_left", "Quarvel:in_right"}) patchbay_->DisconnectAll(port);
  ASSERT_TRUE(patchbay_->Connect("Quarvel:out", dut.input()));
  ASSERT_TRUE(patchbay_->Connect("Quarvel:out", "Quarvel:in_left"));
  ASSERT_TRUE(patchbay_->Connect(dut.output(), "Quarvel:in_right"));
  audio_->SaveRoutes(store_);
  // One port=peer line for each route. The loop from out to in_left joins two of our own ports and
  // is therefore listed twice, once from each end.
  EXPECT_EQ(store_.ReadString("JACK Routes"),
            "out=quarvel-dut:in\nout=Quarvel:in_left\nin_left=Quarvel:out\nin_right=quarvel-dut:out\n");

  // Destroyed before the new backend is made: the stored peers contain the client name, so the new
  // client must again be Quarvel for them to match.
  audio_.reset();
  EXPECT_FALSE(ClientExists("Quarvel"));
  audio_ = std::make_unique<platform::jack::JackWaveAudio>(app_);
  audio_->RestoreRoutes(store_);
  const std::vector<JackRoute> rewired = {{"in_left", "Quarvel:out"}, {"in_right", "quarvel-dut:out"},
                                          {"out", "Quarvel:in_left"}, {"out", "quarvel-dut:in"}};
  EXPECT_EQ(Sorted(audio_->Routes()), rewired);

  // A stored peer that is gone is skipped, and nothing stands in for it.
  store_.WriteString("JACK Routes", "out=gone:in\nin_right=quarvel-dut:out\n");
  // in_left has no line in this text and is expected to stay unconnected, instead of falling back
  // to a physical port.
  audio_.reset();
  audio_ = std::make_unique<platform::jack::JackWaveAudio>(app_);
  audio_->RestoreRoutes(store_);
  EXPECT_EQ(audio_->Routes(), (std::vector<JackRoute>{{"in_right", "quarvel-dut:out"}}));
}

TEST_F(JackNativeTest, ConnectMakesExactlyTheRoutesItNames) {
  JackFilterClient dut(Biquad{}, 10);
  ASSERT_TRUE(dut.ok());
  audio_->RestoreRoutes(store_);  // the physical ports, which must go
  const std::vector<JackRoute> named = {{"out", "quarvel-dut:in"}, {"in_right", "quarvel-dut:out"}};
  EXPECT_EQ(audio_->ConnectExactly(named), "");
  EXPECT_EQ(Sorted(audio_->Routes()), Sorted(named));
  // The old routes are removed even when a new one cannot be made, so a failed call leaves nothing
  // connected.
  EXPECT_EQ(audio_->ConnectExactly({{"out", "quarvel-dut:nothing"}}), "JACK cannot connect out and \"quarvel-dut:nothing\"");
  EXPECT_TRUE(audio_->Routes().empty());
}

TEST_F(JackNativeTest, DevicesNamesThePortsTheRoutesAndTheRoundTripJackReports) {
  // RunDevices makes a backend of its own, and the expected text names its client Quarvel.
  audio_.reset();
  struct Case {
    const char* name;
    std::vector<JackRoute> connect;
    const char* jack;
  };
  // With no routes given, the physical ports are taken. A round trip is printed only for an input
  // that has a route, so the second case lacks in_left. 2048 / 48000 s gives the 42.67 ms.
  const Case cases[] = {
      {"physical ports", {},
       "JACK client \"Quarvel\" at 48000 Hz, ports out, in_left, in_right:\n"
       "  out -> system:playback_1\n  in_left <- system:capture_1\n  in_right <- system:capture_2\n"
       "  round trip out to in_left: 2048 frames (42.67 ms) as JACK reports it\n"
       "  round trip out to in_right: 2048 frames (42.67 ms) as JACK reports it\n"},
      {"the right input only", {{"out", "system:playback_2"}, {"in_right", "system:capture_1"}},
       "JACK client \"Quarvel\" at 48000 Hz, ports out, in_left, in_right:\n"
       "  out -> system:playback_2\n  in_right <- system:capture_1\n"
       "  round trip out to in_right: 2048 frames (42.67 ms) as JACK reports it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunDevices(c.connect, out, err), cli::kExitSuccess) << err.str();
    EXPECT_EQ(out.str().rfind("input devices:\n  0: JACK\n", 0), 0u) << out.str();
    const auto jack = out.str().find("JACK client");
    ASSERT_NE(jack, std::string::npos) << out.str();
    EXPECT_EQ(out.str().substr(jack), c.jack);
  }
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunDevices({{"out", "nobody:in"}}, out, err), cli::kExitBadArguments);
  EXPECT_EQ(err.str(), "quarvel-cli: JACK cannot connect out and \"nobody:in\"\n");
}

TEST_F(JackNativeTest, AnXrunDuringACaptureComesBackFromStopInputAndTheNextCaptureIsClean) {
  ASSERT_EQ(audio_->ConnectExactly({{"out", "Quarvel:in_right"}}), "");
  int done = 0;
  ASSERT_EQ(audio_->OpenInput(0, Pcm16(1), [&](platform::WaveHeader&) { ++done; }), kWaveOk);
  ASSERT_EQ(audio_->OpenOutput(0, Pcm16(1)), kWaveOk);
  SampleBuffer record(48000);
  SampleBuffer play(48000);
  // A single impulse marks the start of the output; its place in the recording gives the delay.
  play.samples[0] = 10000;
  ASSERT_EQ(audio_->PrepareInputHeader(record.header), kWaveOk);
  ASSERT_EQ(audio_->PrepareOutputHeader(play.header), kWaveOk);
  // Queues both buffers and holds the output with a pause until the input has started, so the
  // impulse cannot be played before recording begins. Returns the code from StopInput, where an
  // xrun is reported.
  const auto capture = [&](bool stall) {
    const int before = done;
    // Clears the last attempt's impulse, which would otherwise still be found if nothing new were
    // recorded.
    std::fill(record.samples.begin(), record.samples.end(), std::int16_t{0});
    EXPECT_EQ(audio_->AddInputBuffer(record.header), kWaveOk);
    EXPECT_EQ(audio_->WriteOutput(play.header), kWaveOk);
    EXPECT_EQ(audio_->PauseOutput(), kWaveOk);
    EXPECT_EQ(audio_->StartInput(), kWaveOk);
    EXPECT_EQ(audio_->RestartOutput(), kWaveOk);
    if (stall) {
      EXPECT_TRUE(patchbay_->Settle());
      patchbay_->StallNextCycle(100);
    }
    EXPECT_TRUE(PumpUntil(app_, [&] { return done > before; }));
    return audio_->StopInput();
  };
  const WaveResult xrun = capture(true);
  EXPECT_EQ(xrun, codes::kInputOverflow);
  EXPECT_NE(audio_->ErrorText(xrun).find("during the capture"), std::string::npos);
  // A loaded machine may add an xrun of its own; a few tries find a clean capture.
  WaveResult clean = xrun;
  for (int attempt = 0; attempt < 5 && clean != kWaveOk; ++attempt) clean = capture(false);
  EXPECT_EQ(clean, kWaveOk);
  const auto heard = std::find_if(record.samples.begin(), record.samples.end(), [](std::int16_t v) { return v != 0; });
  // The impulse is expected one period in: with 1024 frames, samples 0 to 1023 are silent and
  // sample 1024 holds 10000.
  EXPECT_EQ(heard - record.samples.begin(), SuiteJackServer().period());
  EXPECT_EQ(*heard, 10000);
}

TEST_F(JackNativeTest, AServerThatStallsPastTheSilenceLimitLosesTheCaptureAndTheNextOneRuns) {
  ASSERT_EQ(audio_->ConnectExactly({{"out", "Quarvel:in_right"}}), "");
  int done = 0;
  ASSERT_EQ(audio_->OpenInput(0, Pcm16(1), [&](platform::WaveHeader&) { ++done; }), kWaveOk);
  ASSERT_EQ(audio_->OpenOutput(0, Pcm16(1)), kWaveOk);
  // Both buffers outlast the four-second stall, so the capture cannot finish before the silence
  // limit is reached.
  SampleBuffer record(10 * 48000);
  SampleBuffer play(10 * 48000);
  ASSERT_EQ(audio_->PrepareInputHeader(record.header), kWaveOk);
  ASSERT_EQ(audio_->PrepareOutputHeader(play.header), kWaveOk);
  ASSERT_EQ(audio_->AddInputBuffer(record.header), kWaveOk);
  ASSERT_EQ(audio_->WriteOutput(play.header), kWaveOk);
  ASSERT_EQ(audio_->StartInput(), kWaveOk);
  ASSERT_TRUE(patchbay_->Settle());
  // The synchronous server waits for the stalled client: no cycle for four seconds.
  patchbay_->StallNextCycle(4000);
  // The buffer comes back through the callback even though the capture is lost; the failure shows
  // only in the code from StopInput.
  ASSERT_TRUE(PumpUntil(app_, [&] { return done == 1; }));
  EXPECT_EQ(audio_->StopInput(), codes::kDeviceLost);
  ASSERT_TRUE(patchbay_->Settle());  // the server runs again

  SampleBuffer shortRecord(2 * 4096);
  SampleBuffer shortPlay(2 * 4096);
  shortPlay.samples[0] = 10000;
  ASSERT_EQ(audio_->UnprepareInputHeader(record.header), kWaveOk);
  ASSERT_EQ(audio_->UnprepareOutputHeader(play.header), kWaveOk);
  ASSERT_EQ(audio_->PrepareInputHeader(shortRecord.header), kWaveOk);
  ASSERT_EQ(audio_->PrepareOutputHeader(shortPlay.header), kWaveOk);
  ASSERT_EQ(audio_->AddInputBuffer(shortRecord.header), kWaveOk);
  ASSERT_EQ(audio_->WriteOutput(shortPlay.header), kWaveOk);
  ASSERT_EQ(audio_->StartInput(), kWaveOk);
  ASSERT_TRUE(PumpUntil(app_, [&] { return done == 2; }));
  const WaveResult result = audio_->StopInput();
  EXPECT_TRUE(result == kWaveOk || result == codes::kInputOverflow) << result;
  EXPECT_EQ(shortRecord.samples[static_cast<std::size_t>(SuiteJackServer().period())], 10000)
      << "the old output's rest does not run into the new capture";
}

TEST_F(JackNativeTest, QuarvelCliMeasuresThroughTheRoutesItIsGiven) {
  audio_.reset();
  // Uses both spellings of the option, with the value as its own argument and after an equals
  // sign. The two routes name one connection from either end, and the parser keeps both.
  const std::string_view args[] = {"measure", "--input", "JACK", "--output", "JACK", "--rate", "48000",
                                   "--connect", "out=Quarvel:in_right", "--connect=in_right=Quarvel:out"};
  const cli::ParsedCommand parsed = cli::ParseCommandLine(args);
  ASSERT_TRUE(parsed.command) << parsed.error;
  EXPECT_EQ(parsed.command->measure.connect,
            (std::vector<JackRoute>{{"out", "Quarvel:in_right"}, {"in_right", "Quarvel:out"}}));
  std::ostringstream out, err;
  // The printed position counts from 1 and the time from 0: 1024 frames give position 1025, and
  // 1024 / 48000 s is 21.333 ms, whereas 1025 would give 21.354.
  EXPECT_EQ(cli::RunMeasure(parsed.command->measure, out, err), cli::kExitSuccess) << err.str();
  // One period of 1024 frames at 48000 Hz round the loop.
  EXPECT_NE(out.str().find("peak position: 1025 (21.333 ms)\n"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
}

// The device under test ends in the middle of an averaged measurement: a silent capture in
// the average fails the command, and nothing is written.
TEST_F(JackNativeTest, QuarvelCliFailsAnAverageWhoseDeviceUnderTestEnds) {
  audio_.reset();
  auto dut = std::make_unique<JackFilterClient>(Biquad{}, 0);
  ASSERT_TRUE(dut->ok());
  // The arguments are string_views, so the built strings need names that outlive them; a view of a
  // temporary would dangle.
  const std::string connectOut = "out=" + dut->input();
  const std::string connectIn = "in_right=" + dut->output();
  TempDir dir;
  const std::string qtf = (dir.path() / "x.qtf").string();
  const std::string_view args[] = {"measure", "--input", "JACK", "--output", "JACK", "--rate", "48000", "--order", "17",
                                   "--averages", "2", "--connect", connectOut, "--connect", connectIn, "--qtf", qtf};
  const cli::ParsedCommand parsed = cli::ParseCommandLine(args);
  ASSERT_TRUE(parsed.command) << parsed.error;
  // Two captures of 5.5 s each; the device ends 3 s after the program's client appeared,
  // inside one of them.
  std::jthread killer([&](std::stop_token stop) {
    while (!stop.stop_requested() && !ClientExists("Quarvel")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // 150 sleeps of 20 ms make the 3 s. They are short so that a stop request ends the wait
    // quickly if the command returns early.
    for (int i = 0; i < 150 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The test's own thread does not touch dut once this thread runs, so the pointer needs no
    // lock.
    dut.reset();
  });
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunMeasure(parsed.command->measure, out, err), cli::kExitMeasurementFailed) << out.str();
  EXPECT_NE(err.str().find(measure::MeasurementEngine::kUnevenAverageText), std::string::npos) << err.str();
  EXPECT_EQ(out.str().find("level: ok"), std::string::npos) << out.str();
  EXPECT_FALSE(std::filesystem::exists(qtf));
  killer.request_stop();
}

TEST(JackCliOptionsTest, ConnectIsRepeatableAndEveryOtherFormIsABadArgument) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  const Case cases[] = {
      {{"devices", "--connect", "out=a:b", "--connect", "out=c:d"}, ""},
      {{"measure", "--connect", "in=dut:out"}, "--connect must be PORT=PEER with PORT one of out, in_left, in_right"},
      {{"measure", "--connect", "out=dut"}, "not \"out=dut\""},
      {{"measure", "--connect"}, "--connect needs a value"},
      {{"devices", "--all"}, "devices takes no options but --connect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const cli::ParsedCommand parsed = cli::ParseCommandLine(c.args);
    EXPECT_EQ(parsed.command.has_value(), std::string_view(c.error).empty());
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
  // Mixes both spellings and checks that the order is kept; routes given to devices also arrive in
  // the measure options.
  const std::string_view twice[] = {"devices", "--connect", "out=a:b", "--connect=in_left=c:d"};
  EXPECT_EQ(cli::ParseCommandLine(twice).command->measure.connect,
            (std::vector<JackRoute>{{"out", "a:b"}, {"in_left", "c:d"}}));
}

TEST(JackNoServerTest, WithoutAServerNothingIsListedNothingOpensAndNothingIsPrinted) {
  const DefaultServerScope name("quarvel-no-such-server");
  FakeApplication app;
  ::testing::internal::CaptureStderr();
  {
    const cli::Backends backends = cli::AssembleBackends(app, platform::simrig::SimulatedRigOptions{});
    EXPECT_FALSE(backends.jack->Serving());
    EXPECT_EQ(backends.jack->InputDeviceCount(), 0u);
    EXPECT_EQ(backends.jack->OutputDeviceCount(), 0u);
    // With no server the code is kNoDevice, not the kBadDeviceId that a wrong index gets from a
    // running one.
    EXPECT_EQ(backends.jack->OpenInput(0, Pcm16(1), [](platform::WaveHeader&) {}), codes::kNoDevice);
    for (unsigned d = 0; d < backends.audio->InputDeviceCount(); ++d) {
      EXPECT_EQ(backends.audio->InputDeviceName(d).find("JACK"), std::string::npos) << backends.audio->InputDeviceName(d);
    }
    EXPECT_EQ(cli::RouteJack(*backends.jack, {{"out", "dut:in"}}), "no JACK server is running");
  }
  // Read after the inner block, so messages printed while the backends are destroyed count as
  // well.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace quarvel::testing
