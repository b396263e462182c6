#pragma once

#include "common/fatal.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::testing {

// While alive, the program's fatal path shows its box on `dialogs` and records the
// termination on `app` instead of ending the test process.
class FatalCapture {
 public:
  FatalCapture();
  ~FatalCapture();
  FatalCapture(const FatalCapture&) = delete;
  FatalCapture& operator=(const FatalCapture&) = delete;

  FakeDialogs dialogs;
  FakeApplication app;

 private:
  common::FatalHandler previous_;
};

}  // namespace quarvel::testing
