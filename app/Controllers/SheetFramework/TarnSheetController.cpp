#include "Controllers/SheetFramework/TarnSheetController.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QtGlobal>

#include "Controllers/SheetFramework/SheetContainer.h"
#include "Controllers/SheetFramework/SheetParent.h"
#include "Extensions/Cocoa/WindowExtensions.h"
#include "Jobs/JobQueue.h"
#include "Platform/Log.h"
#include "Services/Theme.h"

namespace {

// The button that Return and Enter press in sheet: the one its window shows as the default (the standard
// layout's Submit, an alert's default button), else Submit, else Cancel (of a sheet that hides its Submit,
// a window that only shows something), whichever is shown first.
QPushButton* defaultButtonOf(TarnSheetController& sheet, QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisibleTo(&window))
            return button;
    }
    if (sheet.hasSubmitButton() && sheet.submitButton().isVisibleTo(&window))
        return &sheet.submitButton();
    return sheet.cancelButton.data();
}

// The editor of a row of an item view in window that has the focus (a row's name being typed); none when
// the focus is elsewhere. An item view's editors lie in its viewport.
QWidget* itemEditorWithFocus(QWidget& window) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window.isAncestorOf(focus))
        return nullptr;
    for (QWidget* parent = focus->parentWidget(); parent && parent != &window;
         parent = parent->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(parent->parentWidget());
            view && view->viewport() == parent)
            return focus;
    }
    return nullptr;
}

// Return and Enter belong to the sheet, not to a button's title: a sheet that names its Submit button
// after its action (whose title replaces a button's own key with its mnemonic) keeps them. They act only
// while the focus is in this sheet (a sheet above it or another tab's keeps its own), and not where the
// focused control takes the key itself (a text view's new line, the editor of a row being renamed).
void installDefaultButtonKeys(TarnSheetController& sheet, QWidget& window) {
    // Keypad Enter arrives with the keypad modifier, which the shortcut's match leaves aside.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), &window);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &sheet, [&sheet, &window, key, shortcut] {
            // A row being edited in a list of the sheet (a name being typed) takes the key: it ends the
            // edit with the typed text, and the sheet stays. The key goes to it past this shortcut.
            if (QWidget* editor = itemEditorWithFocus(window)) {
                QPointer<QShortcut> guarded(shortcut);
                shortcut->setEnabled(false);
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(editor, &press);
                if (guarded)
                    guarded->setEnabled(true);
                return;
            }
            QPushButton* button = defaultButtonOf(sheet, window);
            // A button that is off (an operation runs, the input is not valid) or not shown does nothing;
            // the press shows on the button, as a shortcut of its own would.
            if (button && button->isEnabled() && button->isVisibleTo(&window))
                button->animateClick();
        });
    }
}

} // namespace

TarnSheetController::TarnSheetController() = default;

TarnSheetController::~TarnSheetController() {
    // The window is the controller's; a window that a destroyed tab took with it is already gone.
    delete window_.data();
}

QWidget* TarnSheetController::window() {
    if (!windowLoaded_) {
        windowLoaded_ = true;
        window_ = loadWindow();
        if (window_) {
            windowDidLoad();
            installDefaultButtonKeys(*this, *window_);
        }
    }
    return window_.data();
}

QWidget* TarnSheetController::loadWindow() {
    return nullptr;
}

void TarnSheetController::windowDidLoad() {
    if (window_)
        applyThemeAppearance(window_.data());
}

bool TarnSheetController::isValid() {
    return true;
}

void TarnSheetController::updateSubmitButton() {
    if (hasSubmitButton())
        submitButton().setEnabled(!longOperationInProgress && canSubmit());
}

void TarnSheetController::updateUI(bool) {}

void TarnSheetController::submit() {
    if (presentation_ == Presentation::ended)
        return;
    endSheet(TarnSheetResult::success());
}

void TarnSheetController::cancelAction() {
    cancel();
}

void TarnSheetController::cancel() {
    if (presentation_ == Presentation::ended)
        return;
    endSheet(TarnSheetResult::cancel());
}

void TarnSheetController::endSheet(TarnSheetResult newResult) {
    // The caller has read the result of an ended sheet: it stays as it was.
    if (presentation_ == Presentation::ended)
        return;
    result = std::move(newResult);
    endSheet();
}

void TarnSheetController::endSheet() {
    if (SheetParent* parent = sheetParent())
        parent->endSheet(*this);
}

QPushButton& TarnSheetController::submitButton() {
    if (!submitButton_)
        qFatal("submitButton outlet is not defined.");
    return *submitButton_;
}

SheetParent* TarnSheetController::sheetParent() const {
    return parentObject_ ? parent_ : nullptr;
}

std::shared_ptr<JobQueue> TarnSheetController::jobQueue() const {
    if (SheetParent* parent = sheetParent()) {
        if (std::shared_ptr<JobQueue> queue = parent->host().sheetJobQueue())
            return queue;
    }
    TARN_LOG_ERROR("❗️Can't find JobQueue");
    return nullptr;
}

namespace {

// A sheet whose status area is missing is a defect of that sheet: stop at once with a clear message.
void requireStatusArea(const TarnSheetController& sheet) {
    if (!sheet.progressIndicator || !sheet.statusImageView || !sheet.statusLabel)
        qFatal("The sheet's status area (progressIndicator, statusImageView, statusLabel) is not defined.");
}

} // namespace

