/*
 * Builds an alert's window from its texts and button titles and turns every way of closing it by a
 * button into one call, chooseButton(), which records the response and ends the sheet. A button is
 * known by its index in buttonTitles_, and buttons_ keeps the same order although the row on
 * screen runs the other way. The kind has to be settled before loadWindow() runs, because the
 * default button is fixed there.
 */
#include "Controllers/SheetFramework/AlertSheetController.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QShortcut>
#include <QWidget>

#include "Controls/ImageView.h"

AlertSheetController::AlertSheetController(QString messageText, QString informativeText,
                                           QStringList buttonTitles, QString iconName)
    : messageText_(std::move(messageText))
    , informativeText_(std::move(informativeText))
    , buttonTitles_(std::move(buttonTitles))
    , iconName_(std::move(iconName)) {
    // There is always a button at index 0, so submit() has something to choose even when the
    // caller gave no titles.
    if (buttonTitles_.isEmpty())
        buttonTitles_.append(QStringLiteral("OK"));
}

std::shared_ptr<AlertSheetController>
AlertSheetController::destructive(QString messageText, QString informativeText, QStringList buttonTitles) {
    auto alert = std::make_shared<AlertSheetController>(std::move(messageText), std::move(informativeText),
                                                        std::move(buttonTitles));
    alert->setKind(Kind::destructive);
    return alert;
}

int AlertSheetController::defaultButtonIndex() const {
    // The title is matched exactly, so "cancel" or a translated title does not count. With
    // {"Discard", "Cancel"} a destructive alert gives 1 and a plain one 0; without a "Cancel"
    // indexOf gives -1 and the first button stays the default.
    const qsizetype cancelIndex = buttonTitles_.indexOf(QStringLiteral("Cancel"));
    return kind_ == Kind::destructive && cancelIndex > 0 ? static_cast<int>(cancelIndex) : 0;
}

QWidget* AlertSheetController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("AlertSheet"));

    auto* icon = new ImageView(window);
    icon->setFixedSize(64, 64);
    icon->setImageName(iconName_);

    auto* message = new QLabel(messageText_, window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    message->setWordWrap(true);
    // Plain text keeps a name that contains markup, such as a branch or path with angle brackets,
    // from being rendered as rich text.
    message->setTextFormat(Qt::PlainText);
    messageLabel = message;

    auto* informative = new QLabel(informativeText_, window);
    informative->setWordWrap(true);
    informative->setTextFormat(Qt::PlainText);
    // A hidden label takes no room in the layout, so an alert without informative text leaves no
    // gap.
    informative->setVisible(!informativeText_.isEmpty());
    informativeLabel = informative;

    auto* texts = new QVBoxLayout;
    texts->addWidget(message);
    texts->addWidget(informative);
    texts->addStretch(1);
    texts_ = texts;

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    const int defaultIndex = defaultButtonIndex();
    for (int index = 0; index < buttonTitles_.size(); ++index) {
        auto* button = new QPushButton(buttonTitles_[index], window);
        // In a dialog an auto-default button takes over Return while it has the focus; with this
        // off, Return stays with the button chosen below.
        button->setAutoDefault(false);
        // Return and Enter choose the default button (the sheet's keys).
        button->setDefault(index == defaultIndex);
        const bool isCancel = buttonTitles_[index] == QLatin1String("Cancel");
        if (isCancel && index != defaultIndex)
            button->setShortcut(QKeySequence(Qt::Key_Escape));
        // A destructive alert's Cancel takes Return; Escape chooses it as well.
        if (index == defaultIndex && isCancel && index > 0)
            connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, this,
                    [this, index] { chooseButton(index); });
        connect(button, &QPushButton::clicked, this, [this, index] { chooseButton(index); });
        buttons_.append(button);
    }
    // The first button on the right, the others to its left in order; Tab goes through them as they lie,
    // so that the focus starts on the leftmost, "Cancel" where there is one, and Space throws nothing away.
    QWidget* previous = nullptr;
    // Walking backwards puts {"Discard", "Cancel"} on screen as Cancel, Discard, with the first
    // title at the right edge.
    for (auto it = buttons_.crbegin(); it != buttons_.crend(); ++it) {
        buttonRow->addWidget(it->data());
        if (previous)
            QWidget::setTabOrder(previous, it->data());
        previous = it->data();
    }
    if (!buttons_.isEmpty())
        setSubmitButton(buttons_.front().data());

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addLayout(top, 1);
    column->addSpacing(16);
    column->addLayout(buttonRow);
    window->setMinimumWidth(420);
    return window;
}

// The last item of texts_ is the stretch, so inserting at count() - 1 puts the view under the
// informative text and above the stretch.
void AlertSheetController::addAccessoryView(QWidget* view) {
    if (texts_)
        texts_->insertWidget(texts_->count() - 1, view);
    // The field takes the focus first, then the buttons as they lie.
    QWidget* previous = view;
    for (auto it = buttons_.crbegin(); it != buttons_.crend(); ++it) {
        QWidget::setTabOrder(previous, it->data());
        previous = it->data();
    }
}

QPushButton* AlertSheetController::button(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_[index].data() : nullptr;
}

void AlertSheetController::chooseButton(int index) {
    // Once the sheet has ended, a second click or key press changes nothing, so the first response
    // stands.
    if (presentation() == Presentation::ended || index < 0 || index >= buttonTitles_.size())
        return;
    // Set before endSheet(), so that whatever runs when the sheet ends already reads the response:
    // index 1 gives 1001.
    response_ = firstButtonReturn + index;
    endSheet(index == 0 ? TarnSheetResult::success() : TarnSheetResult::cancel());
}

void AlertSheetController::submit() {
    // Submitting means the first button, even in a destructive alert whose default is "Cancel".
    chooseButton(0);
}

void AlertSheetController::cancel() {
    const qsizetype cancelIndex = buttonTitles_.indexOf(QStringLiteral("Cancel"));
    // Going through chooseButton() gives Escape the same response as a click on "Cancel". An alert
    // that has no such button after the first is cancelled by the base class, with no button
    // chosen here.
    if (cancelIndex > 0)
        chooseButton(static_cast<int>(cancelIndex));
    else
        TarnSheetController::cancel();
}
