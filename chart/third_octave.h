#pragma once

#include <array>
#include <string_view>

#include "platform/canvas.h"

namespace quarvel::chart {

constexpr int kThirdOctaveBands = 33;  // 16 Hz … 25 kHz

// The nominal centre frequency in Hz of band 0 … 32 (16 Hz … 25 kHz); 0 for any other index.
double ThirdOctaveCentre(int index);

// The labels of bands 0 … 31; band 32 (25 kHz) has none. 31.5 Hz is labelled "32 Hz".
inline constexpr std::array<std::string_view, 32> ThirdOctaveLabels = {
    "16 Hz",  "20 Hz",  "25 Hz",  "32 Hz",  "40 Hz",  "50 Hz",   "63 Hz",    "80 Hz",
    "100 Hz", "125 Hz", "160 Hz", "200 Hz", "250 Hz", "315 Hz",  "400 Hz",   "500 Hz",
    "630 Hz", "800 Hz", "1 kHz",  "1.25 kHz", "1.6 kHz", "2 kHz", "2.5 kHz", "3.15 kHz",
    "4 kHz",  "5 kHz",  "6.3 kHz", "8 kHz",  "10 kHz", "12.5 kHz", "16 kHz",  "20 kHz"};

// The rotated font of the band labels: light Arial running upward, 12 device pixels high on
// every canvas, so it prints much smaller than it shows. Colour black; callers set their own.
const platform::Font& BandLabelFont();

}  // namespace quarvel::chart
