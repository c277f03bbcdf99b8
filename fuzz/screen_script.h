// Drives a screen model from fuzz bytes: an operation byte, then its arguments. Arguments
// reach a little past the valid ranges, so that the range errors are driven too.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <functional>
#include <string>

#include "base/failure.h"
#include "console/screen_model.h"

namespace zentab::fuzz {

// Runs the script to its end; `after` sees the model after every operation.
inline void runScreenScript(FuzzedDataProvider& input, ScreenModel& model,
                            const std::function<void(const ScreenModel&)>& after) {
  while (input.remaining_bytes() > 0) {
    int operation = input.ConsumeIntegralInRange(0, 11);
    try {
      switch (operation) {
        case 0:
          model.locate(input.ConsumeIntegralInRange(0, 26), input.ConsumeIntegralInRange(0, 82));
          break;
        case 1:
          model.setTextViewPort(input.ConsumeIntegralInRange(0, 26),
                                input.ConsumeIntegralInRange(0, 26));
          break;
        case 2:
          model.resetTextViewPort();
          break;
        case 3:
          model.clearTextViewPort();
          break;
        case 4:
          model.clearScreen();
          break;
        case 5:
          model.setColor(input.ConsumeIntegralInRange(-1, 32));
          break;
        case 6:
          model.drawBox(
              input.ConsumeIntegralInRange(-20, 660), input.ConsumeIntegralInRange(-20, 420),
              input.ConsumeIntegralInRange(-20, 660), input.ConsumeIntegralInRange(-20, 420),
              input.ConsumeIntegralInRange(-1, 8));
          break;
        case 7:
          model.writeLine(input.ConsumeRandomLengthString(200));
          break;
        default:
          model.write(input.ConsumeRandomLengthString(200));
          break;
      }
    } catch (const Failure&) {
      // Range errors are part of the contract; the model must stay whole after them.
    }
    after(model);
  }
}

}  // namespace zentab::fuzz
