#pragma once

#include <functional>

#include <QDialog>

#include "mainwindow/impulse_window_setting.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace quarvel::mainwindow {

// "IMPULSE WINDOW": the shaped window of FFT and SMOOTH FFT. A tool window that shows itself
// when created and does not block the main window. OK refuses a value that is no valid one,
// naming it, and stays open with nothing changed; otherwise it stores the setting, hands it to
// `apply` and closes. Cancel leaves everything as it was. UI thread only.
class ImpulseWindowDialog : public QDialog {
 public:
  // `store` and `dialogs` must outlive the dialog.
  ImpulseWindowDialog(QWidget* owner, platform::SettingsStore& store, platform::Dialogs& dialogs,
                      std::function<void(const TImpulseWindowSetting&)> apply);

  QCheckBox& On() const { return *on_; }
  QComboBox& Reference() const { return *reference_; }
  QLineEdit& LeftMs() const { return *halves_[0].ms; }
  QComboBox& LeftShape() const { return *halves_[0].shape; }
  QLineEdit& LeftRatio() const { return *halves_[0].ratio; }
  QLineEdit& RightMs() const { return *halves_[1].ms; }
  QComboBox& RightShape() const { return *halves_[1].shape; }
  QLineEdit& RightRatio() const { return *halves_[1].ratio; }
  QCheckBox& FrequencyDependent() const { return *frequencyDependent_; }
  QLineEdit& Cycles() const { return *cycles_; }
  QPushButton& Ok() const { return *ok_; }

 private:
  struct HalfFields {
    QLineEdit* ms = nullptr;
    QComboBox* shape = nullptr;
    QLineEdit* ratio = nullptr;
  };

  TImpulseWindowEntry Entered() const;
  void OkClick();

  platform::SettingsStore& store_;
  platform::Dialogs& dialogs_;
  std::function<void(const TImpulseWindowSetting&)> apply_;
  QCheckBox* on_ = nullptr;
  QComboBox* reference_ = nullptr;
  HalfFields halves_[2];
  QCheckBox* frequencyDependent_ = nullptr;
  QLineEdit* cycles_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace quarvel::mainwindow
