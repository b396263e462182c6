/*
 * Holds measurement settings in file-local variables, storing whatever a setter is given without a
 * check or a lock.
 */
#include "measure/process_values.h"

namespace quarvel::measure {
namespace {

std::int16_t mlsOrder = 12;
std::uint16_t sampleRate = 44100;
std::int32_t fftSize = 4096;
std::uint32_t responseRate = 0;  // 0: the SAMPLERATE item's

}  // namespace

std::int16_t GetMlsOrder() { return mlsOrder; }
void SetMlsOrder(std::int16_t order) { mlsOrder = order; }

std::uint16_t GetSampleRate() { return sampleRate; }
void SetSampleRate(std::uint16_t rate) { sampleRate = rate; }

// Resolved at each read: with 0 stored, a later SetSampleRate(48000) gives 48000 here too, while a
// stored 96000 wins.
std::uint32_t GetResponseRate() { return responseRate != 0 ? responseRate : sampleRate; }
void SetResponseRate(std::uint32_t rate) { responseRate = rate; }

std::int32_t GetFftSize() { return fftSize; }
void SetFftSize(std::int32_t size) { fftSize = size; }

}  // namespace quarvel::measure
