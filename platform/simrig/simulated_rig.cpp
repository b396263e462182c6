/*
 * Simulates a sound card by computing each recording in full when it starts, then handing it over
 * at once or after its playing time. Wave calls run the fault check, validate and change state in
 * Impl; those that queue, start or release something also post one Advance. Advance leads to
 * StartCapture, which picks playback and latency, renders, and reaches Deliver directly or through
 * a Pacer. Float captures skip Advance but share the random generator, latency list, filter and
 * capture counter, so each kind shifts the other's values.
 */
#include "platform/simrig/simulated_rig.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

#include "common/rounding.h"
#include "platform/simrig/float_render.h"
#include "platform/simrig/pacer.h"
#include "platform/simrig/playback.h"

namespace quarvel::platform::simrig {

namespace {

constexpr std::uint32_t kMinRate = 8000;
constexpr std::uint32_t kMaxRate = 192000;

// The derived fields must agree with the basic ones: stereo at 48000 Hz needs blockAlign 4 and
// avgBytesPerSec 192000. An accepted blockAlign is never 0, which the divisions by it rely on.
bool AcceptedFormat(const WaveFormat& f, unsigned maxChannels) {
  return f.formatTag == kWaveFormatPcm && f.bitsPerSample == 16 && f.channels >= 1 &&
         f.channels <= maxChannels && f.samplesPerSec >= kMinRate && f.samplesPerSec <= kMaxRate &&
         f.blockAlign == f.channels * 2u && f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

std::int16_t ToSample(double value) {
  const auto rounded = common::RoundHalfEven(value);
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(rounded, -32768, 32767));
}

// One direction's open state and the headers prepared on it, with what they described then.
struct Direction {
  struct Described {
    std::uint8_t* data;
    std::uint32_t length;
  };
  bool open = false;
  WaveFormat format;
  std::map<const WaveHeader*, Described> prepared;

  WaveResult Prepare(WaveHeader& header) {
    if (!open) return kRigNotOpen;
    // Only whole frames are taken, so frame counts divide evenly: with a blockAlign of 4, 4096
    // bytes pass and 4098 do not.
    if (header.data == nullptr || header.bufferLength == 0 || header.bufferLength % format.blockAlign != 0) {
      return kRigBadHeader;
    }
    prepared[&header] = {header.data, header.bufferLength};
    header.flags |= kWaveHeaderPrepared;
    return kWaveOk;
  }
  WaveResult Unprepare(WaveHeader& header) {
    if (!open) return kRigNotOpen;
    prepared.erase(&header);
    header.flags &= ~kWaveHeaderPrepared;
    return kWaveOk;
  }
  // Goes by the map, keyed by the header's address, and not by the prepared flag; a header whose
  // pointer or length changed after Prepare is refused.
  WaveResult CheckQueueable(const WaveHeader& header) const {
    if (!open) return kRigNotOpen;
    const auto found = prepared.find(&header);
    if (found == prepared.end()) return kRigUnprepared;
    if (found->second.data != header.data || found->second.length != header.bufferLength) return kRigBadHeader;
    return kWaveOk;
  }
  void Close() {
    open = false;
    prepared.clear();
  }
};

}  // namespace

struct SimulatedRig::Impl {
  Impl(Application& application, SimulatedRigOptions rigOptions) : app(application) { Reset(std::move(rigOptions)); }

  Application& app;
  SimulatedRigOptions options;
  std::mt19937_64 random;
  std::map<WaveCall, unsigned> callCounts;
  // Reset leaves this alone, so the numbers in lostCaptures count from the rig's creation even
  // after SetOptions.
  std::uint64_t capturesRendered = 0;
  std::uint32_t lastLatency = 0;
  std::uint64_t latenciesUsed = 0;

  Direction input;
  Direction output;
  InputDoneHandler onDone;
  bool inputRunning = false;
  WaveHeader* queued = nullptr;
  // A real-time capture between its start and its notification.
  bool inFlight = false;
  std::uint64_t flightId = 0;
  std::chrono::steady_clock::time_point flightStart;
  std::vector<std::int16_t> recording;

