#pragma once

// The notification bar of a repository tab: a strip 28 pixels high at the top of the tab's content that
// says which operation is in progress (merge, rebase, cherry-pick, revert, squash, unmerged files, bisect,
// a patch series, a sequence of picks), with the buttons that resolve, step or abort it and the progress
// of a rebase or patch series; with nothing in progress it may suggest adding a .gitignore file. Before
// all of these it asks, once per repository, whether to trust a repository whose own configuration names
// programs that git would run (RepositoryConfigTrust.h); before everything, it says that the repository
// was moved or deleted. With no operation in progress it names, until closed, the commits of the history
// that cannot be read (where the commit list ends) and the broken references that the reading left out,
// ahead of the .gitignore hint. With nothing to say it has height 0 and is hidden.
//
// Follows repositoryStatusUpdated and repositoryDataUpdated of its repository controller and rebuilds
// itself from the status each time. Commit ids in the message are links that select the commit in the commit
// list. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "Controls/Tooltips/TooltipTextView.h"

#include "Models/Sha.h"
#include "Platform/NotificationCenter.h"

#include "Extensions/Bt/CommitStore.h"
#include "Models/ReferenceStorage.h"
class TabViews;
class RepositoryStatus;

class NotificationBarController : public QObject {
    Q_OBJECT
public:
    static constexpr int shownHeight = 28;
    // The third button's title while a rebase stopped at a commit still to be made.
    static constexpr const char* skipCommitTitle = "Skip Commit\u2026";

    // A piece of a message: text, and the commit it links to.
    struct Piece {
        QString text;
        std::optional<Sha> link;
        friend bool operator==(const Piece&, const Piece&) = default;
    };
    using Text = std::vector<Piece>;

    // What the bar shows for a state other than ok.
    struct Message {
        enum class Style : uint8_t { attributed, plain, progress };
        Style style = Style::attributed;
        Text text;
        // The second text of the progress part.
        Text details;
        int64_t done = 0;
        int64_t total = 0;
        QString button1Title;
        QString button2Title;
        bool button2Enabled = true;
        QString button3Title;
    };

    explicit NotificationBarController(TabViews& repositoryController);
    ~NotificationBarController() override;

    // The bar, made on first use (viewDidLoad runs then).
    QWidget* view();

    // The message of the status' state; none for ok. commitStore links the references.
    static std::optional<Message> message(const RepositoryStatus& status, const CommitStore* commitStore);
    static QString plainText(const Text& text);
    // The link value of a commit: its 40 hexadecimal digits.
    static QString linkValue(const Sha& sha);

    // The notification handler; sender must be the bar's controller.
    void repositoryStatusUpdated(const Notification& notification);
    void update(const RepositoryStatus& status);

    void button1Clicked();
    void button2Clicked();
    void button3Clicked();
    void abortClicked();
    // A click on a link of one of the texts; always handled. A commit link closes the commit tooltip that
    // textView (the text clicked) shows, then selects the commit.
    bool clickedOnLink(const QString& link, TooltipTextView* textView = nullptr);
    // What the texts' commit tooltips show; none (or unset) shows no tooltip.
    std::function<std::optional<TooltipContent>(const Sha& sha)> tooltipContent;

    bool showingGitignoreSuggestion() const { return showingGitignoreSuggestion_; }
    bool showingTrustQuestion() const { return showingTrustQuestion_; }
    // The question's text for the keys that the configuration names, the hooks the repository holds and
    // the settings that give git another working tree ("core.worktree = /the/folder").
    static QString trustQuestion(const QStringList& keys, const QStringList& hooks = {},
                                 const QStringList& workTree = {});
    bool showingSkippedReferences() const { return showingSkippedReferences_; }
    // The notice for references left out: how many, and the first few with their reasons.
    static QString skippedReferencesNotice(const std::vector<SkippedReference>& skipped);
    bool showingUnreadableCommits() const { return showingUnreadableCommits_; }
    // Whether the bar says that the repository was moved or deleted, and what it says of the one that was
    // at path; this comes before everything else.
    bool showingRepositoryGone() const { return showingRepositoryGone_; }
    static QString repositoryGoneNotice(const QString& path);
    // The notice for commits of the history that cannot be read (the commit list ends at them): the first
    // one named, and how many.
    static QString unreadableCommitsNotice(const std::vector<Sha>& commits);
    bool isShown() const;
    int height() const;

    // Outlets, valid once the view exists.
    QPointer<TooltipTextView> notificationTextView;
    QPointer<QLabel> notificationLabel;
    QPointer<QWidget> rebaseContainer;
    QPointer<TooltipTextView> rebaseTextView;
    QPointer<QLabel> rebaseLabel;
    QPointer<QProgressBar> rebaseProgressIndicator;
    QPointer<QPushButton> button1;
    QPointer<QPushButton> button2;
    QPointer<QPushButton> button3;
    QPointer<QPushButton> abortButton;

private:
    void viewDidLoad();
    void showAttributedMessage(const Text& text);
    void showPlainMessage(const QString& text);
    void showProgressMessage(const Text& text, int64_t done, int64_t total, const Text& details);
    void hideProgress();
    // Shows the bar with the message now in notificationTextView, as tall as its wrapped lines need.
    void showText();
    // The bar's height for the message at the text view's width: one line's 28 points at least.
    int fittingHeight() const;
    // Gives a shown bar the height of its message as laid out at the text view's present width.
    void fitHeight();
    void showHintOrHide();
    // Shows the trust question when the repository needs an answer; false when it needs none.
    bool showTrustQuestionIfNeeded();
    void answerTrustQuestion(bool trusted);
    // Shows the left-out references unless that same list was closed; false when it shows nothing.
    bool showSkippedReferencesIfAny();
    // The same for the commits the history walk could not read, which come before the references.
    bool showUnreadableCommitsIfAny();
    std::vector<Sha> unreadableCommits() const;
    bool repositoryIsGone() const;
    void showRepositoryGone();
    // A notice that only the Close button ends, with details as its tooltip.
    void showClosableNotice(const QString& notice, const QStringList& details);
    void hide();
    void dismissGitignoreSuggestion();
    void setBarHeight(int height);
    static void fill(QTextBrowser& view, const Text& text);

    TabViews& repositoryController_;
    QPointer<QWidget> view_;
    bool showingGitignoreSuggestion_ = false;
    bool showingTrustQuestion_ = false;
    bool showingSkippedReferences_ = false;
    // The list the user closed; the notice comes back when the broken references change.
    std::vector<SkippedReference> closedSkippedReferences_;
    bool showingUnreadableCommits_ = false;
    bool showingRepositoryGone_ = false;
    // The same for the unreadable commits.
    std::vector<Sha> closedUnreadableCommits_;
    // The unreadable commits last logged.
    std::vector<Sha> loggedUnreadableCommits_;
    ObserverToken statusObserver_;
    ObserverToken dataObserver_;
};
