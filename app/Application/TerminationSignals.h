#pragma once

// Turns SIGTERM (the desktop's logout), SIGINT and SIGHUP into a call on the main event loop, so that the
// application ends as when its last window closes: the session is saved first. The signal handler only
// writes a byte to a socket pair; everything else runs on the main thread. One instance per process.

#include <functional>

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals() override;

private:
    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
