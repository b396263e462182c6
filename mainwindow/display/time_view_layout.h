#pragma once

namespace quarvel::mainwindow {

// The time view as the main window is designed: the main trace at 440 x 212 beside the lamp
// panel, above the separator strip and the overview. A picture of the time view drawn outside
// the window takes the same strips.
inline constexpr int kDesignedTraceWidth = 440;
inline constexpr int kDesignedTraceHeight = 212;
inline constexpr int kLampPanelWidth = 18;
inline constexpr int kSeparatorHeight = 7;
inline constexpr int kOverviewHeight = 51;

}  // namespace quarvel::mainwindow
