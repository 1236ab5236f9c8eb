#include "Controllers/SheetFramework/SheetPresenter.h"

#include <algorithm>
#include <optional>

#include <QChildEvent>
#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVariant>

#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/SheetFramework/SheetContainer.h"
#include "Controllers/SheetFramework/SheetMenuLock.h"
#include "Controllers/SheetFramework/SheetOverlay.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Platform/Log.h"

namespace {

// Whether error tells of a git run that refused the operation and left the repository as it was (a name
// git does not take, a locked index, local changes in the way), rather than one that stopped half-way
// (conflicts of a merge, a rebase, a pick, a stash) or a failure of another kind.
bool isRefusalWithoutChange(const ResultError& error) {
    using Kind = ResultError::Kind;
    QString output;
    switch (error.kind()) {
    case Kind::gitUnknownError:
        output = error.stdOut() + '\n' + error.stdErr();
        break;
    case Kind::gitCallbackUnknownError:
        output = error.fullOutput();
        break;
    case Kind::checkoutLocalChangesWouldBeOverwritten:
    case Kind::mergeLocalChangesWouldBeOverwritten:
    case Kind::repositoryIsLocked:
        return true;
    default:
        return false;
    }
    // What git writes when it stopped in the middle of an operation, with the repository changed.
    static const char* const stoppedHalfWay[] = {"CONFLICT (",      "Automatic merge failed",
                                                 "could not apply", "could not revert",
                                                 "Patch failed at", "Resolve all conflicts"};
    for (const char* marker : stoppedHalfWay)
        if (output.contains(QLatin1String(marker)))
            return false;
    return true;
}

// Whether the sheet has fields the user types into (a name, a message), whose text a refusal must not lose.
bool hasTypedInput(const QWidget& window) {
    if (!window.findChildren<QLineEdit*>().isEmpty())
        return true;
    for (const QTextEdit* text : window.findChildren<QTextEdit*>())
        if (!text->isReadOnly())
            return true;
    for (const QPlainTextEdit* text : window.findChildren<QPlainTextEdit*>())
        if (!text->isReadOnly())
            return true;
    return false;
}

// The size a sheet gave its window itself, kept on the window while it is shown; none while it follows its
// layout.
constexpr const char* kGivenSizeProperty = "tarnSheetGivenSize";
// Set while the presenter itself resizes a sheet's window (main thread only), so that the size is not taken
// as the sheet's own.
bool presenterResizes = false;

// Sizes window to what its layout needs now, growing no further than maximumHeight unless its layout
// cannot do with less; true when its size changed. The width stays (the one it was given, or the one it
// opened with) unless the layout needs more; the height is what the layout asks for at that width, and for
// a window of a size of its own at least that size, so that a row that goes gives back only what it took.
bool fitToLayout(QWidget& window, int maximumHeight) {
    QLayout* layout = window.layout();
    if (!layout)
        return false;
    const QVariant given = window.property(kGivenSizeProperty);
    const std::optional<QSize> givenSize = given.isValid() ? std::optional(given.toSize()) : std::nullopt;
    const int width =
        std::max(givenSize ? givenSize->width() : window.width(), layout->totalMinimumSize().width());
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    int height = std::max({needed, layout->totalMinimumSize().height(), givenSize ? givenSize->height() : 0});
    if (height > window.height())
        height =
            std::min(height, std::max({maximumHeight, window.height(), layout->totalMinimumSize().height()}));
    const QSize size = QSize(width, height).expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    if (size == window.size())
        return false;
    presenterResizes = true;
    window.resize(size);
    presenterResizes = false;
    return true;
}

} // namespace

SheetPresenter::SheetPresenter(SheetContainer& host)
    : host_(host)
    , page_(host.sheetHostWidget()) {
    if (page_)
        page_->installEventFilter(this);
}

SheetPresenter::~SheetPresenter() {
    if (overlay_)
        overlay_->aboutToBeDestroyed = nullptr;
    dropAllSheets(true);
    if (page_)
        page_->removeEventFilter(this);
    delete overlay_.data();
}

