#pragma once

// The content of the popover shown while the pointer rests on a link to a commit: the author's avatar,
// name and date, the short id, the commit's branch and tag badges, its subject (with the repository's
// issue links) and a button that opens the commit in a window of its own. It reads the commit once, when
// it is made, on the main thread; when the repository is gone or the commit cannot be read it shows only a
// notice. Its root view is a MouseTrackingView, through which the popover's host learns when the pointer
// leaves the popover. Main thread only.

#include <functional>
#include <memory>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>

#include "Controls/Tooltips/TooltipTextView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryData.h"
#include "Models/Revision.h"
#include "Models/Sha.h"
#include "UI/RevisionsHeader/IssueLinksLoader.h"

class GitAvatarImageView;
class MouseTrackingView;
class ReferencePanelView;

// What the tooltip needs of its repository tab. The callbacks hold the tab weakly: once it is gone they
// answer none (and opening does nothing).
struct RevisionTooltipSource {
    std::function<std::shared_ptr<const GitModule>()> gitModule;
    std::function<std::shared_ptr<const RepositoryData>()> repositoryData;
    std::function<std::shared_ptr<CommitStore>()> commitStore;
    // Opens the commit in a separate commit window.
    std::function<void(const Sha& sha)> showRevisionInSeparateWindow;
};

class RevisionDetailsTooltipController {
public:
    static constexpr int subjectTopWithoutBadges = 46;
    static constexpr int subjectTopWithBadges = 74;
    static constexpr int subjectTopOfNotice = 20;
    static constexpr int minimumSubjectWidth = 360;
    static constexpr int maximumSubjectWidth = 700;

    RevisionDetailsTooltipController(RevisionTooltipSource source, Sha sha);
    ~RevisionDetailsTooltipController();
    RevisionDetailsTooltipController(const RevisionDetailsTooltipController&) = delete;
    RevisionDetailsTooltipController& operator=(const RevisionDetailsTooltipController&) = delete;

    // The root view; the popover takes it over (it is deleted with the controller otherwise).
    MouseTrackingView* view() const { return view_; }
    const Sha& sha() const { return sha_; }

    QPointer<GitAvatarImageView> avatarImageView;
    QPointer<QLabel> authorDateLabel;
    QPointer<QLabel> authorLabel;
    QPointer<ReferencePanelView> referencePanelView;
    QPointer<QTextBrowser> subjectTextView;
    QPointer<QLabel> shaLabel;
    QPointer<QPushButton> showRevisionInSeparateWindowButton;
    // Where the subject lies: its distance from the top and its width (which sets the popover's width).
    int subjectTextViewTop = subjectTopWithoutBadges;
    int subjectTextViewWidth = minimumSubjectWidth;

    void showRevisionInSeparateWindow();
    // Fills the view from the repository; the constructor calls it.
    void update();
    void showMessage(const QString& message);

    // A popover's content for a TooltipTextView: a new tooltip for sha, kept alive by the popover.
    static TooltipContent content(RevisionTooltipSource source, const Sha& sha);

    // The width a one-line text takes in font, at most maximumSubjectWidth.
    static int measureWidth(const QString& text, const QFont& font);

private:
    void layoutViews();

    RevisionTooltipSource source_;
    Sha sha_;
    QPointer<MouseTrackingView> view_;
    IssueLinksLoader issueLinks_;
};

// The commit sha of store as a revision with its header, or the failure (not found when the library
// answers with no commit). Failures are logged.
GitResult<std::shared_ptr<const Revision>> getRevision(const GitModule& gitModule, const Sha& sha,
                                                       const CommitStore& commitStore);
