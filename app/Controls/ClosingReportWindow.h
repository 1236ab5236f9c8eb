#pragma once

// The base of the application's own top-level windows (other than the tab window and the sheets): it
// tells its owner when it closes, before it goes, so that the owner can cancel its work and let go of it,
// and it keeps its frame in the user defaults under a name when asked to (keepFrame), so that the next
// window of its kind opens where this one was.

#include <functional>

#include <QString>
#include <QWidget>

class UserDefaults;

class ClosingReportWindow : public QWidget {
public:
    explicit ClosingReportWindow(QWidget* parent = nullptr)
        : QWidget(parent) {}

    // Runs as the window closes, after the frame is stored.
    std::function<void()> closing;

    // From now on stores the window's frame in defaults under name each time it closes, and gives the window
    // the frame stored there now; false, the window as it was, when none is stored.
    bool keepFrame(UserDefaults& defaults, const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    UserDefaults* frameDefaults_ = nullptr;
    QString frameName_;
};
