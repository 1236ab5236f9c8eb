#pragma once

// The sheet that shows one tag: a badge with its name, the tagger's avatar, name, e-mail and date, and the
// tag message in a read-only code-style text view that scrolls instead of wrapping. It is filled once,
// when its window loads, with reads that run on the main thread; a lightweight tag (no tag object) or a
// failed read leaves the tagger fields empty and shows git's reference formatting of the tag instead.
// Main thread only.

#include <memory>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"

class GitAvatarImageView;
class GitPointView;

class TagDetailsController : public TarnSheetController {
    Q_OBJECT
public:
    TagDetailsController(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const Tag> tag);

    QPointer<GitPointView> gitPointView;
    QPointer<GitAvatarImageView> taggerAvatarImageView;
    QPointer<QLabel> taggerNameLabel;
    QPointer<QLabel> taggerEmailLabel;
    QPointer<QLabel> taggerDateLabel;
    QPointer<QPlainTextEdit> tagDetailsTextView;

    const std::shared_ptr<const GitModule> gitModule;
    const std::shared_ptr<const Tag> tag;

    // The only button closes the sheet.
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};
