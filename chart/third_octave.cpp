/*
 * Supplies the band centres and the label font of the third-octave grid.
 */
#include "chart/third_octave.h"

namespace quarvel::chart {

namespace {

constexpr std::array<double, kThirdOctaveBands> kCentres = {
    16,   20,   25,   31.5, 40,   50,   63,   80,    100,   125,   160,   200,   250,   315,   400,   500,  630,
    800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000, 25000};

}  // namespace

double ThirdOctaveCentre(int index) {
  // Checked while still signed, since −1 cast to an unsigned index would become huge.
  if (index < 0 || index >= kThirdOctaveBands) return 0.0;
  return kCentres[static_cast<std::size_t>(index)];
}

// Built on the first call and kept until the program ends, so the reference stays valid.
const platform::Font& BandLabelFont() {
  static const platform::Font font{
      .name = "ARIAL", .size = 12, .sizeInPixels = true, .color = common::kBlack, .escapement = 900, .weight = 300};
  return font;
}

}  // namespace quarvel::chart
