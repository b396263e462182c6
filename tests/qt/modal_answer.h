#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quarvel::testing {

// Answers the next modal dialog of type T once its event loop runs: polls the active modal
// widget and hands it to `answer`. Keep the object alive until the dialog has returned.
template <typename T>
class ModalAnswer {
 public:
  explicit ModalAnswer(std::function<void(T&)> answer) : answer_(std::move(answer)) {
    QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
      if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        poll_.stop();
        answered_ = true;
        answer_(*dialog);
      }
    });
    poll_.start(5);
  }
  bool answered() const { return answered_; }

 private:
  std::function<void(T&)> answer_;
  QTimer poll_;
  bool answered_ = false;
};

}  // namespace quarvel::testing
