#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "measure/buffer_allocation.h"
#include "measure/measure_host.h"
#include "measure/measure_records.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/wave_audio.h"

namespace quarvel::measure {

// The measurement engine of one main window: its three records, the sound card, the
// processing of every capture and the run control with its two timers. The desktop main
// window and the headless program drive it alike. Everything runs on the UI thread; every
// reference must outlive the engine.
class MeasurementEngine {
 public:
  static constexpr int kRepeatInterval = 200;      // ms until a run command sets its own
  static constexpr int kWatchdogInterval = 10000;  // ms
  static constexpr int kFft10RepeatInterval = 30;  // ms; "SMOOTH FFT" uses it too
  static constexpr int kFft20RepeatInterval = 50;  // ms
  // The box of an average with a capture that was silent, or far below the others, in part.
  static constexpr const char* kUnevenAverageText =
      "A capture of the average was silent or far below the others: the device under test or a "
      "connection went away during the measurement. Nothing was averaged; check the connections "
      "and measure again.";
  static constexpr const char* kUnevenAverageCaption = "Measurement failed";

  MeasurementEngine(platform::WaveAudio& audio, platform::SettingsStore& store, platform::Dialogs& dialogs,
                    platform::Application& app, MeasureHost& host);
  MeasurementEngine(const MeasurementEngine&) = delete;
  MeasurementEngine& operator=(const MeasurementEngine&) = delete;
  ~MeasurementEngine();

  TMeasureSettings& Settings() { return settings_; }
  const TMeasureSettings& Settings() const { return settings_; }
  TTimeData& TimeData() { return data_; }
  const TTimeData& TimeData() const { return data_; }
  TRunState& RunState() { return run_; }
  const TRunState& RunState() const { return run_; }
  // The check marks and enabled states the settings imply now.
  TSettingsMenus SettingsMenus() const;

  // Settings commands (settings_commands.cpp). Each takes one of its menu's item values
  // (measure/settings_items.h), updates the records, writes its value to the settings store
  // and shows the new menu state. The two that may ask return false when the user says No;
  // nothing has changed then.
  bool ChooseMlsSize(std::int16_t order);
  bool ChooseSampleRate(std::uint16_t rate);
  void ChooseAveraging(std::int32_t averages);
  void ChooseOutputLevel(std::int32_t amplitude);
  void ChooseAtcMode(std::int32_t offset);
  void ToggleAtc();
  void ToggleRepeat();
  void ToggleResetAverages();
  void ToggleShowWarnings();
  void ChooseFftSize(std::int32_t size);

  // Sound card (sound_io.cpp).
  // (Re)opens both devices and rebuilds the buffers for the settings and the mode.
  void PrepareMeasurement();
  // Starts one capture; nothing while level setup runs (the devices loop noise then). A failing
  // device call is reported as every other one; after Retry the watchdog starts it anew.
  void STARTClick();
  // The "LEVEL SETUP" command after the window has opened: the devices loop noise.
  void StartLevelSetup();
  // The level setup window's OK: the devices stop; the next notification ends level setup.
  void EndLevelSetup();
  // Reports a failed device call ("Sound I/O Error", Retry or Cancel). Returns false only
  // after Cancel, whose termination returned (a test's recorder); the caller then stops.
  bool CheckSoundResult(platform::WaveResult result);
  // True when the input device accepts 16-bit stereo at `rate`.
  bool QueryInputRate(std::uint32_t rate);

  // Capture processing (capture_processing.cpp). True when peak > 2.0; otherwise tells the
  // user "Input Level not high enough".
  bool CheckInputLevel(double peak);

