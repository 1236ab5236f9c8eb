/*
 * Stores the frame and then calls the owner, both before the base class handles the close event.
 */
#include "Controls/ClosingReportWindow.h"

#include <QCloseEvent>

#include "Extensions/Cocoa/WindowFrameAutosave.h"

bool ClosingReportWindow::keepFrame(UserDefaults& defaults, const QString& name) {
    // Kept as a pointer for closeEvent, so defaults must outlive the window.
    frameDefaults_ = &defaults;
    frameName_ = name;
    return restoreWindowFrame(*this, defaults, name);
}

void ClosingReportWindow::closeEvent(QCloseEvent* event) {
    if (frameDefaults_)
        saveWindowFrame(*this, *frameDefaults_, frameName_);
    if (closing)
        closing();
    QWidget::closeEvent(event);
}