bool SheetPresenter::present(std::shared_ptr<TarnSheetController> sheet, bool critical,
                             Completion completion) {
    if (!sheet)
        return false;
    if (!sheet->window()) {
        TARN_LOG_ERROR("Cannot open sheet because the controller doesn't have window");
        return false;
    }
    if (sheet->presentation_ == TarnSheetController::Presentation::waiting ||
        sheet->presentation_ == TarnSheetController::Presentation::shown) {
        TARN_LOG_ERROR("Cannot open sheet because it is already open");
        return false;
    }
    if (!page_) {
        TARN_LOG_ERROR("Cannot open sheet because its tab is gone");
        return false;
    }

    Entry entry{std::move(sheet), critical, std::move(completion), host_.sheetMenuLock(), {}};
    if (entry.menuLock)
        entry.menuLock->sheetBegan();
    TarnSheetController& controller = *entry.sheet;
    controller.parentObject_ = this;
    controller.parent_ = this;
    if (critical) {
        controller.presentation_ = TarnSheetController::Presentation::shown;
        shown_.push_back(std::move(entry));
    } else if (!hasOrdinarySheetShown()) {
        // Below the critical sheets that may be up already.
        controller.presentation_ = TarnSheetController::Presentation::shown;
        shown_.insert(shown_.begin(), std::move(entry));
    } else {
        controller.presentation_ = TarnSheetController::Presentation::waiting;
        waiting_.push_back(std::move(entry));
    }
    updatePresentation();
    return true;
}

void SheetPresenter::endSheet(TarnSheetController& sheet) {
    // A git run that refused the operation does not end a shown sheet the user typed into: its controls
    // come back with what the user entered and the error window shows the error on top of it, so that the
    // user can correct the input and submit again, or cancel. Not so when an earlier step of the sheet's
    // operation had changed the repository (the tag made before its push was refused): the sheet ends, so
    // that its caller shows the error and refreshes what was done.
    const std::optional<ResultError> refusal = sheet.result.resultError();
    if (sheet.result.isError() && !sheet.result.isErrorAfterChange() && refusal &&
        sheet.presentation_ == TarnSheetController::Presentation::shown && sheet.window_ &&
        hasTypedInput(*sheet.window_) && isRefusalWithoutChange(*refusal)) {
        const std::shared_ptr<ErrorSheetProvider> provider = ErrorSheetProvider::shared();
        std::shared_ptr<TarnSheetController> errorSheet =
            provider ? provider->makeErrorSheet(*refusal, sheet.result.suggestion()) : nullptr;
        if (errorSheet) {
            sheet.result = TarnSheetResult::cancel();
            sheet.longOperationInProgress = false;
            if (sheet.progressIndicator && sheet.statusImageView && sheet.statusLabel)
                sheet.setStatus(SheetStatus::idle);
            sheet.isOperationInProgress = false;
            setSubviewsEnabled(sheet.window_.data(), true);
            present(std::move(errorSheet), true, {});
            return;
        }
    }
    std::optional<Entry> ended;
    for (auto it = shown_.begin(); it != shown_.end(); ++it) {
        if (it->sheet.get() == &sheet) {
            detachFrame(*it);
            ended = std::move(*it);
            shown_.erase(it);
            break;
        }
    }
    if (!ended) {
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
            if (it->sheet.get() == &sheet) {
                ended = std::move(*it);
                waiting_.erase(it);
                break;
            }
        }
    }
    if (!ended)
        return;

    sheet.presentation_ = TarnSheetController::Presentation::ended;
    sheet.parentObject_ = nullptr;
    sheet.parent_ = nullptr;
    promoteWaitingSheet();
    updatePresentation();

    // Only locals from here on: the completion may close the tab and so destroy this presenter. A sheet
    // that the completion presents counts before this one stops counting, so the menu stays locked.
    if (ended->completion)
        ended->completion(*ended->sheet);
    if (ended->menuLock)
        ended->menuLock->sheetEnded();
}

void SheetPresenter::cancelAllSheets() {
    while (hasSheets()) {
        const std::shared_ptr<TarnSheetController> sheet =
            !waiting_.empty() ? waiting_.back().sheet : shown_.back().sheet;
        sheet->endSheet(TarnSheetResult::cancel());
        const auto stillHere = [&](const Entry& entry) { return entry.sheet == sheet; };
        if (std::any_of(shown_.begin(), shown_.end(), stillHere) ||
            std::any_of(waiting_.begin(), waiting_.end(), stillHere))
            endSheet(*sheet);
    }
}

void SheetPresenter::sheetMenuLockChanged() {
    const std::shared_ptr<SheetMenuLock> lock = host_.sheetMenuLock();
    const auto move = [&](Entry& entry) {
        if (entry.menuLock == lock)
            return;
        if (lock)
            lock->sheetBegan();
        if (entry.menuLock)
            entry.menuLock->sheetEnded();
        entry.menuLock = lock;
    };
    for (Entry& entry : shown_)
        move(entry);
    for (Entry& entry : waiting_)
        move(entry);
}

