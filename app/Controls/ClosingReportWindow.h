#pragma once

// A top-level window that tells its owner when it closes, before it goes, so that the owner can keep its
// frame, cancel its work and let go of it.

#include <functional>

#include <QWidget>

class ClosingReportWindow : public QWidget {
public:
    explicit ClosingReportWindow(QWidget* parent = nullptr)
        : QWidget(parent) {}

    std::function<void()> closing;

protected:
    void closeEvent(QCloseEvent* event) override;
};
