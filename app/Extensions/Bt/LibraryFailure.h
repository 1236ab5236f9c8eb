#pragma once

// What the door hands up of a failed library call when the caller words or logs the failure itself. No
// library type: the callers above the door see only the application's values.

#include <QString>

#include "Models/GitResult.h"
#include "Models/ResultError.h"

// A failed read as the library reported it: its own text (empty for the codes that carry none, such as a
// missing file), and the failure in the door's words (for such a code the failure the code gives; else the
// damaged-repository or unexpected-error message of the text). Nothing of it was logged.
struct LibraryFailure {
    ResultError error;
    QString text;
};

// A write through the library: its outcome (a failure logged with the library's text) and the library's
// result code, 0 on success, which the caller's own log names.
struct LibraryWrite {
    GitResult<> outcome;
    int code = 0;
};
