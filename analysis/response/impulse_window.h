#pragma once
// Impulse windows of a left and a right half around a reference time, each half with its own
// width and shape: the gain is 1 at the reference and falls to the edge of each half.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::analysis {

enum class WindowShape { Rectangular, Hann, Hamming, BlackmanHarris, Tukey };

// "rect", "hann", "hamming", "blackman-harris", "tukey"; empty for anything else.
std::optional<WindowShape> ParseWindowShape(std::string_view name);
std::string WindowShapeName(WindowShape shape);

struct HalfWindow {
  double widthMs = 0.0;  // from the reference to the edge; > 0
  WindowShape shape = WindowShape::Rectangular;
  double tukeyRatio = 0.5;  // Tukey only: the tapered share of the half, 0 (rectangular) … 1 (Hann)
};

struct ImpulseWindow {
  HalfWindow left;
  HalfWindow right;
};

// Throws std::invalid_argument, naming the value, for a width of 0 or below (or not a
// number) and a Tukey ratio outside 0 … 1.
void CheckHalfWindow(const HalfWindow& half, std::string_view which);
void CheckImpulseWindow(const ImpulseWindow& window);

// The gain of a half at x = distance from the reference / the half's width: x = 0 is the
// reference (gain 1), x = 1 the edge; 0 beyond the edge. The shapes are the right halves of
// the symmetric windows: Hann 0.5 + 0.5·cos πx, Hamming 0.54 + 0.46·cos πx, Blackman-Harris
// 0.35875 + 0.48829·cos πx + 0.14128·cos 2πx + 0.01168·cos 3πx, Tukey flat to 1 − r and a
// Hann taper over the last r.
double HalfWindowGain(const HalfWindow& half, double x);

// The window's gains for samples 0 … n − 1 at `rate` Hz around `reference` (a sample index,
// may be fractional). Throws std::invalid_argument, naming the widths, when a half reaches
// past sample `begin` or `end` − 1 of the data it is to cut (a window wider than the data).
std::vector<double> ImpulseWindowCurve(const ImpulseWindow& window, double rate, double reference, std::size_t n,
                                       std::size_t begin, std::size_t end);

// x[t] × the window's gain, for every t; the checks of ImpulseWindowCurve with the data
// x[begin … end − 1].
void ApplyImpulseWindow(const ImpulseWindow& window, double rate, double reference, std::span<double> x,
                        std::size_t begin, std::size_t end);

}  // namespace quarvel::analysis
