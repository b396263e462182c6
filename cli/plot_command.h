#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

class QImage;

namespace quarvel::cli {

// `quarvel-cli plot FILE --KIND OUT.png [options]`: one picture of a file, drawn with Qt Gui on
// the offscreen platform, which this command sets itself. Each kind of picture is one option
// with its own file and one row of the kinds' table. Returns an exit status of exit_status.h;
// failures go to `err` as one line.
int RunPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// "plot FILE --time|--response OUT.png [options]"
std::string PlotSynopsis();
// Every kind with its options.
std::string PlotHelp();

// Helpers the kinds share.
// "WxH" with both from `minimum` to `maximum` pixels.
struct PlotSize {
  int width = 0;
  int height = 0;
};
constexpr int kMaxPlotPixels = 10000;
std::optional<PlotSize> ParsePlotSize(std::string_view text, PlotSize minimum, int maximum = kMaxPlotPixels);
// Writes the image as PNG; false after reporting why not.
bool SavePng(const QImage& image, const std::filesystem::path& path, std::ostream& err);

}  // namespace quarvel::cli
