/*
 * Holds the commit message in two editors, subject and description, and keeps what is typed as a
 * draft. Until load runs the message lives in the pending strings; load puts it into the editors,
 * which are read from then on. Typing restarts a timer that saves the draft after a pause, while
 * leaving an editor saves it at once; neither saves while amending. Entering an editor with an
 * empty message has git's commit template read in a job and filled in. Work that comes back from
 * that job or from the event loop checks lifetime_ before it touches this object.
 */
#include "Controllers/Commit/CommitMessageEditors.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include "Controllers/Commit/CommitAreaRules.h"
#include "Git/Commands/Config/GetCommitTemplate.h"
#include "Git/RepositorySettings.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

CommitMessageEditors::CommitMessageEditors(Hooks hooks)
    : hooks_(std::move(hooks)) {}

void CommitMessageEditors::load(QWidget* parent) {
    subject_ = new CommitHeaderTextView(parent, &hooks_.defaults());
    subject_->setObjectName(QStringLiteral("messageTextView"));
    subject_->setPlaceholder(QStringLiteral("Summary"));
    subject_->setAccessibleName(QStringLiteral("Summary"));
    subject_->setFixedHeight(subject_->sizeHint().height());
    description_ = new CommitDescriptionTextView(parent);
    description_->setObjectName(QStringLiteral("messageDescriptionTextView"));
    description_->setPlaceholder(QStringLiteral("Description"));
    description_->setAccessibleName(QStringLiteral("Description"));
    for (PlaceHolderTextView* editor : std::initializer_list<PlaceHolderTextView*>{subject_, description_})
        editor->setFirstResponderDelegate(this);
    subject_->customDelegate = this;
    description_->customDelegate = this;
    draftStatus_ = new QLabel(parent);
    draftStatus_->setObjectName(QStringLiteral("draftStatusLabel"));
    draftStatus_->setWordWrap(true);
    draftStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    draftStatus_->hide();
    // Single shot and restarted by each edit, so a run of typing ends in one save, not one per
    // key.
    draftTimer_ = new QTimer(parent);
    draftTimer_->setSingleShot(true);
    draftTimer_->setInterval(kDraftSaveDelayMs);
    QObject::connect(draftTimer_.data(), &QTimer::timeout, parent, [this] { saveTypedDraft(); });
    // Fills in a message set before the editors existed. This comes before the textChanged
    // connections, so that the filling does not count as an edit and start the draft timer.
    setMessage(CommitAreaRules::joinMessage(pendingSubject_, pendingDescription_));
    QObject::connect(subject_.data(), &QTextEdit::textChanged, parent, [this] {
        hooks_.messageChanged();
        messageEdited();
    });
    QObject::connect(description_.data(), &QTextEdit::textChanged, parent, [this] {
        updateDescriptionHeight();
        messageEdited();
    });
    applyPageGuideLinePosition();
    applySpellChecking();
}

bool CommitMessageEditors::hasFocus() const {
    return (subject_ && subject_->hasFocus()) || (description_ && description_->hasFocus());
}

// The hook and the height are called for here because setMessage leaves an editor alone when it
// already holds the text, and then no textChanged arrives to do it.
void CommitMessageEditors::takeMessage(const QString& message) {
    setMessage(message);
    hooks_.messageChanged();
    updateDescriptionHeight();
}

QString CommitMessageEditors::subject() const {
    return subject_ ? subject_->string() : pendingSubject_;
}

QString CommitMessageEditors::description() const {
    return description_ ? description_->string() : pendingDescription_;
}

QString CommitMessageEditors::commitMessage() const {
    return CommitAreaRules::joinMessage(subject(), description());
}

void CommitMessageEditors::setMessage(const QString& text) {
    const CommitAreaRules::SplitMessage split = CommitAreaRules::splitMessage(text);
    // The pending strings hold the message last set, not what was typed since; once the editors
    // exist, subject() and description() no longer read them.
    pendingSubject_ = split.subject;
    pendingDescription_ = split.description;
    if (subject_ && subject_->string() != split.subject)
        subject_->setString(split.subject);
    if (description_ && description_->string() != split.description)
        description_->setString(split.description);
}

