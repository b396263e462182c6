#pragma once
// Octave and third-octave bands of base ten (G = 10^(3/10)), their filters' magnitude, and the
// class 1 acceptance limits those filters are held to.
#include <optional>
#include <vector>

namespace quarvel::analysis {

enum class BandSpacing { Octave, Third };

struct Band {
  double nominal_hz;  // the name of the band, e.g. 31.5 or 1000
  double centre_hz;   // the exact mid-band frequency, 1000·G^(x/b)
  double lower_hz;    // band edges, centre·G^(∓1/(2b))
  double upper_hz;
};

// Octave bands 31.5 Hz … 16 kHz or third-octave bands 25 Hz … 20 kHz, those whose upper edge
// lies below rate/2, low to high.
std::vector<Band> BandsBelowNyquist(BandSpacing spacing, double rate_hz);

// Bands per octave: 1 or 3.
int BandsPerOctave(BandSpacing spacing);

// The magnitude of the band's filter: a Butterworth band-pass of order 3 whose attenuation at
// the band edges is 3 dB (applied with zero phase, so the magnitude is all of it).
class BandGain {
 public:
  explicit BandGain(const Band& band);
  double operator()(double f_hz) const;
  // The frequencies outside which the gain is below −100 dB.
  double LowestHz() const;
  double HighestHz() const;

 private:
  double centre_hz_;
  double per_centre_;
  double per_edge_;  // 1 / (Ω − 1/Ω) at the upper edge
};

// The class 1 acceptance limits on relative attenuation (dB, positive = attenuated) at f, from
// the normalised-frequency breakpoints of IEC 61260-1:2014, mapped onto the band's width; empty
// between breakpoints. `maximum` absent means no upper limit.
struct AttenuationLimits {
  double f_hz;
  double minimum_db;
  std::optional<double> maximum_db;
};
std::vector<AttenuationLimits> ClassOneLimits(const Band& band, BandSpacing spacing);

}  // namespace quarvel::analysis
