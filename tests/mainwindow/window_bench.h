#pragma once

#include <memory>

#include <QAction>
#include <gtest/gtest.h>

#include "mainwindow/ui/main_window.h"
#include "platform/memory_settings_store.h"
#include "platform/simrig/simulated_rig.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::testing {

// The simulated rig at once, with the same latency every capture.
inline platform::simrig::SimulatedRigOptions ImmediateRig() {
  platform::simrig::SimulatedRigOptions options;
  options.pacing = platform::simrig::Pacing::Immediate;
  options.latencyJitter = 0;
  return options;
}

// Settings of a program started before: no help window opens at start-up.
inline platform::MemorySettingsStore NotFirstStartStore() {
  platform::MemorySettingsStore store;
  store.WriteInteger("MLSVOL", 16422);
  return store;
}

// A started main window on the simulated rig (its float capture for the sweep too) with fake
// dialogs and a fake event loop; the settings store and the help viewer are the test's and
// must outlive the bench. Needs the suite's QApplication.
struct WindowBench {
  WindowBench(platform::SettingsStore& store, platform::HelpViewer& help,
              platform::simrig::SimulatedRigOptions rigOptions = ImmediateRig())
      : rig(app, std::move(rigOptions)),
        window(std::make_unique<mainwindow::TForm1>(mainwindow::MainWindowServices{
            rig, store, dialogs, app, help, [this](const std::string&, const std::string&) {
              return platform::FloatDevices{.owned = nullptr, .capture = &rig, .error = {}};
            }})) {
    window->FormCreate(true);
  }

  QAction& Act(const char* name) const {
    QAction* action = window->Action(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return *action;
  }

  // Lets the rig hand back what was queued, as the event loop would.
  void Pump(int rounds = 50) { app.RunUntilIdle(rounds); }

  FakeApplication app;
  FakeDialogs dialogs;
  platform::simrig::SimulatedRig rig;
  std::unique_ptr<mainwindow::TForm1> window;
};

}  // namespace quarvel::testing
