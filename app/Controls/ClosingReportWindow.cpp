#include "Controls/ClosingReportWindow.h"

#include <QCloseEvent>

void ClosingReportWindow::closeEvent(QCloseEvent* event) {
    if (closing)
        closing();
    QWidget::closeEvent(event);
}