  WaveHeader* written = nullptr;
  std::vector<std::int16_t> writtenSamples;
  std::uint32_t writtenPlays = 1;
  bool writtenLooped = false;  // keeps playing across input buffers; else ends with its capture
  bool paused = false;
  // The written buffer once it plays into a recording: playback time 0 is recording frame
  // `latency` counted from `position` frames before the next capture's first frame.
  std::shared_ptr<const Playback> playback;
  std::int64_t position = 0;
  std::uint32_t latency = 0;

  std::optional<std::uint32_t> filterRate;
  DutFilter filter;
  // The engine writes the same sequence capture after capture; its response is kept.
  std::shared_ptr<const Playback> lastOneShot;

  // The float capture in flight, its result made when it started.
  std::uint64_t floatId = 0;
  bool floatInFlight = false;
  std::function<void(FloatCaptureResult)> floatDone;
  FloatCaptureResult floatResult;

  // Drops the event of a cancelled capture: with 3 cancelled and 4 started, a late event for 3
  // finds floatId 4. The state is cleared and the handler moved out before the call, so the
  // handler may start another capture.
  void DeliverFloat(std::uint64_t id) {
    if (!floatInFlight || id != floatId) return;
    floatInFlight = false;
    auto done = std::move(floatDone);
    done(std::move(floatResult));
  }

  bool advancePosted = false;
  // The pacers' callbacks read this through PostToSelf, so it is declared before them and
  // destroyed after them.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  std::unique_ptr<Pacer> pacer;  // last: stopped before anything it might post about goes
  std::unique_ptr<Pacer> floatPacer;

  // Leaves open devices, queued buffers and a capture in flight as they are. The filter and the
  // kept response depend on the options, so both are made stale; a looped playback under way holds
  // its own pointer and goes on unchanged.
  void Reset(SimulatedRigOptions rigOptions) {
    options = std::move(rigOptions);
    random.seed(options.seed);
    callCounts.clear();
    latenciesUsed = 0;
    filterRate.reset();
    lastOneShot.reset();
  }

  // Counts the call even when it is refused later for another reason. The first matching entry
  // wins; with occurrence 2 the first call passes, the second returns the code and the third
  // passes.
  std::optional<WaveResult> Fault(WaveCall call) {
    const unsigned count = ++callCounts[call];
    for (const CallFault& fault : options.faults) {
      if (fault.call == call && (fault.occurrence == 0 || fault.occurrence == count)) return fault.code;
    }
    return std::nullopt;
  }

  // Posted work runs only while the rig lives; the rig is destroyed on the UI thread too.
  void PostToSelf(std::function<void()> work) {
    app.Post([weak = std::weak_ptr<int>(alive), work = std::move(work)] {
      if (!weak.expired()) work();
    });
  }

  // Folds several calls made in one go into a single Advance that sees their combined state.
  void PostAdvance() {
    if (advancePosted) return;
    advancePosted = true;
    PostToSelf([this] {
      // Cleared first: with immediate pacing Advance runs the input handler, and a buffer queued
      // there needs a new post.
      advancePosted = false;
      Advance();
    });
  }

  // Looks at the state the UI thread left behind: a capture can start, or a one-shot output
  // released with nothing recording plays into nothing.
  void Advance() {
    const bool recordingReady = input.open && inputRunning && queued != nullptr && !inFlight;
    const bool outputHeld = written != nullptr && paused;
    if (recordingReady && !outputHeld) {
      StartCapture();
    } else if (written != nullptr && !paused && !playback && !writtenLooped && !recordingReady) {
      FinishOutput();
    }
  }

  // RMS of the measurement channel's noise in 16-bit units re 32768.
  double NoiseSigma() const {
    // For example, −60 dBFS gives 32768 · 0.001 = 32.768. A result of 0 makes Render skip the
    // noise draws altogether.
    const double dbfs = options.noiseDbfs.value_or(options.model.kind == DutKind::Room ? kRoomNoiseDbfs : kNoNoise);
    if (std::isnan(dbfs) || std::isinf(dbfs)) return 0.0;
    return 32768.0 * std::pow(10.0, dbfs / 20.0);
  }

