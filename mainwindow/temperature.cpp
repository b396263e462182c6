/*
 * Keeps the temperature and the speed of sound in step: setting 25 °C makes SpeedOfSound return
 * 346.3 m/s.
 */
#include "mainwindow/temperature.h"

namespace quarvel::mainwindow {
namespace {

double temperature = 20.0;
double speedOfSound = 343.3;

}  // namespace

double GetTemperature() { return temperature; }

void SetTemperature(double celsius) {
  temperature = celsius;
  speedOfSound = static_cast<double>(0.6L * celsius + 331.3L);
}

double SpeedOfSound() { return speedOfSound; }

}  // namespace quarvel::mainwindow
