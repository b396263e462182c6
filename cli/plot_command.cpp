#include "cli/plot_command.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <iostream>

#include "cli/commands.h"
#include "cli/option_table.h"
#include "cli/option_values.h"
#include "cli/plot_response_command.h"
#include "cli/plot_room_command.h"
#include "cli/plot_time_command.h"
#include "files/whole_file_write.h"

namespace quarvel::cli {
namespace {

using PlotRunner = int (*)(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

struct PlotKind {
  std::string_view option = {};        // the kind's option, which names the image
  std::string_view summary = {};       // lines split by '\n'
  PlotRunner run = nullptr;            // takes all the arguments after "plot"
  std::string (*options)() = nullptr;  // the help of its options
};

// One row per kind of picture.
constexpr PlotKind kPlotKinds[] = {
    {.option = "--time",
     .summary = "draws the time view of a time file or WAV into a PNG image, the main trace\n"
                "above the overview, without a display.",
     .run = RunTimePlot,
     .options = PlotTimeHelp},
    {.option = "--response",
     .summary = "draws the frequency window's chart of a time file or WAV into a PNG\n"
                "image, without a display.",
     .run = RunPlotResponse,
     .options = PlotResponseHelp},
    {.option = "--decay",
     .summary = "draws the energy decay (Schroeder curve) of every band and broadband in dB over\n"
                "the time after the onset, each with its T30 fit line dotted (T20's, or EDT's,\n"
                "where T30 is not measurable); --pdf prints it over the table of acoustics.",
     .run = RunDecayPlot,
     .options = PlotDecayHelp},
    {.option = "--waterfall",
     .summary = "draws the cumulative spectral decay of the analysis window [10ms]: slices, each\n"
                "starting a step after the one before, each with the same right-hand half\n"
                "window, drawn back to front.",
     .run = RunWaterfallPlot,
     .options = PlotWaterfallHelp},
};

constexpr std::size_t kSummaryColumn = 17;

// "--time OUT.png or --response OUT.png", or with `between` "|" and no file: "--time|--response".
std::string KindList(std::string_view between, std::string_view last, std::string_view file) {
  std::string list;
  for (const PlotKind& kind : kPlotKinds) {
    if (!list.empty()) list += &kind == std::end(kPlotKinds) - 1 ? last : between;
    list += std::string(kind.option) + std::string(file);
  }
  return list;
}

// Qt's notes about its environment (no XDG_RUNTIME_DIR, fonts, the offscreen platform) are not
// what the user asked the command for; only its errors are worth a line.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "quarvel-cli: " << message.toStdString() << '\n';
}

std::optional<int> Pixels(std::string_view text, int minimum, int maximum) {
  const auto value = ParseNumber<int>(text);
  if (!value || *value < minimum || *value > maximum) return std::nullopt;
  return value;
}

}  // namespace

int RunPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const PlotKind* kind = nullptr;
  for (const PlotKind& k : kPlotKinds) {
    const bool given = std::any_of(args.begin(), args.end(), [&](std::string_view arg) {
      return arg == k.option || arg.starts_with(std::string(k.option) + "=");
    });
    if (!given) continue;
    if (kind != nullptr) {
      err << "quarvel-cli: plot draws one picture at a time: " << kind->option << " or " << k.option << '\n';
      return kExitBadArguments;
    }
    kind = &k;
  }
  if (kind == nullptr) {
    err << "quarvel-cli: plot needs the kind of picture, " << KindList(", ", " or ", " OUT.png") << '\n';
    return kExitBadArguments;
  }
  // Drawing text needs the GUI application, never a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QtErrorsOnly);
  static int argc = 1;
  static char name[] = "quarvel-cli";
  static char* argv[] = {name, nullptr};
  const QGuiApplication app(argc, argv);
  return kind->run(args, out, err);
}

std::string PlotSynopsis() { return "plot FILE " + KindList("|", "|", "") + " OUT.png [options]"; }

std::string PlotHelp() {
  std::string help;
  for (const PlotKind& kind : kPlotKinds) {
    help += (help.empty() ? "" : "\n") + HangingLines("plot " + std::string(kind.option), kSummaryColumn, kind.summary) +
            kind.options();
  }
  return help;
}

std::optional<PlotSize> ParsePlotSize(std::string_view text, PlotSize minimum, int maximum) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = Pixels(text.substr(0, x), minimum.width, maximum);
  const auto height = Pixels(text.substr(x + 1), minimum.height, maximum);
  if (!width || !height) return std::nullopt;
  return PlotSize{*width, *height};
}

bool SavePng(const QImage& image, const std::filesystem::path& path, std::ostream& err) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    err << "quarvel-cli: the image could not be encoded as PNG\n";
    return false;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(png.constData());
  const std::string error = files::WriteWholeFile(path, {bytes, static_cast<std::size_t>(png.size())});
  if (!error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return false;
  }
  return true;
}

}  // namespace quarvel::cli