  // Takes the next entry and wraps round: {100, 200} without jitter gives 100, 200, 100. The
  // jitter bounds are inclusive, so 384 with jitter 128 gives 384 to 512; zero jitter draws
  // nothing from the generator.
  std::uint32_t NextLatency() {
    const auto& list = options.latencies;
    std::uint32_t value = list.empty() ? 0 : list[latenciesUsed % list.size()];
    ++latenciesUsed;
    if (options.latencyJitter > 0) {
      value += std::uniform_int_distribution<std::uint32_t>(0, options.latencyJitter)(random);
    }
    return value;
  }

  // FilterAt comes first because a change of rate discards lastOneShot; after it, equal samples
  // are enough to reuse the response. Looped buffers are built anew and leave the kept one in
  // place.
  std::shared_ptr<const Playback> MakePlayback() {
    FilterAt(output.format.samplesPerSec);
    if (!writtenLooped && lastOneShot && lastOneShot->samples() == writtenSamples) return lastOneShot;
    auto made = std::make_shared<const Playback>(filter, writtenSamples, writtenPlays, options.nonlinear);
    if (!writtenLooped) lastOneShot = made;
    return made;
  }

  std::vector<std::int16_t> Render(std::uint32_t frames) {
    const unsigned channels = input.format.channels;
    const double sigma = NoiseSigma();
    std::normal_distribution<double> gauss(0.0, sigma > 0.0 ? sigma : 1.0);
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * channels);
    for (std::uint32_t t = 0; t < frames; ++t) {
      // Negative until the latency has passed: with position 0 and latency 384, frame 384 is
      // playback time 0. In a loop's second capture, after 4096 frames, frame 0 is time 3712.
      const std::int64_t n = position + t - static_cast<std::int64_t>(latency);
      double measured = playback ? playback->Response(n) : 0.0;
      if (sigma > 0.0) measured += gauss(random);
      if (channels == 2) {
        out[2 * std::size_t{t}] = ToSample(playback ? playback->Played(n) : 0.0);
        out[2 * std::size_t{t} + 1] = ToSample(measured);
      } else {
        out[t] = ToSample(measured);
      }
    }
    return out;
  }

  void StartCapture() {
    const std::uint32_t frames = queued->bufferLength / input.format.blockAlign;
    // Holds only for the first capture of a written buffer; later captures of a looped one keep
    // its response, latency and running position. With no output written, no latency is used up.
    if (written != nullptr && !playback) {
      playback = MakePlayback();
      position = 0;
      latency = NextLatency();
      lastLatency = latency;
    }
    const std::uint64_t id = ++capturesRendered;
    recording = Render(frames);
    if (playback) {
      position += frames;
      // A loop ends once the recordings reach its end: with End() 10000, latency 384 and buffers
      // of 4096 frames, the second capture reaches 7808 and the third 11904. This is settled at
      // render time, so in real time the output header is marked done before the input buffer.
      if (!writtenLooped || position - static_cast<std::int64_t>(latency) >= playback->End()) {
        FinishOutput();
      }
    }
    if (options.lostCaptures.contains(id)) {
      // The buffer leaves the queue without its done flag or a handler call, so another can be
      // queued and the input can be closed.
      queued = nullptr;
      return;
    }
    if (options.pacing == Pacing::Immediate) {
      // Runs inside the posted Advance, so the handler is not entered from within the caller's own
      // wave call.
      Deliver(frames);
      return;
    }
    inFlight = true;
    flightId = id;
    flightStart = std::chrono::steady_clock::now();
    if (!pacer) {
      pacer = std::make_unique<Pacer>([this](std::uint64_t due) {
        PostToSelf([this, due] {
          // After this event was posted, StopInput may have emptied the queue or a newer capture
          // may have begun; the two tests keep a null `queued` from being dereferenced and a newer
          // capture from ending early.
          if (inFlight && flightId == due) Deliver(queued->bufferLength / input.format.blockAlign);
        });
      });
    }
    const std::chrono::duration<double> duration(static_cast<double>(frames) / input.format.samplesPerSec);
    pacer->Schedule(id, std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration));
  }

  // Hands the queued buffer back with its first `frames` frames recorded: at once from a
  // capture's own event, posted from a stop.
  void Deliver(std::uint32_t frames, bool post = false) {
    WaveHeader& header = *queued;
    const std::uint32_t bytes = frames * input.format.blockAlign;
    if (bytes > 0) std::memcpy(header.data, recording.data(), bytes);  // nothing recorded yet: no buffer to copy from
    header.bytesRecorded = bytes;
    header.flags |= kWaveHeaderDone;
    // Released before the handler runs, so that the handler can queue the next buffer straight
    // away.
    queued = nullptr;
    inFlight = false;
    if (!onDone) return;
    if (post) {
      // The handler is copied because CloseInput may clear onDone before the event runs. The
      // header is held by reference, so it must live until then.
      PostToSelf([handler = onDone, &header] { handler(header); });
    } else {
      onDone(header);
    }
  }

  // Requires a written buffer. `playback` is set only while `written` is, and clearing both makes
  // the next buffer draw a latency of its own.
  void FinishOutput() {
    written->flags |= kWaveHeaderDone;
    written = nullptr;
    playback.reset();
  }

  const DutFilter& FilterAt(std::uint32_t rate) {
    if (filterRate != rate) {
      filter = BuildDutFilter(options.model, rate);
      filterRate = rate;
      lastOneShot.reset();
    }
    return filter;
  }
};

