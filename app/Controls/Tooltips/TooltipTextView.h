#pragma once

// A read-only text view for texts that name commits by links. When the pointer rests on a link whose
// target is a full commit id (40 lower-case hex digits), it opens a hover popover with the commit's
// tooltip next to the linked words, and closes or replaces it as the pointer moves on: a new link opens
// the popover 0.75 s after the pointer reached it, leaving the links closes it 0.15 s later unless the
// pointer moved into the popover, and leaving the popover closes it 0.1 s later unless the pointer is on
// a link again. A link with an address scheme (http:, https:, ...) never opens a popover. At most one
// popover is shown at a time.
//
// The owner says what a popover shows (tooltipContent) and handles clicks on the links; before acting on
// a click it calls closeTooltip(). Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QRect>
#include <QTextBrowser>
#include <QTimer>

#include "Models/Sha.h"

class MouseTrackingView;

// The content of one popover: its root view and whatever keeps that view's controller alive while the
// popover is shown.
struct TooltipContent {
    MouseTrackingView* view = nullptr;
    std::shared_ptr<void> owner;
};

class TooltipTextView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int openDelayMs = 750;
    static constexpr int closeDelayMs = 150;
    static constexpr int leavePopoverDelayMs = 100;

    explicit TooltipTextView(QWidget* parent = nullptr);
    ~TooltipTextView() override;

    // Makes the popover's content for a commit; none (or unset) shows nothing, as when the view's window
    // belongs to no repository tab.
    std::function<std::optional<TooltipContent>(const Sha& sha)> tooltipContent;

    bool hovered() const { return hovered_; }
    const std::optional<QString>& activeLink() const { return activeLink_; }
    // The characters of the text that carry activeLink (position, length in UTF-16 units).
    const std::optional<std::pair<int, int>>& toolTipRange() const { return toolTipRange_; }
    QTimer& refreshPopoverTimer() { return refreshPopoverTimer_; }
    // The popover shown, none when none is.
    QWidget* toolTipPopover() const { return toolTipPopover_; }
    // The commit the shown popover is for.
    const std::optional<Sha>& shownSha() const { return shownSha_; }

    // What the pointer events do (they call these): entering, leaving, and moving to pos in the view.
    void pointerEntered();
    void pointerExited();
    void pointerMoved(const QPoint& pos);
    // Changing the link restarts the timer (0.75 s with a link, 0.15 s without); the same link changes
    // nothing.
    void setActiveLink(std::optional<QString> link);
    // The timer's action: keeps, closes, replaces or opens the popover.
    void refreshPopover();
    // Opens the popover for link next to rect (view coordinates).
    void showPopover(const QRect& rect, const QString& link);
    // Stops the timer and closes the popover; for owners that act on a click.
    void closeTooltip();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void restartTimer(int milliseconds);
    QRect rectOfRange(int position, int length) const;

    bool hovered_ = false;
    std::optional<QString> activeLink_;
    std::optional<std::pair<int, int>> toolTipRange_;
    QTimer refreshPopoverTimer_;
    QPointer<QWidget> toolTipPopover_;
    QPointer<MouseTrackingView> popoverContent_;
    std::optional<Sha> shownSha_;
};
