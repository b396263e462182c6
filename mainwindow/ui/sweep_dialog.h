#pragma once

#include <functional>

#include <QDialog>

#include "mainwindow/sweep_settings.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace quarvel::mainwindow {

// "SWEEP SETUP": length, range, level, averages and rate of "SWEEP". A tool window that shows
// itself when created and does not block the main window. The rate is the SAMPLERATE item's,
// which `sampleRate` gives, or one of kSweepRates that `offered` says the device records. OK
// refuses settings that cannot be measured at the chosen rate, with the reason, and stays
// open; otherwise it stores them and closes. Cancel leaves them as they were. UI thread only.
class SweepDialog : public QDialog {
 public:
  // `store` and `dialogs` must outlive the dialog.
  SweepDialog(QWidget* owner, platform::SettingsStore& store, platform::Dialogs& dialogs,
              std::function<std::uint32_t()> sampleRate, const std::function<bool(std::uint32_t)>& offered);

  QDoubleSpinBox& Length() const { return *length_; }
  QDoubleSpinBox& From() const { return *from_; }
  QDoubleSpinBox& To() const { return *to_; }
  QDoubleSpinBox& Level() const { return *level_; }
  QSpinBox& Averages() const { return *averages_; }
  // Each entry's data is its rate in Hz, 0 for the SAMPLERATE item's.
  QComboBox& Rate() const { return *rate_; }
  QPushButton& Ok() const { return *ok_; }

 private:
  SweepSettings Entered() const;
  void OkClick();

  platform::SettingsStore& store_;
  platform::Dialogs& dialogs_;
  std::function<std::uint32_t()> sampleRate_;
  QDoubleSpinBox* length_ = nullptr;
  QDoubleSpinBox* from_ = nullptr;
  QDoubleSpinBox* to_ = nullptr;
  QDoubleSpinBox* level_ = nullptr;
  QSpinBox* averages_ = nullptr;
  QComboBox* rate_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace quarvel::mainwindow
