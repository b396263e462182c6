#pragma once

namespace quarvel::mainwindow {

// The strips below the time view's main trace, as the main window lays them out and a
// picture of the view repeats them: the separator, then the overview.
constexpr int kSeparatorHeight = 7;
constexpr int kOverviewHeight = 51;

}  // namespace quarvel::mainwindow
