#pragma once

// A library cancellation token that a job's monitor triggers: while it lives, canceling the monitor
// cancels the token; a cancel that came before it existed is passed on at once. The monitor holds no
// cancel action once the token is gone.

#include "Jobs/JobMonitor.h"
#include "bt.h"

class MonitorCancellationToken {
public:
    explicit MonitorCancellationToken(JobMonitor& monitor)
        : monitor_(monitor)
        , token_(bt_cancellation_token_new()) {
        monitor_.setCancelationAction([this] { bt_cancellation_token_cancel(&token_); });
        if (monitor_.state() == JobMonitorState::canceled)
            bt_cancellation_token_cancel(&token_);
    }
    ~MonitorCancellationToken() {
        monitor_.setCancelationAction({});
        bt_cancellation_token_free(&token_);
    }
    MonitorCancellationToken(const MonitorCancellationToken&) = delete;
    MonitorCancellationToken& operator=(const MonitorCancellationToken&) = delete;

    const BtCancellationToken* token() const { return &token_; }

private:
    JobMonitor& monitor_;
    BtCancellationToken token_;
};
