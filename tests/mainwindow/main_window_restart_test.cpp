/*
 * Runs two main windows one after the other on the same INI file in a temporary directory. The
 * first has menu items triggered, is resized and leaves through EXIT1; the second is built from
 * the reopened file and must come up in the stored state. The first window, its help viewer and
 * its store live in an inner block, so they are destroyed before the file is opened again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>

#include "mainwindow/color_styles.h"
#include "mainwindow/ui/main_window.h"
#include "measure/process_values.h"
#include "platform/qt/qt_settings_store.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

// The settings of one run come back in the next, through a real settings file.
TEST(MainWindowRestartTest, SettingsSurviveARestart) {
  testing::QtApp();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Quarvel.ini"));
  const char* chosen[] = {"EIGHT1", "N16k2", "N0dB1", "CORRECTDIRECT1", "ATC1", "REPEAT1", "RESETAVERAGES1",
                          "SHOWWARNINGS1", "VESTRIKSTYLE1", "Englishhelp1", "N22050Sps1", "N8k1"};
  {
    const auto store = platform::qt::QtSettingsStore::Open(path, QSettings::IniFormat);
    ASSERT_NE(store, nullptr);
    testing::RecordingHelpViewer help;
    testing::WindowBench first(*store, help);
    ASSERT_EQ(help.contexts.size(), 1u) << "the first start opens the German help";
    for (const char* name : chosen) first.Act(name).trigger();
    first.window->show();
    first.window->resize(520, 400);
    // Closing is what writes the window geometry, so the resize has to come before this.
    first.Act("EXIT1").trigger();
  }

  const auto store = platform::qt::QtSettingsStore::Open(path, QSettings::IniFormat);
  ASSERT_NE(store, nullptr);
  testing::RecordingHelpViewer help;
  testing::WindowBench second(*store, help);
  EXPECT_TRUE(help.contexts.empty());
  EXPECT_TRUE(second.dialogs.shownMessages.empty());
  // RESET AVERAGES brings averaging back to NONE; REPEAT always starts off.
  for (const char* name : {"NONE1", "N16k2", "N0dB1", "CORRECTDIRECT1", "ATC1", "RESETAVERAGES1", "Englishhelp1",
                           "N22050Sps1", "N8k1"}) {
    EXPECT_TRUE(second.Act(name).isChecked()) << name;
  }
  // SHOWWARNINGS1 is checked on a fresh start, so one trigger in the first run turned it off;
  // finding it unchecked shows the stored value, not the default.
  for (const char* name : {"REPEAT1", "SHOWWARNINGS1", "EIGHT1"}) EXPECT_FALSE(second.Act(name).isChecked()) << name;
  EXPECT_EQ(second.window->StatusPanelText(1), "AV: NONE");
  // N8k1 stands for an order, 2^13 = 8192, while N16k2 gives the FFT size in points.
  EXPECT_EQ(measure::GetMlsOrder(), 13);
  EXPECT_EQ(measure::GetSampleRate(), 22050);
  EXPECT_EQ(measure::GetFftSize(), 16384);
  EXPECT_EQ(help.contextHelpFile, "Qvle.hlp");
  common::TDisplayColors vestrik;
  ApplyColorStyle(ColorStyle::Vestrik, vestrik);
  EXPECT_EQ(second.window->DisplayColors().slot, vestrik.slot);
  second.window->show();
  EXPECT_EQ(second.window->size(), QSize(520, 400));
}

}  // namespace
}  // namespace quarvel::mainwindow
