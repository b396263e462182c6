#pragma once

#include <span>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quarvel::freqwindow::ui {

// How far each new window stands from the one it would cover: about a title bar's height.
inline constexpr int kCascadeStep = 24;

// Where a window of `size` opens that is to open at `stored` (its frame's top left corner)
// while other windows stand at `taken`: at `stored` when no window stands there, else one
// step down and right at a time until a free place, so that no window hides the one before
// it. A window that would leave `screen` starts over at the screen's top left corner; once
// every place is taken it opens at the last one tried.
QPoint CascadedPosition(QPoint stored, QSize size, std::span<const QPoint> taken, const QRect& screen);

// CascadedPosition among the frequency windows shown now, on the screen that holds `stored`.
QPoint PlaceNewFrequencyWindow(QPoint stored, QSize size);

}  // namespace quarvel::freqwindow::ui