void CommitMessageEditors::messageEdited() {
    if (draftTimer_ && !hooks_.amending())
        draftTimer_->start();
}

void CommitMessageEditors::saveTypedDraft() {
    const QString message = commitMessage();
    // Amending is asked again here because the switch can go on while a timer started by an
    // earlier edit is still running; the editors may then hold the amended commit's message.
    if (hooks_.amending() || (commitTemplate_ && message == *commitTemplate_))
        return;
    // Editors that cannot be typed in hold what the view put there (git's message while a rebase stopped,
    // which must not become the draft once git has dropped it); what was typed before they became so was
    // kept as the focus left them.
    if (subject_ && subject_->isReadOnly())
        return;
    saveDraft(message);
}

void CommitMessageEditors::saveDraft(const QString& message) {
    // This save covers what a waiting timer would have written.
    if (draftTimer_)
        draftTimer_->stop();
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return;
    controller->settings().saveDraftMessage(message);
    // Run after every save, so a failure shows up at once and the notice goes away with the first
    // save that succeeds.
    showDraftState();
}

void CommitMessageEditors::showDraftState() {
    const auto controller = lockHost();
    if (!draftStatus_ || !controller)
        return;
    // Said where the message is typed: a failing disk must not raise a window per pause in typing.
    const auto& unwritten = controller->settings().unwrittenDraft();
    if (!unwritten) {
        draftStatus_->hide();
        return;
    }
    const QString kept =
        unwritten->copy
            ? QStringLiteral("A copy is kept in '%1'. The draft is saved as soon as it can be.")
                  .arg(QDir::toNativeSeparators(*unwritten->copy))
            : QStringLiteral(
                  "No copy could be kept either: the draft is only in this tab until it can be saved.");
    draftStatus_->setText(
        QStringLiteral("The draft could not be saved: %1 %2").arg(unwritten->failure, kept));
    draftStatus_->show();
}

void CommitMessageEditors::applyPageGuideLinePosition() {
    if (!description_)
        return;
    description_->applyPageGuideLinePosition(hooks_.defaults());
}

void CommitMessageEditors::applySpellChecking() {
    if (!subject_)
        return;
    subject_->applySpellCheckingSetting();
}

int CommitMessageEditors::descriptionHeight() const {
    return description_ ? description_->height() : 0;
}

void CommitMessageEditors::updateDescriptionHeight() {
    if (!description_)
        return;
    QTextDocument* document = description_->document();
    // The width must be set before the size is read, as the height depends on where the lines
    // wrap.
    document->setTextWidth(description_->viewport()->width());
    const int wanted = int(std::ceil(document->size().height())) + kDescriptionMargin;
    const int height =
        std::min(wanted, hooks_.descriptionMaxLines() * kDescriptionLineHeight + kDescriptionMargin);
    // Compared with the height last aimed at, not the present one, so an animation already on its
    // way there is not restarted.
    if (height == descriptionHeightConstant_)
        return;
    // The present height, which may lie in the middle of a running animation; starting there
    // avoids a jump.
    const int from = description_->height();
    // Growing from 60 to 85 is 25 and counts as small; from 60 to 90 is 30 and does not. Shrinking
    // never does.
    const bool smallGrowth = height > descriptionHeightConstant_ && height - descriptionHeightConstant_ < 30;
    descriptionHeightConstant_ = height;
    if (!descriptionHeightAnimation_) {
        descriptionHeightAnimation_ = new QVariantAnimation(description_);
        QObject::connect(descriptionHeightAnimation_, &QVariantAnimation::valueChanged, description_,
                         [editor = description_](const QVariant& value) {
                             if (editor)
                                 editor->setFixedHeight(value.toInt());
                         });
    }
    descriptionHeightAnimation_->stop();
    // A line or two grows at once; larger changes and every shrinking take a little longer.
    descriptionHeightAnimation_->setDuration(smallGrowth ? 50 : 150);
    descriptionHeightAnimation_->setStartValue(from);
    descriptionHeightAnimation_->setEndValue(height);
    descriptionHeightAnimation_->start();
}

