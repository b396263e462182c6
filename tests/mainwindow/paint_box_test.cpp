#include "mainwindow/ui/paint_box.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "tests/mainwindow/qt_app.h"

namespace quarvel::mainwindow {
namespace {

// A readout set during a drawing can widen the window and so resize the box mid-drawing.
TEST(PaintBox, AResizeDuringADrawingDrawsAgainAfterItAtTheNewSize) {
  testing::QtApp();
  PaintBox box;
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
  EXPECT_EQ(box.image().size(), QSize(140, 50));
  EXPECT_EQ(box.image().pixelColor(139, 49), QColor(Qt::red));
}

}  // namespace
}  // namespace quarvel::mainwindow