SimulatedRig::SimulatedRig(Application& app, SimulatedRigOptions options)
    : impl_(std::make_unique<Impl>(app, std::move(options))) {}

SimulatedRig::~SimulatedRig() = default;

void SimulatedRig::SetOptions(SimulatedRigOptions options) { impl_->Reset(std::move(options)); }
const SimulatedRigOptions& SimulatedRig::options() const { return impl_->options; }
std::uint64_t SimulatedRig::CapturesRendered() const { return impl_->capturesRendered; }
std::uint32_t SimulatedRig::LastLatency() const { return impl_->lastLatency; }

std::string SimulatedRig::InputDeviceName(unsigned device) { return device == 0 ? kDeviceName : ""; }
std::string SimulatedRig::OutputDeviceName(unsigned device) { return device == 0 ? kDeviceName : ""; }

WaveResult SimulatedRig::QueryInputFormat(unsigned device, const WaveFormat& format) {
  if (auto fault = impl_->Fault(WaveCall::QueryInputFormat)) return *fault;
  if (device != 0) return kRigBadDevice;
  return AcceptedFormat(format, 2) ? kWaveOk : kRigBadFormat;
}

WaveResult SimulatedRig::OpenInput(unsigned device, const WaveFormat& format, InputDoneHandler onDone) {
  if (auto fault = impl_->Fault(WaveCall::OpenInput)) return *fault;
  Impl& s = *impl_;
  if (device != 0) return kRigBadDevice;
  if (s.input.open) return kRigAlreadyOpen;
  if (!AcceptedFormat(format, 2)) return kRigBadFormat;
  if (s.output.open && s.output.format.samplesPerSec != format.samplesPerSec) return kRigRateMismatch;
  s.input.open = true;
  s.input.format = format;
  s.onDone = std::move(onDone);
  s.inputRunning = false;
  return kWaveOk;
}

WaveResult SimulatedRig::OpenOutput(unsigned device, const WaveFormat& format) {
  if (auto fault = impl_->Fault(WaveCall::OpenOutput)) return *fault;
  Impl& s = *impl_;
  if (device != 0) return kRigBadDevice;
  if (s.output.open) return kRigAlreadyOpen;
  if (!AcceptedFormat(format, 1)) return kRigBadFormat;
  if (s.input.open && s.input.format.samplesPerSec != format.samplesPerSec) return kRigRateMismatch;
  s.output.open = true;
  s.output.format = format;
  s.paused = false;
  return kWaveOk;
}

WaveResult SimulatedRig::CloseInput() {
  if (auto fault = impl_->Fault(WaveCall::CloseInput)) return *fault;
  Impl& s = *impl_;
  if (!s.input.open) return kRigNotOpen;
  // A capture in flight keeps its buffer queued, so this also prevents closing under a running
  // capture; StopInput releases the buffer first.
  if (s.queued != nullptr) return kRigStillQueued;
  s.input.Close();
  s.inputRunning = false;
  s.onDone = nullptr;
  return kWaveOk;
}

