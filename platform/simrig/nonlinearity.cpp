#include "platform/simrig/nonlinearity.h"

namespace quarvel::platform::simrig {

double ApplyNonlinearity(const std::vector<double>& coefficients, double x) {
  double y = x;
  double power = x;
  for (const double a : coefficients) {
    power *= x;
    y += a * power;
  }
  return y;
}

}  // namespace quarvel::platform::simrig