TarnSheetController* SheetPresenter::currentSheet() const {
    return shown_.empty() ? nullptr : shown_.back().sheet.get();
}

std::vector<TarnSheetController*> SheetPresenter::shownSheets() const {
    std::vector<TarnSheetController*> sheets;
    for (const Entry& entry : shown_)
        sheets.push_back(entry.sheet.get());
    return sheets;
}

std::vector<TarnSheetController*> SheetPresenter::waitingSheets() const {
    std::vector<TarnSheetController*> sheets;
    for (const Entry& entry : waiting_)
        sheets.push_back(entry.sheet.get());
    return sheets;
}

QWidget* SheetPresenter::overlay() const {
    return overlay_.data();
}

QWidget* SheetPresenter::frameOf(const TarnSheetController& sheet) const {
    for (const Entry& entry : shown_) {
        if (entry.sheet.get() == &sheet)
            return entry.frame.data();
    }
    return nullptr;
}

bool SheetPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_.data()) {
        if (event->type() == QEvent::Resize && overlay_) {
            overlay_->setGeometry(page_->rect());
            layOutFrames();
        } else if (event->type() == QEvent::ChildPolished && contentBlocked_) {
            // Content added while a sheet is up takes no input either, and stays below the sheets.
            auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
            if (child && child != overlay_.data() && !child->isWindow()) {
                disableContentWidget(child);
                if (overlay_)
                    overlay_->raise();
            }
        }
        return false;
    }
    if (layingOut_)
        return false;
    for (const Entry& entry : shown_) {
        QWidget* window = entry.sheet->window_.data();
        if (window != watched)
            continue;
        if (event->type() == QEvent::Resize) {
            // The sheet gave its window a size of its own: rows that come and go are measured from it.
            if (!presenterResizes)
                window->setProperty(kGivenSizeProperty, window->size());
            layOutFrame(entry);
        } else if (event->type() == QEvent::LayoutRequest && overlay_ && entry.frame) {
            // A row appeared or went: the sheet grows or shrinks with its layout, so that nothing in it is
            // squeezed below the size it needs, and not past the bottom of the page, where its buttons
            // would be out of reach.
            if (fitToLayout(*window, overlay_->height() - 2 * entry.frame->frameWidth()))
                layOutFrame(entry);
        }
    }
    return false;
}

bool SheetPresenter::hasOrdinarySheetShown() const {
    return std::any_of(shown_.begin(), shown_.end(), [](const Entry& entry) { return !entry.critical; });
}

void SheetPresenter::promoteWaitingSheet() {
    if (waiting_.empty() || hasOrdinarySheetShown())
        return;
    Entry next = std::move(waiting_.front());
    waiting_.pop_front();
    next.sheet->presentation_ = TarnSheetController::Presentation::shown;
    shown_.insert(shown_.begin(), std::move(next));
}

void SheetPresenter::updatePresentation() {
    if (shown_.empty()) {
        if (overlay_)
            overlay_->hide();
        unblockContent();
        focusedSheet_ = nullptr;
        return;
    }
    if (!page_)
        return;
    if (!overlay_) {
        overlay_ = new SheetOverlay(page_.data());
        overlay_->aboutToBeDestroyed = [this] { dropAllSheets(false); };
    }
    blockContent();
    overlay_->setGeometry(page_->rect());
    overlay_->raise();
    overlay_->show();
    for (size_t index = 0; index < shown_.size(); ++index) {
        Entry& entry = shown_[index];
        if (!entry.frame)
            attachFrame(entry);
        // Only the top sheet takes input; the ones below wait for it.
        entry.frame->setEnabled(index + 1 == shown_.size());
        entry.frame->raise();
    }
    TarnSheetController* top = shown_.back().sheet.get();
    if (focusedSheet_.data() != top) {
        focusedSheet_ = top;
        focusSheet(*top);
    }
}

