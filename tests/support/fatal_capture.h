#pragma once

#include "common/fatal.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::testing {

// While alive, the boxes of common::ReportNotice and ReportFatal show on `dialogs`, and a
// fatal one's termination is recorded on `app` instead of ending the test process.
class FatalCapture {
 public:
  FatalCapture();
  ~FatalCapture();
  FatalCapture(const FatalCapture&) = delete;
  FatalCapture& operator=(const FatalCapture&) = delete;

  FakeDialogs dialogs;
  FakeApplication app;

 private:
  common::MessageHandler previous_;
};

}  // namespace quarvel::testing
