/*
 * Finds an opening position for a new frequency window among those already visible. Window
 * positions and the screen's area are gathered from Qt first, then a search that depends only on
 * its arguments walks from the stored position. A free stored position is returned as it is,
 * without a check against the screen.
 */
#include "freqwindow/ui/window_placement.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "freqwindow/ui/fft_display.h"

namespace quarvel::freqwindow::ui {
namespace {

// Enough places for the windows anyone keeps open; the search ends there.
constexpr int kMostPlaces = 64;

// Corners less than 12 pixels apart on both axes count as one place, so a window nudged slightly
// still blocks it.
bool Taken(QPoint at, std::span<const QPoint> taken) {
  return std::any_of(taken.begin(), taken.end(), [at](QPoint p) {
    return std::abs(p.x() - at.x()) < kCascadeStep / 2 && std::abs(p.y() - at.y()) < kCascadeStep / 2;
  });
}

}  // namespace

QPoint CascadedPosition(QPoint stored, QSize size, std::span<const QPoint> taken, const QRect& screen) {
  QPoint at = stored;
  for (int place = 1; place < kMostPlaces && Taken(at, taken); ++place) {
    at += QPoint(kCascadeStep, kCascadeStep);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1: a window ending
    // exactly at the edge still fits.
    const bool leaves = at.x() + size.width() > screen.right() + 1 || at.y() + size.height() > screen.bottom() + 1;
    if (leaves && at != screen.topLeft()) at = screen.topLeft();
  }
  return at;
}

QPoint PlaceNewFrequencyWindow(QPoint stored, QSize size) {
  std::vector<QPoint> taken;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (dynamic_cast<TFFTDISPLAY*>(window) != nullptr && window->isVisible()) taken.push_back(window->pos());
  }
  const QScreen* screen = QGuiApplication::screenAt(stored);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // Without a screen the area is the window's own rectangle, so a step always leaves it and the
  // search returns to `stored`.
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(stored, size);
  return CascadedPosition(stored, size, taken, area);
}

}  // namespace quarvel::freqwindow::ui
