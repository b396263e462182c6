#include "platform/qt/image_box.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace quarvel::platform::qt {
namespace {

// A readout set during a drawing can widen the window and so resize the box mid-drawing.
TEST(ImageBox, AResizeDuringADrawingDrawsAgainAfterItAtTheNewSize) {
  ImageBox box;
  box.resize(100, 50);
  box.show();  // a visible box is resized at once, as in the window
  int depth = 0;
  int deepest = 0;
  int drawings = 0;
  box.SetDrawHandler([&](QImage& image) {
    ++depth;
    deepest = std::max(deepest, depth);
    ++drawings;
    QPainter painter(&image);
    EXPECT_TRUE(painter.isActive());
    painter.fillRect(image.rect(), Qt::red);
    if (drawings == 1) box.resize(140, 50);
    --depth;
  });
  box.Redraw();
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(drawings, 2);
  EXPECT_EQ(box.Picture().size(), QSize(140, 50));
  EXPECT_EQ(box.Picture().pixelColor(139, 49), QColor(Qt::red));
}

// A box whose owner draws the picture asks the owner on a resize, and keeps what it was shown.
TEST(ImageBox, AResizeHandlerTakesThePlaceOfTheRedraw) {
  ImageBox box;
  int drawings = 0;
  int resizes = 0;
  box.SetDrawHandler([&](QImage& /*image*/) { ++drawings; });
  box.OnResized([&] { ++resizes; });
  QImage shown(30, 20, QImage::Format_RGB32);
  shown.fill(Qt::green);
  box.Show(shown);
  shown.fill(Qt::blue);
  box.resize(60, 40);
  box.show();
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(drawings, 0);
  EXPECT_EQ(box.Picture().pixelColor(0, 0), QColor(Qt::green)) << "a copy, not the owner's bitmap";
}

}  // namespace
}  // namespace quarvel::platform::qt
