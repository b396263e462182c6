#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_read.h"

namespace quarvel::files {

// The magnitude a level of 0 dB stands for in the text formats (calibration and response):
// 16-bit full scale, the unit of the impulse response's samples. So that a text calibration
// divides like a stored one, which holds magnitudes of a measured response in those units.
inline constexpr double kTextFullScale = 32768.0;

// One point of a text calibration: frequency in Hz (> 0), level in dB, phase in degrees.
struct TCalibrationPoint {
  double frequency = 0.0;
  double levelDb = 0.0;
  double phaseDegrees = 0.0;  // unwrapped: no step of more than 180° between neighbours; 0 without a phase column
};

struct TSensitivity {
  double value = 0.0;
  std::string unit;  // as written after the number, e.g. "dB"; may be empty
};

// A microphone or sound-card calibration as makers ship it: frequencies rising, two points at least.
struct TTextCalibration {
  std::vector<TCalibrationPoint> points;
  bool hasPhase = false;
  std::optional<TSensitivity> sensitivity;  // reported to the user, never applied to the curve
};

// Parses the text, its lines as TextLines gives them: blank lines; comment lines starting
// with *, #, ; or "; a sensitivity line ("Sens Factor =-1.23dB", "Sensitivity -37 dB", quoted
// or as a comment); every other line two or three numbers (frequency, dB, phase in degrees)
// separated by runs of spaces, tabs, commas or semicolons, with '.' as the decimal point, levels
// within ±1000 dB and phases within ±10^6 degrees. A comma between two digits is a decimal
// comma where blanks, tabs or semicolons alone part the values ("20\t-1,5"); a line that could
// be read both ways is refused. Either every data line has a phase or none has. A refusal
// names `name`, the line and why.
FileRead<TTextCalibration> ParseTextCalibration(std::span<const std::uint8_t> bytes, const std::string& name);

// The level and phase at `frequency` (Hz): linear in dB and in unwrapped phase over log
// frequency between the points, held at the first or last point's values beyond the ends
// (and for frequencies of 0 or less).
TCalibrationPoint InterpolateCalibration(const TTextCalibration& calibration, double frequency);

enum class CalibrationFileKind { Text, Binary };

// Tells a calibration file's form from its content, whatever its extension (".cal" is both):
// binary when it is empty or holds a zero byte. Every stored file does (record 1 holds N, a power of two,
// whose double has six zero bytes; record 0 of a smooth file is 0), even cut short, so its
// own reader reports it; text never does.
CalibrationFileKind DetectCalibrationKind(std::span<const std::uint8_t> bytes);

}  // namespace quarvel::files
