#pragma once

// A plain container into which a controller puts a notice of its own. The notice given last fills the
// container with no margins; the one it replaces is hidden and stays the container's child, so that a
// controller that keeps several notices can put an earlier one back. Main thread.

#include <QPointer>
#include <QWidget>

#include "UI/FileContent/FallbackView.h"

class FallbackContainerView : public QWidget {
public:
    explicit FallbackContainerView(QWidget* parent = nullptr);

    FallbackView* fallbackView() const { return fallbackView_; }
    // Shows notice in place of the current one (none: the container is left empty).
    void setFallbackView(FallbackView* notice);

private:
    QPointer<FallbackView> fallbackView_;
};
