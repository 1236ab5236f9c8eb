#pragma once

// A library cancellation token that a job's monitor triggers: while it lives, canceling the monitor
// cancels the token; a cancel that came before it existed is passed on at once. The monitor holds no
// cancel action once the token is gone. Without a monitor the token is never canceled.

#include "Extensions/Bt/BtRecord.h"
#include "Jobs/JobMonitor.h"
#include "bt.h"

class MonitorCancellationToken {
public:
    explicit MonitorCancellationToken(JobMonitor& monitor)
        : MonitorCancellationToken(&monitor) {}
    explicit MonitorCancellationToken(JobMonitor* monitor)
        : monitor_(monitor)
        , token_(bt_cancellation_token_new()) {
        if (!monitor_)
            return;
        monitor_->setCancelationAction([this] { bt_cancellation_token_cancel(token_.get()); });
        if (monitor_->state() == JobMonitorState::canceled)
            bt_cancellation_token_cancel(token_.get());
    }
    ~MonitorCancellationToken() {
        if (monitor_)
            monitor_->setCancelationAction({});
    }
    MonitorCancellationToken(const MonitorCancellationToken&) = delete;
    MonitorCancellationToken& operator=(const MonitorCancellationToken&) = delete;

    const BtCancellationToken* token() const { return token_.get(); }

private:
    JobMonitor* monitor_;
    OwnedBtCancellationToken token_;
};
