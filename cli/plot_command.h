#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

class QImage;

namespace quarvel::cli {

// `quarvel-cli plot FILE --KIND OUT.png [options]`: one picture of a file, drawn with Qt Gui on
// the offscreen platform, which this command sets itself. Each kind of picture is one option
// with its own file. Returns an exit status of exit_status.h; failures go to `err` as one line.
int RunPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// The usage of every kind, for the end of the help text.
std::string PlotUsage();

// Helpers the kinds share.
// "--name VALUE" or "--name=VALUE" pairs, each at most once and all among `known`; empty after
// reporting the first bad one.
std::optional<std::map<std::string, std::string, std::less<>>> ParsePlotOptions(
    std::span<const std::string_view> args, std::span<const std::string_view> known, std::ostream& err);
// "WxH" with both from `minimum` to 10000 pixels.
struct PlotSize {
  int width = 0;
  int height = 0;
};
std::optional<PlotSize> ParsePlotSize(std::string_view text, PlotSize minimum);
// Writes the image as PNG; false after reporting why not.
bool SavePng(const QImage& image, const std::filesystem::path& path, std::ostream& err);

}  // namespace quarvel::cli