  // Run control (run_control.cpp): the seven run commands of the RUN menu. While level setup
  // runs they do nothing; below 64 k "SMOOTH" (and the preset ending in it) starts nothing.
  void RunMlsOnly();
  void RunDirect();
  void RunFft10();
  void RunFft20();
  void RunSmooth();
  void RunSpeakerInRoom();
  void RunDirectElectric();
  // A click on the RUN or SETUP menu title: stops a run.
  void MenuTitleClicked();
  // "AGAIN": the command of the current RunMode.
  void RerunMode();
  // The frequency window's STOP/AGAIN: the next measurement is computed into that window.
  void RefreshRun();
  void StopRun();
  // The repeat timer's interval in ms ("FFT 10ms" and "SMOOTH FFT" 30, "FFT 20ms" 50).
  void SetRepeatInterval(int milliseconds);
  const platform::Timer& RepeatTimer() const { return *repeatTimer_; }
  const platform::Timer& Watchdog() const { return *watchdog_; }

  // Tests only: stands for allocation failure of the measurement buffers.
  void SetAllocationProbe(AllocationProbe probe) { allocationProbe_ = std::move(probe); }

 private:
  void ShowMenus();
  void SetRepeatUnstored(bool repeat);

  // Runs the calls in order, each result through CheckSoundResult; stops after a Cancel.
  bool CheckEach(std::initializer_list<std::function<platform::WaveResult()>> calls);
  // Queues the record buffer, writes the playback paused, starts the input and releases the
  // output; stops at the first failing call and returns its result.
  platform::WaveResult QueueCapture();
  void RestartWatchdog();
  void PrepareForMeasurement();
  void PrepareForLevelSetup();
  bool CloseDevices();
  bool OpenDevices();
  void FitAnalysisSpan();
  template <typename T>
  bool Allocate(std::vector<T>& buffer, std::size_t count) {
    return AllocateZeroed(buffer, count, allocationProbe_);
  }

  // The notification of `header`, the input header, handed back by the device.
  void ProcessCapture(platform::WaveHeader& header);
  // `cutShort`: the device handed the buffer back before it was full.
  void ProcessMeasurementCapture(bool cutShort);
  void ProcessLevelCapture(bool cutShort);
  // The devices failed under level setup: says why, ends it and reopens for measurement.
  void LoseLevelSetup(platform::WaveResult reason);
  // The layout the buffers were prepared for: 3N stereo frames with time correction.
  bool StereoCapture() const;
  bool AccumulateCapture();
  bool AccumulateBlockAt(std::size_t first, std::size_t stride);
  // A capture of the average was silent, or far below the others, in some part.
  bool UnevenAverage() const;
  void DiscardClippedCapture();
  void DiscardUnevenAverage();
  void CompleteMeasurement();
  void HandOffToWindows();

  bool LevelSetupBlocksRuns() const;
  // The guard of the first five run commands; true when the command must not go on.
  bool RunRefused();

  TMeasureSettings settings_;
  TTimeData data_;
  TRunState run_;
  std::int32_t fftSizeItem_;  // the checked FFT SIZE item; a smooth analysis sets 32768 beside it

  platform::WaveAudio& audio_;
  platform::SettingsStore& store_;
  platform::Dialogs& dialogs_;
  platform::Application& app_;
  MeasureHost& host_;

  platform::WaveFormat inputFormat_;
  platform::WaveFormat outputFormat_;
  platform::WaveHeader inputHeader_;
  platform::WaveHeader outputHeader_;
  // A capture started by STARTClick whose notification has not been processed. A second
  // notification for one start, or one dispatched while STARTClick restarts the capture, is
  // no measurement and is ignored.
  bool captureInFlight_ = false;
  // Counts the preparations. The buffer a preparation's stop hands back arrives when the
  // devices may be open again; it belongs to an earlier preparation and is ignored, so that
  // level setup neither reads a buffer being recorded nor queues one twice.
  std::uint32_t preparations_ = 0;
  // The quietest and loudest part of any capture of the average so far.
  double averageLowest_ = 0.0;
  double averageHighest_ = 0.0;
  // A capture start that failed: a watchdog restart that fails alike says nothing again.
  platform::WaveResult lastStartFailure_ = platform::kWaveOk;
  bool watchdogRestart_ = false;

  // Lets a notification posted after the engine is gone find out.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  std::unique_ptr<platform::Timer> repeatTimer_;
  std::unique_ptr<platform::Timer> watchdog_;
  AllocationProbe allocationProbe_;
};

}  // namespace quarvel::measure
