#include "freqwindow/response_data.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quarvel::freqwindow {

std::optional<TOverlayKind> OverlayKindOfFileName(std::string_view name) {
  if (name.size() < 4) return std::nullopt;
  std::string extension(name.substr(name.size() - 4));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (extension == ".QFR") return TOverlayKind::okLinear;
  if (extension == ".SMR") return TOverlayKind::okSmooth;
  return std::nullopt;
}

TResponseData::TResponseData(std::int32_t fftSize)
    : HalfSize(fftSize / 2),
      WorkFrame(static_cast<std::size_t>(fftSize)),
      LinOverlay(static_cast<std::size_t>(HalfSize) + 1),
      SmoothOverlay(kSmoothArrayPoints),
      Status(DefaultWindowStatus(HalfSize)) {
  SmoothOverlay[kEndMarkerPoint] = dsp::TFreqPoint{kEndMarkerFrequency, 0.0, 0.0};
}

}  // namespace quarvel::freqwindow
