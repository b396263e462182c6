/*
 * Finds which one kind of picture the arguments ask for, starts Qt without a display and passes
 * the full argument list to that kind's runner. The functions after it parse options and sizes and
 * write the PNG. Bad input comes back as an exit status, an empty optional or false, with the
 * message on the error stream except from ParsePlotSize, whose caller has to report it.
 */
#include "cli/plot_command.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <iostream>

#include "cli/commands.h"
#include "cli/plot_response_command.h"
#include "cli/plot_room_command.h"
#include "cli/plot_time_command.h"
#include "files/whole_file_write.h"

namespace quarvel::cli {
namespace {

using PlotRunner = int (*)(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

struct PlotKind {
  std::string_view option;
  PlotRunner run;
  std::string (*usage)();
};

// One row per kind of picture.
constexpr PlotKind kPlotKinds[] = {
    {"--time", RunTimePlot, PlotTimeUsage},
    {"--response", RunPlotResponse, PlotResponseUsage},
    {"--decay", RunDecayPlot, PlotDecayUsage},
    {"--waterfall", RunWaterfallPlot, PlotWaterfallUsage},
};

constexpr int kMaxPlotPixels = 10000;

// Qt's notes about its environment (no XDG_RUNTIME_DIR, fonts, the offscreen platform) are not
// what the user asked the command for; only its errors are worth a line.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Qt calls this as a plain function with no context of the caller's, so it writes to std::cerr
  // and not to the err stream given to RunPlot.
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "quarvel-cli: " << message.toStdString() << '\n';
}

std::optional<int> Pixels(std::string_view text, int minimum) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "800px" stops early and is refused, as are an empty text and
  // an overflow. Both limits are themselves allowed.
  if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > kMaxPlotPixels) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int RunPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const PlotKind* kind = nullptr;
  for (const PlotKind& k : kPlotKinds) {
    const bool given = std::any_of(args.begin(), args.end(), [&](std::string_view arg) {
      // The '=' belongs to the comparison, so a longer option name that merely starts the same
      // does not match.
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
    err << "quarvel-cli: plot needs the kind of picture, --time, --response, --decay or --waterfall OUT.png\n";
    return kExitBadArguments;
  }
  // Drawing text needs the GUI application, never a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Set, like the platform variable above, before the application is constructed, since its
  // start-up already reads the one and may report through the other.
  qInstallMessageHandler(QtErrorsOnly);
  // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static,
  // and the name is a writable array instead of a literal.
  static int argc = 1;
  static char name[] = "quarvel-cli";
  static char* argv[] = {name, nullptr};
  const QGuiApplication app(argc, argv);
  return kind->run(args, out, err);
}

std::string PlotUsage() {
  std::string usage;
  for (const PlotKind& kind : kPlotKinds) usage += kind.usage();
  return usage;
}

std::optional<std::map<std::string, std::string, std::less<>>> ParsePlotOptions(
    std::span<const std::string_view> args, std::span<const std::string_view> known, std::ostream& err) {
  std::map<std::string, std::string, std::less<>> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    const auto eq = arg.find('=');
    const bool inlineValue = arg.starts_with("--") && eq != std::string_view::npos;
    if (inlineValue) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    if (std::find(known.begin(), known.end(), arg) == known.end()) {
      err << "quarvel-cli: unknown option \"" << arg << "\" for plot; see quarvel-cli --help\n";
      return std::nullopt;
    }
    if (!inlineValue) {
      if (i + 1 == args.size()) {
        err << "quarvel-cli: " << arg << " needs a value\n";
        return std::nullopt;
      }
      value = args[++i];
    }
    // emplace leaves the first value in place and reports false when the name is already there.
    if (!given.emplace(std::string(arg), std::string(value)).second) {
      err << "quarvel-cli: " << arg << " is given twice\n";
      return std::nullopt;
    }
  }
  return given;
}

// "800x600" splits at index 3 into 800 and 600, each tested against its own minimum. In
// "800x600x2" the second part is "600x2", which Pixels refuses.
std::optional<PlotSize> ParsePlotSize(std::string_view text, PlotSize minimum) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = Pixels(text.substr(0, x), minimum.width);
  const auto height = Pixels(text.substr(x + 1), minimum.height);
  if (!width || !height) return std::nullopt;
  return PlotSize{*width, *height};
}

bool SavePng(const QImage& image, const std::filesystem::path& path, std::ostream& err) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Encoding goes to memory first, so an image that cannot be encoded leaves the file at path
  // untouched.
  if (!image.save(&buffer, "PNG")) {
    err << "quarvel-cli: the image could not be encoded as PNG\n";
    return false;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(png.constData());
  // An empty string means the write succeeded; otherwise it is the text to show. The bytes are a
  // view into png, which has to stay unchanged during the call.
  const std::string error = files::WriteWholeFile(path, {bytes, static_cast<std::size_t>(png.size())});
  if (!error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return false;
  }
  return true;
}

}  // namespace quarvel::cli
