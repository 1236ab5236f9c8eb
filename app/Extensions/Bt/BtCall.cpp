#include "Extensions/Bt/BtCall.h"

GitResult<> btOutcome(BtResult code) {
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    return {};
}
