/*
 * Builds an empty document; HalfSize must stay declared before LinOverlay and Status, since
 * members initialise in declaration order and both read it.
 */
#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

TResponseData::TResponseData(std::int32_t fftSize)
    : HalfSize(fftSize / 2),
      WorkFrame(static_cast<std::size_t>(fftSize)),
      LinOverlay(static_cast<std::size_t>(HalfSize) + 1),
      SmoothOverlay(kSmoothArrayPoints),
      Status(DefaultWindowStatus(HalfSize)) {
  SmoothOverlay[kEndMarkerPoint] = dsp::TFreqPoint{kEndMarkerFrequency, 0.0, 0.0};
}

}  // namespace quarvel::freqwindow