bool CommitMessageEditors::isMessageEmptyOrTemplate() const {
    const QString message = commitMessage();
    return message.isEmpty() || (commitTemplate_ && message == *commitTemplate_);
}

void CommitMessageEditors::insertNewline() {
    if (description_)
        description_->setFocus(Qt::OtherFocusReason);
}

bool CommitMessageEditors::handlePaste(const QString& text) {
    if (text.isEmpty())
        return false;
    const CommitAreaRules::SplitMessage split = CommitAreaRules::splitMessage(text);
    // Taken over only when both parts are filled and nothing typed would be lost: the message is
    // empty or still the untouched template. False means nothing was changed here.
    if (!isMessageEmptyOrTemplate() || split.subject.isEmpty() || split.description.isEmpty())
        return false;
    subject_->setString(split.subject);
    description_->setString(split.description);
    hooks_.messageChanged();
    updateDescriptionHeight();
    return true;
}

// Deleting backward in an empty description leads back to the subject, the reverse of
// insertNewline.
void CommitMessageEditors::deleteBackward() {
    if (description_ && description_->string().isEmpty() && subject_)
        subject_->setFocus(Qt::OtherFocusReason);
}

void CommitMessageEditors::textFieldDidBecomeFirstResponder(QWidget* sender) {
    if (sender != subject_ && sender != description_)
        return;
    hooks_.focusChanged();
    // An empty message gets the commit template. git is asked in a job; the answer fills the editors only
    // while the message is still empty and an editor still has the focus.
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue() || !commitMessage().isEmpty())
        return;
    const auto module = controller->gitModule();
    // The job can outlive this object, so its answer checks this token on the main thread before
    // using any member. The module is held by the job itself.
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(
        Job::create(QStringLiteral("Commit Template"), Job::Flags{}, [=, this](JobMonitor&) {
            const auto read = GetCommitTemplate::execute(*module, std::nullopt);
            runOnMain([=, this] {
                if (alive.expired())
                    return;
                // As the editors hold it, so that an untouched template compares equal.
                commitTemplate_.reset();
                // A failed read leaves no template, so from then on just an empty message counts
                // as untouched.
                if (read) {
                    const CommitAreaRules::SplitMessage split = CommitAreaRules::splitMessage(read->second);
                    commitTemplate_ = CommitAreaRules::joinMessage(split.subject, split.description);
                }
                if (commitTemplate_ && hasFocus() && commitMessage().isEmpty()) {
                    setMessage(*commitTemplate_);
                    hooks_.focusChanged();
                }
            });
        }));
}

void CommitMessageEditors::textFieldDidResignFirstResponder(QWidget* sender) {
    if (sender != subject_ && sender != description_)
        return;
    // Kept at once: the draft survives leaving the view, switching tabs and quitting. While amending the
    // editors hold the last commit's message, which must not replace the draft typed before.
    if (!hooks_.amending())
        saveDraft(commitMessage());
    // An untouched template goes when the focus leaves both editors (it comes back on entering one).
    const std::weak_ptr<int> alive = lifetime_;
    // Queued because the focus may be moving between the two editors: at this moment neither may
    // have it yet, and a check made now would remove the template on the way from subject to
    // description.
    QMetaObject::invokeMethod(
        subject_.data(),
        [this, alive] {
            if (alive.expired())
                return;
            if (!hasFocus() && commitTemplate_ && commitMessage() == *commitTemplate_)
                setMessage(QString());
            // Told a second time, as the focus has settled by now and the message may just have
            // been emptied.
            hooks_.focusChanged();
        },
        Qt::QueuedConnection);
    hooks_.focusChanged();
}
