#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

class QMenu;

namespace quarvel::freqwindow::ui {

// The paint box PBFFT: it shows the last picture copied to it. The window draws into its own
// off-screen bitmap and copies the whole bitmap here in one step, so the box never shows a
// half-drawn chart; a resize asks the window for a new drawing at once.
class ChartBox : public QWidget {
 public:
  // Left button down or up at a pixel column.
  using ButtonHandler = std::function<void(int x)>;

  explicit ChartBox(QWidget* parent = nullptr);

  void OnResized(std::function<void()> handler) { resized_ = std::move(handler); }
  void OnLeftDown(ButtonHandler handler) { leftDown_ = std::move(handler); }
  void OnLeftUp(ButtonHandler handler) { leftUp_ = std::move(handler); }
  // The menu a right click opens; not owned.
  void SetPopupMenu(QMenu* menu) { popup_ = menu; }

  // Copies `bitmap` as the box's picture and schedules its display.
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
  std::function<void()> resized_;
  ButtonHandler leftDown_;
  ButtonHandler leftUp_;
  QMenu* popup_ = nullptr;
};

}  // namespace quarvel::freqwindow::ui
