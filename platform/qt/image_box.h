#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

class QMenu;

namespace quarvel::platform::qt {

// A paint box that shows one picture drawn off screen, so that it never shows a half-drawn one.
// The picture is drawn either by the draw handler into the box's own image, synchronously when
// the logic asks for a redraw (so the side effects of a drawing happen at once), or by the owner
// into a bitmap of its own that Show copies whole. A resize draws anew at the new size through
// the draw handler, or asks the owner to through the resize handler.
class ImageBox : public QWidget {
 public:
  using DrawHandler = std::function<void(QImage& image)>;
  // A press or release with the button and the position in the box's pixels.
  using MouseHandler = std::function<void(Qt::MouseButton button, int x, int y)>;

  explicit ImageBox(QWidget* parent = nullptr);

  void SetDrawHandler(DrawHandler handler) { draw_ = std::move(handler); }
  // Called on a resize instead of Redraw.
  void OnResized(std::function<void()> handler) { resized_ = std::move(handler); }
  void OnPress(MouseHandler handler) { press_ = std::move(handler); }
  void OnRelease(MouseHandler handler) { release_ = std::move(handler); }
  // The menu a right click opens; not owned.
  void SetPopupMenu(QMenu* menu) { popup_ = menu; }

  // Draws into the picture now, at the box's size, and schedules its display. Without a draw
  // handler the picture is black.
  void Redraw();
  // Copies `bitmap` as the picture and schedules its display.
  void Show(const QImage& bitmap);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QImage picture_;
  DrawHandler draw_;
  std::function<void()> resized_;
  MouseHandler press_;
  MouseHandler release_;
  QMenu* popup_ = nullptr;
  bool drawing_ = false;
  bool drawAgain_ = false;
};

}  // namespace quarvel::platform::qt
