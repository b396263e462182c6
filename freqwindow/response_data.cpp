/*
 * Sets up the document's creation-time arrays and its lower bin limits; SettleFirstBin must run
 * before CalibratedLowerBin, which reads the FirstBin it sets.
 */
#include "freqwindow/response_data.h"

#include <algorithm>

namespace quarvel::freqwindow {

// LinOverlay and Status are built from HalfSize, so HalfSize must stay declared before them.
TResponseData::TResponseData(std::int32_t fftSize)
    : HalfSize(fftSize / 2),
      WorkFrame(static_cast<std::size_t>(fftSize)),
      LinOverlay(static_cast<std::size_t>(HalfSize) + 1),
      SmoothOverlay(kSmoothArrayPoints),
      Status(DefaultWindowStatus(HalfSize)) {
  SmoothOverlay[kEndMarkerPoint] = dsp::TFreqPoint{kEndMarkerFrequency, 0.0, 0.0};
}

void SettleFirstBin(TResponseData& doc) {
  // With FirstBinNoCal 3 and CalFirstBin 5, a checked USE CAL gives 5, otherwise 3.
  doc.FirstBin = doc.Marks.UseCal ? std::max(doc.FirstBinNoCal, doc.CalFirstBin) : doc.FirstBinNoCal;
}

std::int32_t CalibratedLowerBin(const TResponseData& doc, std::int32_t lowerBin) {
  return doc.Marks.UseCal ? std::max(lowerBin, doc.FirstBin) : lowerBin;
}

}  // namespace quarvel::freqwindow
