#pragma once

#include <functional>

#include <QDialog>

#include "mainwindow/sweep_settings.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"

class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace quarvel::mainwindow {

// "SWEEP SETUP": length, range, level and averages of "SWEEP". A tool window that shows itself
// when created and does not block the main window. OK refuses settings that cannot be measured
// at the rate `sampleRate` gives, with the reason, and stays open; otherwise it stores them
// and closes. Cancel leaves them as they were. UI thread only.
class SweepDialog : public QDialog {
 public:
  // `store` and `dialogs` must outlive the dialog.
  SweepDialog(QWidget* owner, platform::SettingsStore& store, platform::Dialogs& dialogs,
              std::function<std::uint32_t()> sampleRate);

  QDoubleSpinBox& Length() const { return *length_; }
  QDoubleSpinBox& From() const { return *from_; }
  QDoubleSpinBox& To() const { return *to_; }
  QDoubleSpinBox& Level() const { return *level_; }
  QSpinBox& Averages() const { return *averages_; }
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
  QPushButton* ok_ = nullptr;
};

}  // namespace quarvel::mainwindow
