#pragma once

// A tab widget that, under the dark theme, paints black behind its frame.

#include <QTabWidget>

class ThemedTabView : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
