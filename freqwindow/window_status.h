#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/color.h"

namespace quarvel::freqwindow {

// The frequency window's status record, kept as the 400-byte binary value "STATUS". The
// stored form is little-endian without padding; every field has a fixed offset:
//   0 printout colours (10 × 32 bits)   40 display colours (10 × 32 bits)
//  80 reserved name (length byte + 150) 231 overlay file name (length byte + 150)
// 382 USE CAL   383 SHOW OVERLAY   384 INVERT OVERLAY   385 reserved   386 PHASE RESPONSE
// 387 pad   388 LowerBin   390 UpperBin   392 left   394 top   396 width   398 height (16 bits each)
struct TWindowStatus {
  static constexpr std::size_t kNameChars = 150;
  // A name slot: the length byte and its 150 character bytes, kept whole so that bytes past
  // the length survive a read and a write unchanged.
  using NameSlot = std::array<std::uint8_t, 1 + kNameChars>;

  common::TDisplayColors PrintoutColors{};
  common::TDisplayColors DisplayColors{};
  NameSlot ReservedName{};
  NameSlot OverlayName{};
  bool UseCal = false;
  bool ShowOverlay = false;
  bool InvertOverlay = false;
  std::uint8_t Reserved385 = 1;
  bool PhaseResponse = false;
  std::uint8_t Pad387 = 0;
  std::uint16_t LowerBin = 1;
  std::uint16_t UpperBin = 0;
  std::uint16_t Left = 50;
  std::uint16_t Top = 50;
  std::uint16_t Width = 492;
  std::uint16_t Height = 319;
};

constexpr std::size_t kWindowStatusBytes = 400;

// The record of a window without a stored "STATUS": both names "nix", upper index halfSize,
// 492 × 319 at (50, 50), offset 385 = 1, everything else 0.
TWindowStatus DefaultWindowStatus(std::int32_t halfSize);

// The 400 bytes of the stored form.
std::array<std::uint8_t, kWindowStatusBytes> EncodeWindowStatus(const TWindowStatus& status);
// Empty unless `bytes` holds exactly 400 bytes. A flag byte other than 0 reads as checked.
std::optional<TWindowStatus> DecodeWindowStatus(std::span<const std::uint8_t> bytes);

// The size a window opens at: the stored width and height, or the record's defaults when
// either lies below the usable minimum or beyond the desktop (the box around the screens'
// available areas, in pixels), so that a stored size can neither hide the window's contents
// nor claim memory for a picture no screen shows.
struct TWindowSize {
  int width = 0;
  int height = 0;
};
// A window smaller cannot show its menu bar, a chart and the status bar together.
constexpr TWindowSize kMinWindowSize{200, 120};
TWindowSize UsableWindowSize(const TWindowStatus& status, TWindowSize desktop);

// The name a slot holds: its length byte (at most 150) of bytes.
std::string NameOf(const TWindowStatus::NameSlot& slot);
// Stores `name` (UTF-8) cut to at most 150 bytes, and never inside a character; bytes past it
// keep their values.
void SetName(TWindowStatus::NameSlot& slot, const std::string& name);
// A stored name of 4 characters or fewer means that no overlay is to be loaded.
bool NamesOverlayFile(const TWindowStatus::NameSlot& slot);

}  // namespace quarvel::freqwindow
