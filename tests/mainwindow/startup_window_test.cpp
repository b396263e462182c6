/*
 * Checks how the main window opens: the order of its messages, and the place and size it takes
 * from four stored frame values. The values have to be in the store before a WindowBench is made,
 * because the window reads them as it starts. A frame it cannot use gives way to the default place
 * and trace size, and leaving through EXIT1 writes the frame back. The store belongs to the
 * fixture and outlives each bench, so it can be read after the window is gone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <QAction>

#include "mainwindow/ui/main_window.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/image_box.h"
#include "tests/mainwindow/device_list_audio.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

class StartupWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  // A stored MLSVOL keeps the help window from opening at the start.
  void SetUp() override { store.WriteInteger("MLSVOL", 16422); }

  // Top comes before left here, while QRect takes left first: (600, 400, 50, 60) is QRect(60, 50,
  // 600, 400).
  void WriteFrame(int width, int height, int top, int left) {
    store.WriteInteger("Breite", width);
    store.WriteInteger("Höhe", height);
    store.WriteInteger("Oben", top);
    store.WriteInteger("Links", left);
  }

  platform::MemorySettingsStore store;
  testing::RecordingHelpViewer help;
};

// The questions for the devices come first, then the report of a settings store that could
// not be opened.
TEST_F(StartupWindowTest, TheDeviceQuestionsComeBeforeTheSettingsStoreFailure) {
  testing::FakeApplication app;
  testing::FakeDialogs dialogs;
  platform::simrig::SimulatedRig rig{app, testing::ImmediateRig()};
  // With two devices in each direction there is something to ask. Only In A and Out A appear in
  // the messages, so the first device of each was accepted.
  testing::DeviceListAudio audio(rig, {"In A", "In B"}, {"Out A", "Out B"});
  TForm1 window(MainWindowServices{audio, store, dialogs, app, help});
  // The argument false reports a settings store that could not be opened, which brings the third
  // message.
  window.FormCreate(false);
  std::vector<std::string> captions;
  std::vector<std::string> texts;
  for (const auto& shown : dialogs.shownMessages) {
    captions.push_back(shown.caption);
    texts.push_back(shown.text);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Using for Input:", "Use as output:", ""}));
  EXPECT_EQ(texts, (std::vector<std::string>{"In A", "Out A", "Access registry failure"}));
  // Ends the test before the third message is read if fewer came.
  ASSERT_EQ(dialogs.shownMessages.size(), 3u);
  EXPECT_EQ(dialogs.shownMessages[2].icon, platform::MessageIcon::Error);
  // The store's failure does not keep the devices from being opened.
  EXPECT_TRUE(window.Engine().RunState().DevicesOpen);
}

TEST_F(StartupWindowTest, WithNothingStoredTheTraceHasItsDesignedSize) {
  testing::WindowBench bench(store, help);
  bench.window->show();
  EXPECT_EQ(bench.window->PB2().size(), QSize(440, 212));
  EXPECT_EQ(bench.window->frameGeometry().topLeft(), QPoint(100, 100));
}

// The stored values are the frame's, borders and title bar included (the headless platform
// draws a frame of its own too).
TEST_F(StartupWindowTest, TheStoredFrameIsRestoredAndWrittenBackAsItWas) {
  WriteFrame(600, 400, 50, 60);
  {
    testing::WindowBench bench(store, help);
    bench.window->show();
    EXPECT_EQ(bench.window->frameGeometry(), QRect(60, 50, 600, 400));
    bench.Act("EXIT1").trigger();
  }
  // Had the size without borders and title bar been written, these values would have shrunk with
  // each start.
  EXPECT_EQ(store.ReadInteger("Breite"), 600);
  EXPECT_EQ(store.ReadInteger("Höhe"), 400);
  EXPECT_EQ(store.ReadInteger("Oben"), 50);
  EXPECT_EQ(store.ReadInteger("Links"), 60);
}

TEST_F(StartupWindowTest, AFrameOffEveryScreenOrOfAnAbsurdSizeOpensAtTheDefaultPlace) {
  struct FrameCase {
    const char* name;
    int width, height, top, left;
    bool restored;
  };
  // At -580 a frame 600 wide shows only 20 pixels and is refused, while at -300 half of it shows
  // and it is kept. In the INT_MAX row, left plus width no longer fits an int.
  const FrameCase cases[] = {
      {"a width of INT_MIN", INT_MIN, 400, 50, 60, false},
      {"a height of 0", 600, 0, 50, 60, false},
      {"far right of the screen", 600, 400, 50, 100000, false},
      {"far above the screen", 600, 400, -100000, 60, false},
      {"past the largest int", INT_MAX, INT_MAX, INT_MAX, INT_MAX, false},
      {"left of the screen but for its last 20 pixels", 600, 400, 50, -580, false},
      {"half off the screen", 600, 400, 50, -300, true},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFrame(c.width, c.height, c.top, c.left);
    // Each case opens a window of its own, since the frame is taken over only at the start.
    testing::WindowBench bench(store, help);
    bench.window->show();
    if (c.restored) {
      EXPECT_EQ(bench.window->frameGeometry(), QRect(c.left, c.top, c.width, c.height));
    } else {
      EXPECT_EQ(bench.window->frameGeometry().topLeft(), QPoint(100, 100));
      EXPECT_EQ(bench.window->PB2().size(), QSize(440, 212));
    }
  }
}

}  // namespace
}  // namespace quarvel::mainwindow
