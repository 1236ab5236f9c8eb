#pragma once

// The small frameless window that the commit list's graph opens beside a merge commit's ring: the merged
// commits as lines of text. It knows whether the pointer is inside it, and tells its owner when the pointer
// leaves, so that the owner can close it a moment later unless the pointer went back to the ring.

#include <functional>

#include <QFrame>
#include <QString>

#include "Models/OidHandle.h"

class QLabel;

class GraphTooltipPopover : public QFrame {
public:
    GraphTooltipPopover(OidHandle oidHandle, const QString& text, QWidget* parent = nullptr);

    // The merge commit shown.
    OidHandle oidHandle() const { return oidHandle_; }
    QString text() const;
    // The pointer is inside the window.
    bool hovered() const { return hovered_; }

    // Shows the window beside anchor (global coordinates): left of it when the screen has room, else right.
    void showBeside(const QRect& anchor);

    std::function<void()> onMouseExited;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    OidHandle oidHandle_;
    QLabel* label_;
    bool hovered_ = false;
};