WaveResult SimulatedRig::CloseOutput() {
  if (auto fault = impl_->Fault(WaveCall::CloseOutput)) return *fault;
  Impl& s = *impl_;
  if (!s.output.open) return kRigNotOpen;
  if (s.written != nullptr) return kRigStillQueued;
  s.output.Close();
  return kWaveOk;
}

WaveResult SimulatedRig::PrepareInputHeader(WaveHeader& header) {
  if (auto fault = impl_->Fault(WaveCall::PrepareInputHeader)) return *fault;
  if (impl_->queued == &header) return kRigStillQueued;
  return impl_->input.Prepare(header);
}

WaveResult SimulatedRig::UnprepareInputHeader(WaveHeader& header) {
  if (auto fault = impl_->Fault(WaveCall::UnprepareInputHeader)) return *fault;
  if (impl_->input.open && impl_->queued == &header) return kRigStillQueued;
  return impl_->input.Unprepare(header);
}

WaveResult SimulatedRig::PrepareOutputHeader(WaveHeader& header) {
  if (auto fault = impl_->Fault(WaveCall::PrepareOutputHeader)) return *fault;
  if (impl_->written == &header) return kRigStillQueued;
  return impl_->output.Prepare(header);
}

WaveResult SimulatedRig::UnprepareOutputHeader(WaveHeader& header) {
  if (auto fault = impl_->Fault(WaveCall::UnprepareOutputHeader)) return *fault;
  if (impl_->output.open && impl_->written == &header) return kRigStillQueued;
  return impl_->output.Unprepare(header);
}

WaveResult SimulatedRig::AddInputBuffer(WaveHeader& header) {
  if (auto fault = impl_->Fault(WaveCall::AddInputBuffer)) return *fault;
  Impl& s = *impl_;
  if (const WaveResult check = s.input.CheckQueueable(header); check != kWaveOk) return check;
  if (s.queued == &header) return kRigStillQueued;
  if (s.queued != nullptr) return kRigBusy;
  s.queued = &header;
  header.bytesRecorded = 0;
  header.flags &= ~kWaveHeaderDone;
  s.PostAdvance();
  return kWaveOk;
}

WaveResult SimulatedRig::StartInput() {
  if (auto fault = impl_->Fault(WaveCall::StartInput)) return *fault;
  Impl& s = *impl_;
  if (!s.input.open) return kRigNotOpen;
  s.inputRunning = true;
  s.PostAdvance();
  return kWaveOk;
}

WaveResult SimulatedRig::StopInput() {
  if (auto fault = impl_->Fault(WaveCall::StopInput)) return *fault;
  Impl& s = *impl_;
  if (!s.input.open) return kRigNotOpen;
  s.inputRunning = false;
  if (s.queued == nullptr) return kWaveOk;
  std::uint32_t frames = 0;
  if (s.inFlight) {
    s.pacer->Cancel(s.flightId);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - s.flightStart;
    const std::uint32_t total = s.queued->bufferLength / s.input.format.blockAlign;
    // Whole frames elapsed, limited to the buffer: 0.5 s at 48000 Hz gives 24000. A buffer whose
    // capture has not begun goes back with 0.
    frames = static_cast<std::uint32_t>(std::min<double>(total, std::floor(elapsed.count() * s.input.format.samplesPerSec)));
  }
  // As on the platform: the header leaves the queue now, its notification comes later.
  s.Deliver(frames, true);
  return kWaveOk;
}

WaveResult SimulatedRig::WriteOutput(WaveHeader& header) {
  if (auto fault = impl_->Fault(WaveCall::WriteOutput)) return *fault;
  Impl& s = *impl_;
  if (const WaveResult check = s.output.CheckQueueable(header); check != kWaveOk) return check;
  if (s.written == &header) return kRigStillQueued;
  if (s.written != nullptr) return kRigBusy;
  s.writtenSamples.resize(header.bufferLength / 2);
  // Plays from a copy, so the caller's data is not read again, even by later captures of a loop.
  std::memcpy(s.writtenSamples.data(), header.data, s.writtenSamples.size() * 2);
  // Both loop flags are needed. A loop count of 0 plays once, but the buffer still counts as
  // looped and can span captures.
  const bool looped = (header.flags & kWaveHeaderBeginLoop) != 0 && (header.flags & kWaveHeaderEndLoop) != 0;
  s.writtenPlays = looped ? std::max<std::uint32_t>(header.loops, 1) : 1;
  s.writtenLooped = looped;
  s.written = &header;
  header.flags &= ~kWaveHeaderDone;
  s.PostAdvance();
  return kWaveOk;
}

