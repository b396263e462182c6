/*
 * Reads float WAV files and measures in dB how far a response is from flat, or a sweep's response
 * from an MLS's. ReadWav supplies samples, rate and time origin; WireDeviation and SweepAgainstMls
 * pass the samples through Magnitudes and keep the worst difference over the bins between two
 * frequencies. Both scale by the MLS's amplitude in 16-bit units, so the level handed in must be
 * the one the measurement was made at.
 */
#include "tests/cli/sweep_spectra.h"

#include <fftw3.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>

namespace quarvel::testing {

FloatWav ReadWav(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  // The function returns a value, so a fatal ASSERT cannot be used; an empty FloatWav with rate 0
  // goes back instead.
  if (file == nullptr) return {};
  FloatWav wav;
  wav.rate = info.samplerate;
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  wav.samples.resize(static_cast<std::size_t>(info.frames));
  sf_read_double(file, wav.samples.data(), info.frames);
  SF_CUES cues{};
  EXPECT_EQ(sf_command(file, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
  wav.origin = cues.cue_points[0].sample_offset;
  // The pointer is null when there is no comment, and its text belongs to the open file, so it is
  // copied before sf_close.
  if (const char* comment = sf_get_string(file, SF_STR_COMMENT)) wav.comment = comment;
  sf_close(file);
  return wav;
}

std::vector<double> Magnitudes(const std::vector<double>& x, std::size_t from, std::size_t n) {
  std::vector<double> in(n, 0.0);
  // Samples past the end of x stay zero, and those beyond n are left out.
  for (std::size_t i = 0; i < n && from + i < x.size(); ++i) in[i] = x[from + i];
  std::vector<std::complex<double>> out(n / 2 + 1);
  // FFTW_ESTIMATE plans without touching the arrays; another planning mode could overwrite the
  // input filled above.
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in.data(), reinterpret_cast<fftw_complex*>(out.data()),
                                        FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  std::vector<double> magnitude(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) magnitude[k] = std::abs(out[k]);
  return magnitude;
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

double WireDeviation(const FloatWav& wav, double levelDb, double fromHz, double toHz) {
  // All of the response: its band's edges ring on both sides of the peak.
  const std::size_t n = std::bit_ceil(wav.samples.size());
  const std::vector<double> m = Magnitudes(wav.samples, 0, n);
  // At -6 dB this is 32767 · 0.50119 = 16422.4.
  const double unit = 32767.0 * std::pow(10.0, levelDb / 20.0);
  double worst = 0.0;
  for (std::size_t k = 1; k < m.size(); ++k) {
    const double hz = static_cast<double>(k) * wav.rate / static_cast<double>(n);
    if (hz >= fromHz && hz <= toHz) worst = std::max(worst, std::abs(Db(m[k] / unit)));
  }
  return worst;
}

Disagreement SweepAgainstMls(const FloatWav& mls, const FloatWav& sweep, double levelDb, double fromHz, double toHz) {
  const std::size_t n = mls.samples.size();
  std::vector<double> circular(n, 0.0);
  // Moves the origin to index 0 and folds the rest into one period. With origin 100 and n = 65536,
  // sample 100 goes to 0 and sample 99 to 65535. Taking origin % n first keeps the unsigned
  // difference from wrapping.
  for (std::size_t i = 0; i < sweep.samples.size(); ++i) circular[(i + n - sweep.origin % n) % n] += sweep.samples[i];
  const std::vector<double> ma = Magnitudes(mls.samples, 0, n);
  const std::vector<double> mb = Magnitudes(circular, 0, n);
  const double unit = 32767.0 * std::pow(10.0, levelDb / 20.0);
  // Brings the sweep to the MLS's rounded amplitude: 16422 / 16422.4 at -6 dB.
  const double sweepScale = std::round(unit) / unit;
  Disagreement d;
  for (std::size_t k = 1; k < ma.size(); ++k) {
    const double hz = static_cast<double>(k) * mls.rate / static_cast<double>(n);
    if (hz < fromHz || hz > toHz) continue;
    const double difference = std::abs(Db(ma[k] / (mb[k] * sweepScale)));
    d.all = std::max(d.all, difference);
    if (Db(mb[k] / std::round(unit)) >= -30.0) d.aboveMinus30Db = std::max(d.aboveMinus30Db, difference);
  }
  return d;
}

}  // namespace quarvel::testing
