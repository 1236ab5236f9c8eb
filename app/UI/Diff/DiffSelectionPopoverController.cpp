/*
 * Builds the stage bar on first request and forwards its buttons to the delegate together with the
 * text view they act on. Both are looked up at each click, and a click does nothing when either is
 * null.
 */
#include "UI/Diff/DiffSelectionPopoverController.h"

#include <QHBoxLayout>
#include <QToolButton>

DiffSelectionPopoverController::DiffSelectionPopoverController() = default;

DiffSelectionPopoverController::~DiffSelectionPopoverController() {
    // The bar is created without a parent, so it is deleted here; if it was never built, the
    // pointer is null and delete does nothing.
    delete view_.data();
}

QFrame* DiffSelectionPopoverController::view() {
    if (view_)
        return view_;
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("DiffSelectionPopover"));
    bar->setAutoFillBackground(true);
    bar->setFrameShape(QFrame::StyledPanel);
    // The selector matches the object name set above, which keeps the border and background off
    // the buttons inside.
    bar->setStyleSheet(QStringLiteral("#DiffSelectionPopover { background: palette(window); "
                                      "border: 1px solid palette(mid); border-radius: 4px; }"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(2);
    const auto button = [bar, layout](const QString& title, const QString& tip) {
        auto* created = new QToolButton(bar);
        created->setText(title);
        created->setToolTip(tip);
        created->setAutoRaise(true);
        // A click must not take keyboard focus from the text view, whose keys trigger the same
        // actions.
        created->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(created);
        return created;
    };
    stageButton_ = button(QStringLiteral("Stage"), QStringLiteral("Stage (Ctrl+S or Return)"));
    unstageButton_ = button(QStringLiteral("Unstage"), QStringLiteral("Unstage (Ctrl+S or Return)"));
    discardButton_ = button(QStringLiteral("Discard"), QStringLiteral("Discard (Ctrl+Shift+D or Delete)"));
    // With bar as context object the connections end with the bar, which the destructor deletes,
    // so the captured this stays valid for them.
    QObject::connect(stageButton_, &QToolButton::clicked, bar, [this] { stage(); });
    QObject::connect(unstageButton_, &QToolButton::clicked, bar, [this] { unstage(); });
    QObject::connect(discardButton_, &QToolButton::clicked, bar, [this] { discard(); });
    // Gives the bar its size before it is first shown, with all three buttons counted.
    bar->adjustSize();
    view_ = bar;
    return bar;
}

CommitDiffTextView* DiffSelectionPopoverController::textView() const {
    return commitTextViewWrapper.get();
}

void DiffSelectionPopoverController::stage() {
    CommitDiffTextView* view = textView();
    if (DiffSelectionPopoverControllerDelegate* delegate = customButtonActionDelegate.get(); view && delegate)
        delegate->stage(view);
}

void DiffSelectionPopoverController::unstage() {
    CommitDiffTextView* view = textView();
    if (DiffSelectionPopoverControllerDelegate* delegate = customButtonActionDelegate.get(); view && delegate)
        delegate->unstage(view);
}

void DiffSelectionPopoverController::discard() {
    CommitDiffTextView* view = textView();
    if (DiffSelectionPopoverControllerDelegate* delegate = customButtonActionDelegate.get(); view && delegate)
        delegate->discard(view);
}
