// The scripted dialogs for tests, with a check at the end of the test: a box
// that came unexpected fails the test even when the code under test caught
// the exception, and so does a queued answer that was never asked for.
#pragma once

#include <gtest/gtest.h>

#include "platform/scripted_dialogs.h"

namespace qvt::testing {

class TestDialogs : public ScriptedDialogs {
 public:
  ~TestDialogs() override {
    for (const auto& p : unexpected()) ADD_FAILURE() << p;
    if (unusedAnswers() != 0) ADD_FAILURE() << unusedAnswers() << " scripted dialog answer(s) never asked for";
  }
};

}  // namespace qvt::testing
