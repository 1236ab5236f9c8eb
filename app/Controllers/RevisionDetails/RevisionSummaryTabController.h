#pragma once

// The "Commit" tab of the commit details pane: one commit's full id with a button per hosting service
// that shows the commit on the web, its references as badges, the author and (when it differs in name,
// e-mail or date) the committer with avatars and dates, the parents as links, and the subject and
// description with issue links. Resting on a commit link shows the commit's tooltip; a parent link selects
// that commit in the commit list; an issue or web link opens in the browser only when it is an http or
// https address. The changed files of the commit get a
// place at the bottom (changedFilesContainer) for their outline. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "Controllers/RevisionDetails/RevisionDetailsTabItemController.h"
#include "Controls/GitAvatarImageView.h"
#include "Controls/Tooltips/TooltipTextView.h"
#include "UI/RevisionDetails/ReferencePanelView.h"
#include "UI/RevisionsHeader/IssueLinksLoader.h"

class RevisionSummaryChangedFiles;
class UserDefaults;

class RevisionSummaryTabController : public RevisionDetailsTabItemController {
public:
    explicit RevisionSummaryTabController(const RevisionDetailsHost& host, UserDefaults* defaults = nullptr);
    ~RevisionSummaryTabController() override;

    QWidget* view() override;
    void show(std::shared_ptr<const GitModule> gitModule,
              std::shared_ptr<const FullRevisionDetails> fullRevisionDetails,
              std::shared_ptr<const RevisionDiffTarget> target, std::optional<QString> fileToSelect) override;
    // Fills every field from the shown details.
    void showRevision();
    // The text of the commit message search whose matches are highlighted (none without such a search);
    // shows the commit again.
    void setSearchString(std::optional<QString> searchString);
    const std::optional<QString>& searchString() const { return searchString_; }
    // What a click on a link does: a commit link closes the tooltip of textView (when given) and selects
    // the commit in the commit list; a web link opens in the browser.
    void openLink(const QString& link, TooltipTextView* textView = nullptr);

    // The constant of the id label's top: 106 with references, 84 without.
    int revisionShaLabelTop() const { return revisionShaLabelTop_; }

    QLabel* revisionShaLabel = nullptr;
    QLabel* authorNameLabel = nullptr;
    QLabel* authorEmailLabel = nullptr;
    QLabel* authorDateLabel = nullptr;
    GitAvatarImageView* authorAvatarImageView = nullptr;
    QLabel* committerTitleLabel = nullptr;
    QLabel* committerNameLabel = nullptr;
    QLabel* committerEmailLabel = nullptr;
    QLabel* committerDateLabel = nullptr;
    GitAvatarImageView* committerAvatarImageView = nullptr;
    // The texts with links; resting on a commit link shows the commit's tooltip.
    TooltipTextView* parentsTextView = nullptr;
    TooltipTextView* subjectTextView = nullptr;
    TooltipTextView* descriptionTextView = nullptr;
    QWidget* descriptionBox = nullptr;
    QLabel* referencesLabel = nullptr;
    ReferencePanelView* referencePanelView = nullptr;
    QHBoxLayout* revisionRemoteButtonsStackView = nullptr;
    QWidget* changedFilesContainer = nullptr;

    std::vector<QToolButton*> remoteButtons() const;
    // Opens a commit in a window of its own (the button of a commit link's tooltip); set by the pane.
    std::function<void(const Sha& sha)> showRevisionInSeparateWindow;
    // The outline of the changed files in changedFilesContainer; made with the view.
    RevisionSummaryChangedFiles* changedFiles() const { return changedFiles_.get(); }

private:
    void setupView();
    void showReferences(const std::optional<Sha>& sha);
    void showRemoteButtons(const Sha& sha);
    // Shows the message at once and adds its issue links when they have been found.
    void showMessage(const QString& message);
    // Rich text of text with the search's matches highlighted and links over links.
    QString highlightedHtml(const QString& text, const std::vector<TextLink>& links) const;
    // The label shows text, its search matches highlighted.
    void setHighlightedText(QLabel& label, const QString& text) const;

    const RevisionDetailsHost& host_;
    UserDefaults& defaults_;
    QPointer<QWidget> view_;
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<Sha> sha_;
    std::shared_ptr<const FullRevisionDetails> fullRevisionDetails_;
    int revisionShaLabelTop_ = 84;
    IssueLinksLoader issueLinks_;
    std::optional<QString> searchString_;
    std::unique_ptr<RevisionSummaryChangedFiles> changedFiles_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
