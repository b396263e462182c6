/*
 * Carries the sweep settings between the store and the sweep planner. Reading takes numbers
 * largely as stored; the averages are checked only when PlanSweepSettings turns the settings into
 * a plan, and the remaining values go on to PlanSweep. SweepBoxText prepares the reasons for
 * display.
 */
#include "mainwindow/sweep_settings.h"

#include <cctype>
#include <string>

namespace quarvel::mainwindow {
namespace {

constexpr const char* kSeconds = "SWEEPLENGTH";
constexpr const char* kFrom = "SWEEPFROM";
constexpr const char* kTo = "SWEEPTO";
constexpr const char* kLevel = "SWEEPLEVEL";
constexpr const char* kAverages = "SWEEPAVERAGES";
constexpr const char* kRate = "SWEEPRATE";

}  // namespace

SweepSettings ReadSweepSettings(const platform::SettingsStore& store) {
  SweepSettings settings;
  settings.seconds = store.ReadFloat(kSeconds).value_or(settings.seconds);
  settings.fromHz = store.ReadFloat(kFrom).value_or(settings.fromHz);
  settings.toHz = store.ReadFloat(kTo).value_or(settings.toHz);
  settings.levelDb = store.ReadFloat(kLevel).value_or(settings.levelDb);
  settings.averages = store.ReadInteger(kAverages).value_or(settings.averages);
  const std::int32_t rate = store.ReadInteger(kRate).value_or(0);
  // A stored 0 or negative rate keeps the default 0, the item's rate; a negative one would turn
  // into a huge unsigned number.
  if (rate > 0) settings.rateHz = static_cast<std::uint32_t>(rate);
  return settings;
}

void WriteSweepSettings(platform::SettingsStore& store, const SweepSettings& settings) {
  store.WriteFloat(kSeconds, settings.seconds);
  store.WriteFloat(kFrom, settings.fromHz);
  store.WriteFloat(kTo, settings.toHz);
  store.WriteFloat(kLevel, settings.levelDb);
  store.WriteInteger(kAverages, settings.averages);
  store.WriteInteger(kRate, static_cast<std::int32_t>(settings.rateHz));
}

analysis::sweep::SweepRequest SweepRequestFor(const SweepSettings& settings, std::uint32_t sampleRate) {
  analysis::sweep::SweepRequest request;
  request.sampleRate = sampleRate;
  request.seconds = settings.seconds;
  request.startHz = settings.fromHz;
  // With 0 or less, endHz keeps the value a fresh request has.
  if (settings.toHz > 0.0) request.endHz = settings.toHz;
  request.levelDb = settings.levelDb;
  return request;
}

analysis::sweep::PlannedSweep PlanSweepSettings(const SweepSettings& settings, std::uint32_t sampleRate) {
  // Checked here because the request carries no averages: 32 passes, 33 is refused.
  if (settings.averages < 1 || settings.averages > kMaxSweepAverages) {
    return {.plan = std::nullopt,
            .error = "a sweep is averaged 1 to " + std::to_string(kMaxSweepAverages) + " times, not " +
                     std::to_string(settings.averages)};
  }
  return analysis::sweep::PlanSweep(SweepRequestFor(settings, sampleRate));
}

std::string SweepBoxText(std::string_view sentence) {
  std::string text(sentence);
  // The cast keeps bytes above 127 from reaching toupper as negative values, which it does not
  // allow. "no signal" becomes "No signal."; an empty text stays empty.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

}  // namespace quarvel::mainwindow
