#pragma once

// The compact header that names the commit or commits whose changes are shown below it, in the commit
// details pane and the submodule change view. Two rows of the same make, one side of a comparison each:
// the author's avatar, the nine-digit id on a small rounded label (the source side in the deleted colour,
// the destination in the added colour, a lone commit uncoloured), the author's name and date, and the
// subject line with the repository's issue links (the whole message in its tooltip). A row may show a
// placeholder text ("Local Changes", a bare id) instead. Between the rows a button swaps the two sides.
//
// The header never hides a row: its owner chooses how many are seen by the height it gives the view,
// which clips its content, and a row that a later show leaves alone keeps what it showed. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QWidget>

#include "Models/BugtrackerCollection.h"
#include "Models/Revision.h"
#include "Models/Sha.h"
#include "UI/RevisionsHeader/IssueLinksLoader.h"

class GitAvatarImageView;
class SubmoduleDiffContent;

class RevisionsHeaderController {
public:
    // The views of one row.
    struct Row {
        QPointer<QTextBrowser> headerTextView;
        QPointer<QLabel> authorDateLabel;
        QPointer<QLabel> shaLabel;
        QPointer<QLabel> authorLabel;
        QPointer<QLabel> customLabel;
        QPointer<GitAvatarImageView> avatarImageView;
        // The line that holds the row's views.
        QPointer<QWidget> line;
        IssueLinksLoader issueLinks;
    };

    RevisionsHeaderController();
    ~RevisionsHeaderController();
    RevisionsHeaderController(const RevisionsHeaderController&) = delete;
    RevisionsHeaderController& operator=(const RevisionsHeaderController&) = delete;

    // The header's view; the owner puts it into a container (which then owns it).
    QWidget* view() const { return view_; }

    Row revisionRow;
    Row otherRevisionRow;
    QPointer<QToolButton> swapRevisionsButton;
    // Called by the swap button; the header changes nothing by itself.
    std::function<void()> onSwapRevisions;

    // The commit details pane: one commit, a range (otherRevision its start) or a commit against the
    // working tree.
    void show(const Revision& revision, const std::shared_ptr<const BugtrackerCollection>& bugtrackers,
              const Revision* otherRevision, bool isWorkingDirectory);
    // The submodule change view: old commit first, new second, links from the content's collection.
    void show(const SubmoduleDiffContent& content);

    // The row form of an id: its first nine hex digits; the placeholder form: its first seven.
    static QString rowShaText(const Sha& sha);
    static QString placeholderShaText(const Sha& sha);
    // The subject line shown for a message: before the first line feed, trimmed.
    static QString subject(const QString& message);
    // The background colour of a row's id or placeholder label; none when it has none.
    static std::optional<QColor> labelBackground(const QLabel& label);

private:
    Row makeRow(QWidget* parent);
    void layOutNow(Row& row);
    void fill(Row& row, const Revision& revision, const std::optional<QColor>& color,
              const std::shared_ptr<const BugtrackerCollection>& bugtrackers);
    void fillPlaceholder(Row& row, const QString& text, const std::optional<QColor>& color);

    QPointer<QWidget> view_;
};