void TarnSheetController::setStatus(SheetStatus status, const std::optional<QString>& text) {
    requireStatusArea(*this);
    isOperationInProgress = status == SheetStatus::inProgress;
    if (status == SheetStatus::idle) {
        hideStatus();
        return;
    }
    if (text) {
        statusLabel->setVisible(true);
        statusLabel->setText(*text);
    } else {
        statusLabel->setVisible(false);
    }
    if (status == SheetStatus::inProgress) {
        progressIndicator->setVisible(true);
        progressIndicator->startAnimation();
        statusImageView->setVisible(false);
        return;
    }
    progressIndicator->setVisible(false);
    progressIndicator->stopAnimation();
    statusImageView->setVisible(true);
    switch (status) {
    case SheetStatus::warning:
    case SheetStatus::error:
        statusImageView->setImageName(Theme::shared().resourceCaution);
        break;
    case SheetStatus::success:
        statusImageView->setImageName(Theme::shared().resourceCheckMarkStroked);
        break;
    default:
        break;
    }
}

void TarnSheetController::hideStatus() {
    requireStatusArea(*this);
    progressIndicator->setVisible(false);
    progressIndicator->stopAnimation();
    statusImageView->setVisible(false);
    statusLabel->setVisible(false);
}

namespace {

// Adds the bottom row below whatever the sheet's own layout holds; a window without a layout gets one
// with the standard distances of 20 from its edges.
void appendBottomRow(QWidget* content, QLayout* row) {
    QLayout* layout = content->layout();
    if (!layout) {
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(20, 20, 20, 20);
        column->addStretch(1);
        column->addLayout(row);
        return;
    }
    // Nothing of the sheet's own takes the free height: a stretch keeps the row at the bottom edge.
    const bool growsVertically = (layout->expandingDirections() & Qt::Vertical) != 0;
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        if (!growsVertically && (box->direction() == QBoxLayout::TopToBottom))
            box->addStretch(1);
        box->addLayout(row);
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int rowIndex = grid->rowCount();
        if (!growsVertically)
            grid->setRowStretch(rowIndex++, 1);
        grid->addLayout(row, rowIndex, 0, 1, std::max(1, grid->columnCount()));
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        form->addRow(row);
    } else {
        TARN_LOG_ERROR("The sheet's layout cannot take the standard bottom row");
        delete row;
    }
}

} // namespace

void TarnSheetController::setupStandardLayout() {
    QWidget* content = window_.data();
    if (!content)
        return;

    // Created in this order, as children of the content view itself, so that setSubviewsEnabled() on the
    // content view reaches Submit and Cancel too.
    auto* spinner = new SpinningProgressIndicator(content);
    spinner->setFixedSize(16, 16);
    spinner->setVisible(false);

    auto* icon = new ImageView(content);
    icon->setFixedSize(18, 18);
    icon->setVisible(false);

    auto* text = new TruncatingLabel(content);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(11);
    font.setWeight(QFont::Normal);
    text->setFont(font);
    text->setMinimumHeight(18);
    // Takes the free width and gives it up first; a text longer than that width wraps onto more lines, and
    // the sheet grows with them, so that a warning is read whole where it shows, not in a tooltip.
    QSizePolicy textPolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    textPolicy.setHeightForWidth(true);
    text->setSizePolicy(textPolicy);
    text->setWordWrap(true);
    text->setVisible(false);

    auto* submit = new QPushButton(QStringLiteral("Submit"), content);
    submit->setAutoDefault(false);
    // Drawn as the default button; Return and Enter reach it through the sheet's keys, whatever its title.
    submit->setDefault(true);
    connect(submit, &QPushButton::clicked, this, [this] { this->submit(); });

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setAutoDefault(false);
    cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Escape cancels, as in every dialog of the desktop.
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancel, &QPushButton::clicked, this, [this] { cancelAction(); });
    // Tab goes through the buttons as they lie, Cancel left of Submit; a sheet with no control of its own
    // starts on Cancel, so that Space never runs its action.
    QWidget::setTabOrder(cancel, submit);

    // The spinner and the icon share one place; setStatus() shows at most one of them. The place stays
    // when both are hidden, so the text does not move.
    auto* statusPlace = new QGridLayout;
    statusPlace->setContentsMargins(0, 0, 0, 0);
    statusPlace->addWidget(spinner, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    statusPlace->addWidget(icon, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // As wide as the icon, the wider of the two, so that the text starts at one place in every status.
    statusPlace->setColumnMinimumWidth(0, 18);
    statusPlace->setRowMinimumHeight(0, 18);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(statusPlace);
    row->addSpacing(10);
    row->addWidget(text, 1);
    // While no status shows, the free width stays between the status place and the buttons.
    row->addStretch(0);
    row->addSpacing(20);
    row->addWidget(cancel);
    row->addSpacing(7);
    row->addWidget(submit);
    appendBottomRow(content, row);

    progressIndicator = spinner;
    statusImageView = icon;
    statusLabel = text;
    submitButton_ = submit;
    cancelButton = cancel;
}

void TarnSheetController::setupStandardLayoutWithIcon() {
    QWidget* content = window_.data();
    if (!content)
        return;
    setupStandardLayout();
    // The column of texts beside the icon, where the sheet has one, starts right of it.
    if (auto* column = content->findChild<QLayout*>(sheetTextColumnName()))
        column->setContentsMargins(84, 0, 0, 0);
    auto* icon = new ImageView(content);
    icon->setGeometry(20, 20, 64, 64);
    icon->setImageName(QStringLiteral("icon_128x128"));
    icon->setVisible(true);
}
