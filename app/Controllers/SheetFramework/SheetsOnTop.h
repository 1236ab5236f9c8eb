#pragma once

// Some sheets open further sheets on top of themselves (the SSH key sheets' generate and passphrase
// sheets, the error window of a failed check such as a connection test). A tab shows one ordinary sheet at a
// time and queues the next until it ends, so these go on top at once, as critical sheets of the same tab, and
// the sheet below waits for their completion. Main thread.

#include <functional>
#include <memory>

#include "Models/ResultError.h"

class TarnSheetController;

// Presents sheet above below; false (with a log line) when below is on no tab.
bool presentOnTop(TarnSheetController& below, std::shared_ptr<TarnSheetController> sheet,
                  std::function<void(TarnSheetController&)> completion = {});
// Shows error in the error window above below; completion runs with it when it closes.
void showErrorOnTop(TarnSheetController& below, const ResultError& error,
                    std::function<void(TarnSheetController&)> completion = {});