WaveResult SimulatedRig::PauseOutput() {
  if (auto fault = impl_->Fault(WaveCall::PauseOutput)) return *fault;
  if (!impl_->output.open) return kRigNotOpen;
  // Nothing is posted, as pausing cannot make a capture ready. One already started keeps its
  // finished recording, while a looped output holds back the next.
  impl_->paused = true;
  return kWaveOk;
}

WaveResult SimulatedRig::RestartOutput() {
  if (auto fault = impl_->Fault(WaveCall::RestartOutput)) return *fault;
  if (!impl_->output.open) return kRigNotOpen;
  impl_->paused = false;
  impl_->PostAdvance();
  return kWaveOk;
}

WaveResult SimulatedRig::ResetOutput() {
  if (auto fault = impl_->Fault(WaveCall::ResetOutput)) return *fault;
  if (!impl_->output.open) return kRigNotOpen;
  if (impl_->written != nullptr) impl_->FinishOutput();
  return kWaveOk;
}

std::string SimulatedRig::ErrorText(WaveResult result) { return RigErrorText(result); }

bool SimulatedRig::SupportsFloatRate(std::uint32_t sampleRate) const {
  return sampleRate >= kMinRate && sampleRate <= kMaxRate;
}

std::string SimulatedRig::StartFloatCapture(std::uint32_t sampleRate, std::vector<float> play, std::size_t frames,
                                            std::function<void(FloatCaptureResult)> onDone) {
  Impl& s = *impl_;
  if (auto fault = s.Fault(WaveCall::StartFloatCapture)) return RigErrorText(*fault);
  // The refusals come before any latency is drawn, so a refused start leaves the sequence
  // unchanged.
  if (s.floatInFlight) return RigErrorText(kRigBusy);
  if (!SupportsFloatRate(sampleRate)) return RigErrorText(kRigBadFormat);
  if (frames < play.size()) return "the recording must be as long as the playback at least";
  const std::uint32_t latency = s.NextLatency();
  s.lastLatency = latency;
  // Rendered now, so a later SetOptions does not alter it. The division turns 16-bit units into a
  // full scale of 1.
  s.floatResult = {RenderFloatCapture(s.FilterAt(sampleRate), s.options.nonlinear, play, frames, latency,
                                      s.NoiseSigma() / 32768.0, s.random),
                   {}};
  // A lost capture reports success but never calls onDone, and it does not block the next start.
  if (s.options.lostCaptures.contains(++s.capturesRendered)) return {};
  s.floatDone = std::move(onDone);
  s.floatInFlight = true;
  const std::uint64_t id = ++s.floatId;
  if (s.options.pacing == Pacing::Immediate) {
    // Posted, not called directly, so the empty success text returns before onDone runs.
    s.PostToSelf([&s, id] { s.DeliverFloat(id); });
    return {};
  }
  if (!s.floatPacer) {
    s.floatPacer =
        std::make_unique<Pacer>([&s](std::uint64_t due) { s.PostToSelf([&s, due] { s.DeliverFloat(due); }); });
  }
  const std::chrono::duration<double> duration(static_cast<double>(frames) / sampleRate);
  s.floatPacer->Schedule(id, std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration));
  return {};
}

void SimulatedRig::CancelFloatCapture() {
  Impl& s = *impl_;
  if (!s.floatInFlight) return;
  // An event already posted is stopped by the checks in DeliverFloat, and the handler is dropped
  // uncalled.
  if (s.floatPacer) s.floatPacer->Cancel(s.floatId);
  s.floatInFlight = false;
  s.floatDone = nullptr;
}

}  // namespace quarvel::platform::simrig
