#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

class QMenu;

namespace quarvel::mainwindow {

// A paint box with its own backing image: the logic draws into the image synchronously when it
// asks for a redraw (so the side effects of a drawing happen at once), and the widget shows the
// image at its next paint. A resize draws anew at the new size.
class PaintBox : public QWidget {
 public:
  using DrawHandler = std::function<void(QImage& image)>;
  // A press with the button and the position in the box's pixels.
  using MouseHandler = std::function<void(Qt::MouseButton button, int x, int y)>;

  explicit PaintBox(QWidget* parent = nullptr);

  void SetDrawHandler(DrawHandler handler) { draw_ = std::move(handler); }
  void SetMouseHandler(MouseHandler handler) { mouse_ = std::move(handler); }
  // The menu a right click opens; not owned.
  void SetPopupMenu(QMenu* menu) { popup_ = menu; }

  // Draws into the backing image now and schedules its display.
  void Redraw();
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QImage image_;
  DrawHandler draw_;
  MouseHandler mouse_;
  QMenu* popup_ = nullptr;
  bool drawing_ = false;
  bool drawAgain_ = false;
};

}  // namespace quarvel::mainwindow
