#pragma once

// The commit area's two editors and the message they hold: the subject and the description, joined into
// one message and split from one at its first line feed (kept aside until the editors are made); the
// draft saved in the worktree's settings while the user types (once the typing has paused for a moment)
// and when an editor loses the focus, with a line under the editors while it cannot be written (the
// message stays in the editors and the held settings, with a copy in Tarn's own folder, until it is
// written); the commit template filled into
// an empty message when an editor gains it and taken out again, untouched, when the focus leaves both; a
// pasted message split into both editors; and the description's height, animated to its text. Owned by
// the local changes view's controller; reaches the tab and the view through hooks. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QVariantAnimation>

#include "Controllers/Commit/CommitControllerHost.h"
#include "Controls/CommitMessageTextViews.h"

class QLabel;
class QTimer;
class QWidget;
class UserDefaults;

class CommitMessageEditors : public CommitHeaderTextViewDelegate,
                             public CommitDescriptionTextViewDelegate,
                             public TextFieldFirstResponderDelegate {
public:
    // How the description editor's height is bounded: lines of 12 points and 7 points of margin.
    static constexpr int kDescriptionLineHeight = 12;
    static constexpr int kDescriptionMargin = 7;
    // The pause in typing after which the draft is written: one write for a burst of keys.
    static constexpr int kDraftSaveDelayMs = 400;

    struct Hooks {
        // The tab; null once it is gone.
        std::function<CommitControllerHost*()> host;
        std::function<UserDefaults&()> defaults;
        // The amend switch is on: the editors hold the last commit's message, never saved as the draft.
        std::function<bool()> amending;
        // How many lines the description shows at the most.
        std::function<int()> descriptionMaxLines;
        // The subject or the whole message changed from outside the subject's own typing.
        std::function<void()> messageChanged;
        // An editor gained or lost the focus, or the template came or went.
        std::function<void()> focusChanged;
        // Up or Down in the subject.
        std::function<void()> moveUpOrDown;
    };

    explicit CommitMessageEditors(Hooks hooks);

    // Makes both editors in parent, filled with the message set before.
    void load(QWidget* parent);
    CommitHeaderTextView* subjectView() const { return subject_.data(); }
    CommitDescriptionTextView* descriptionView() const { return description_.data(); }
    // The line that says the draft could not be saved; hidden while the last save went through.
    QLabel* draftStatusView() const { return draftStatus_.data(); }

    QString subject() const;
    QString description() const;
    QString commitMessage() const;
    void setMessage(const QString& text);
    // A message from elsewhere (the recent messages, the hook, an agent) replaces what the editors hold.
    void takeMessage(const QString& message);
    // Writes the draft now (a typed one waiting for its pause goes with it) and shows whether it could.
    void saveDraft(const QString& message);
    // The message becomes the draft, unless it is the last commit's (amending), the untouched template or
    // in editors that cannot be typed in: what the pause in typing and leaving the view keep.
    void saveTypedDraft();
    // Shows whether the last draft saved is written (a draft that could not be is written by a later
    // reload of the settings), and, while it is not, where its copy is.
    void showDraftState();
    // The message is empty or is the commit template as last read.
    bool isMessageEmptyOrTemplate() const;
    void applyPageGuideLinePosition();
    void applySpellChecking();

    // Animates the description editor to the height of its text plus 7 points, at most descriptionMaxLines
    // lines of 12 points: over 0.05 s when it grows by less than 30 points, else over 0.15 s.
    void updateDescriptionHeight();
    // The description editor's height now, and the height it is animated to.
    int descriptionHeight() const;
    int descriptionHeightConstant() const { return descriptionHeightConstant_; }
    QVariantAnimation* descriptionHeightAnimation() const { return descriptionHeightAnimation_; }

    // CommitHeaderTextViewDelegate
    void insertNewline() override;
    bool handlePaste(const QString& text) override;
    void moveUpOrDown() override { hooks_.moveUpOrDown(); }
    // CommitDescriptionTextViewDelegate
    void deleteBackward() override;
    // TextFieldFirstResponderDelegate
    void textFieldDidBecomeFirstResponder(QWidget* sender) override;
    void textFieldDidResignFirstResponder(QWidget* sender) override;

private:
    CommitControllerHost* lockHost() const { return hooks_.host(); }
    bool hasFocus() const;
    // The message was typed or set: its draft is written after the pause.
    void messageEdited();

    Hooks hooks_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    QPointer<CommitHeaderTextView> subject_;
    QPointer<CommitDescriptionTextView> description_;
    QPointer<QTimer> draftTimer_;
    QPointer<QLabel> draftStatus_;
    // The message before the editors are made.
    QString pendingSubject_;
    QString pendingDescription_;
    // The commit template as read when an editor last gained the focus; none without one.
    std::optional<QString> commitTemplate_;
    int descriptionHeightConstant_ = -1;
    QPointer<QVariantAnimation> descriptionHeightAnimation_;
};
