#pragma once

namespace quarvel::mainwindow {

// The air temperature in °C for the distance readouts; process-wide, 20 until set. UI thread.
double GetTemperature();
// Stores `celsius` and recomputes the speed of sound; does not redraw.
void SetTemperature(double celsius);
// Metres per second: 331.3 + 0.6 T as of the last SetTemperature (343.3 at 20 °C).
double SpeedOfSound();

}  // namespace quarvel::mainwindow
