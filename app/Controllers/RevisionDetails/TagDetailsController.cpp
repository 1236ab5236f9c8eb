/*
 * Creates the sheet's widgets in loadWindow and fills them in windowDidLoad, which relies on them
 * being there. The tag is read in up to two steps: the annotated details first and, if that gives
 * no result, a second git command whose text takes the place of the message. Both reads finish
 * before windowDidLoad returns, so no later update has to find the widgets still alive.
 */
#include "Controllers/RevisionDetails/TagDetailsController.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controllers/RevisionDetails/TagDetailsDateFormatter.h"
#include "Controls/GitAvatarImageView.h"
#include "Controls/GitPointView.h"
#include "Extensions/Cocoa/ThemeTextColor.h"
#include "Git/Commands/Repository/GetAnnotatedTagDetailsGitCommand.h"
#include "Services/Theme.h"

TagDetailsController::TagDetailsController(std::shared_ptr<const GitModule> gitModule,
                                           std::shared_ptr<const Tag> tag)
    : gitModule(std::move(gitModule))
    , tag(std::move(tag)) {}

QWidget* TagDetailsController::loadWindow() {
    // The window has no parent here; the widgets made below are its children and are deleted with
    // it, after which the QPointer members read as null.
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("TagDetailsSheet"));
    gitPointView = new GitPointView(window);
    auto* avatar = new GitAvatarImageView(window);
    avatar->setFixedSize(48, 48);
    taggerAvatarImageView = avatar;
    taggerNameLabel = new QLabel(window);
    QFont bold = taggerNameLabel->font();
    bold.setWeight(QFont::Bold);
    taggerNameLabel->setFont(bold);
    taggerEmailLabel = new QLabel(window);
    taggerDateLabel = new QLabel(window);
    for (QLabel* label : {taggerNameLabel.data(), taggerEmailLabel.data(), taggerDateLabel.data()})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tagDetailsTextView = new QPlainTextEdit(window);
    tagDetailsTextView->setAccessibleName(QStringLiteral("Tag message"));

    auto* tagger = new QVBoxLayout;
    tagger->setSpacing(2);
    tagger->addWidget(taggerNameLabel);
    tagger->addWidget(taggerEmailLabel);
    tagger->addWidget(taggerDateLabel);
    auto* header = new QHBoxLayout;
    header->addWidget(avatar, 0, Qt::AlignTop);
    header->addLayout(tagger, 1);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(gitPointView);
    column->addLayout(header);
    // The stretch gives the message view the height left over when the sheet grows.
    column->addWidget(tagDetailsTextView, 1);
    window->resize(560, 420);
    return window;
}

void TagDetailsController::windowDidLoad() {
    // The base class goes first, then the standard layout, and only then are the buttons adjusted.
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Close"));
    // A sheet that only shows something has nothing to cancel; the check covers a layout without
    // this button.
    if (cancelButton)
        cancelButton->setVisible(false);

    // Long lines scroll sideways: a tag message is shown as written.
    tagDetailsTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    tagDetailsTextView->setReadOnly(true);
    QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    code.setPointSizeF(12);
    tagDetailsTextView->setFont(code);
    followThemeColor(tagDetailsTextView, Theme::shared().codeTextColor);

    // The badge needs no git read, so it is set even when there is no repository to ask.
    gitPointView->setGitPoint(tag.get());
    // Without a tag or repository the labels and the message stay empty, as loadWindow made them.
    if (!tag || !gitModule)
        return;
    const GitResult<AnnotatedTagDetails> details =
        GetAnnotatedTagDetailsGitCommand::resolveSha(*gitModule, tag->fullReference());
    if (details) {
        taggerAvatarImageView->setUser(details->tagger);
        taggerNameLabel->setText(details->tagger.name());
        taggerEmailLabel->setText(details->tagger.email());
        taggerDateLabel->setText(TagDetailsDateFormatter::shared().string(details->taggerDate));
        // Plain text, so a "<" or "&" in the message shows as typed.
        tagDetailsTextView->setPlainText(details->message);
        return;
    }
    // No tagger is known on this path, so the avatar gets no user and the labels are emptied.
    taggerAvatarImageView->setUser(std::nullopt);
    taggerNameLabel->setText(QString());
    taggerEmailLabel->setText(QString());
    taggerDateLabel->setText(QString());
    tagDetailsTextView->setPlainText(
        GetAnnotatedTagDetailsGitCommand::execute(*gitModule, tag->fullReference()));
}

void TagDetailsController::submit() {
    // Closing counts as success, as there is no other outcome to report.
    endSheet(TarnSheetResult::success());
}