void SheetPresenter::attachFrame(Entry& entry) {
    auto* frame = new QFrame(overlay_.data());
    frame->setObjectName(QStringLiteral("SheetFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Window);
    QWidget* window = entry.sheet->window_.data();
    // A window that was never given a size takes the size its layout asks for. The layout measures its
    // wrapping texts at the width it would like, but the window may be wider (its minimum width): the
    // height then follows the width the window really has, so that no band of spare height is shared out
    // among its labels. From then on the window follows its layout (fitToLayout).
    if (window->testAttribute(Qt::WA_Resized)) {
        window->setProperty(kGivenSizeProperty, window->size());
    } else {
        window->adjustSize();
        if (QLayout* layout = window->layout(); layout && layout->hasHeightForWidth())
            window->resize(window->width(),
                           std::max(layout->totalHeightForWidth(window->width()), window->minimumHeight()));
    }
    window->setParent(frame);
    window->installEventFilter(this);
    // The size it was given before it showed arrives now, and is none of the sheet's own doing.
    presenterResizes = true;
    window->show();
    entry.frame = frame;
    layOutFrame(entry);
    frame->show();
    presenterResizes = false;
}

void SheetPresenter::detachFrame(Entry& entry) {
    // The window goes back to its controller, which may present it again.
    if (QWidget* window = entry.sheet->window_.data()) {
        window->removeEventFilter(this);
        window->setProperty(kGivenSizeProperty, QVariant());
        window->hide();
        window->setParent(nullptr);
    }
    if (entry.frame) {
        entry.frame->hide();
        entry.frame->deleteLater();
        entry.frame = nullptr;
    }
}

void SheetPresenter::layOutFrame(const Entry& entry) {
    QWidget* window = entry.sheet->window_.data();
    if (!entry.frame || !overlay_ || !window)
        return;
    // Centred along the top edge of the page, as a sheet hangs from its window's title.
    const int border = entry.frame->frameWidth();
    layingOut_ = true;
    window->move(border, border);
    layingOut_ = false;
    const QSize frameSize = window->size() + QSize(2 * border, 2 * border);
    entry.frame->setGeometry((overlay_->width() - frameSize.width()) / 2, 0, frameSize.width(),
                             frameSize.height());
}

void SheetPresenter::layOutFrames() {
    for (const Entry& entry : shown_)
        layOutFrame(entry);
}

void SheetPresenter::blockContent() {
    if (contentBlocked_ || !page_)
        return;
    contentBlocked_ = true;
    for (QObject* child : page_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != overlay_.data() && !widget->isWindow())
            disableContentWidget(widget);
    }
}

void SheetPresenter::disableContentWidget(QWidget* widget) {
    // Only what this tab disabled comes back: a widget disabled for its own reasons stays so.
    if (widget->testAttribute(Qt::WA_ForceDisabled))
        return;
    widget->setEnabled(false);
    disabledContent_.emplace_back(widget);
}

void SheetPresenter::unblockContent() {
    if (!contentBlocked_)
        return;
    contentBlocked_ = false;
    for (const QPointer<QWidget>& widget : disabledContent_) {
        if (widget)
            widget->setEnabled(true);
    }
    disabledContent_.clear();
}

void SheetPresenter::focusSheet(TarnSheetController& sheet) {
    QWidget* window = sheet.window_.data();
    if (!window)
        return;
    QWidget* candidate = window;
    // The focus chain runs through the whole top-level window and comes back to window.
    for (int steps = 0; steps < 100000; ++steps) {
        candidate = candidate->nextInFocusChain();
        if (!candidate || candidate == window)
            break;
        if (window->isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus) &&
            candidate->isEnabled() && candidate->isVisibleTo(window)) {
            // A sheet with no control of its own before its buttons (a question, an alert) starts on
            // Cancel, so that Space never runs its action; Return still presses the default button.
            if (qobject_cast<QPushButton*>(candidate)) {
                QPushButton* cancel = sheet.cancelButton.data();
                for (QPushButton* button : window->findChildren<QPushButton*>())
                    if (!cancel && button->text() == QLatin1String("Cancel"))
                        cancel = button;
                if (cancel && cancel->isEnabled() && cancel->isVisibleTo(window))
                    candidate = cancel;
            }
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    window->setFocus(Qt::OtherFocusReason);
}

void SheetPresenter::dropAllSheets(bool restoreContent) {
    std::vector<Entry> entries;
    for (Entry& entry : shown_)
        entries.push_back(std::move(entry));
    for (Entry& entry : waiting_)
        entries.push_back(std::move(entry));
    shown_.clear();
    waiting_.clear();
    if (!entries.empty())
        TARN_LOG_DEBUG("The tab goes away with {} sheets open; they end without their completions",
                       entries.size());
    for (Entry& entry : entries) {
        entry.sheet->tabWillGoAway();
        detachFrame(entry);
        entry.sheet->presentation_ = TarnSheetController::Presentation::ended;
        entry.sheet->parentObject_ = nullptr;
        entry.sheet->parent_ = nullptr;
        if (entry.menuLock)
            entry.menuLock->sheetEnded();
    }
    if (restoreContent)
        unblockContent();
    else
        disabledContent_.clear();
    contentBlocked_ = false;
    focusedSheet_ = nullptr;
}
