#pragma once

// The rows of the file history list, painted from what the list's items hold. A commit of a file or of a
// range of lines takes 60 pixels: the author's avatar, the subject and the author date, the author and
// the short commit id, then the kind of change and the path. In a folder's history every row is 18 pixels:
// a commit (avatar, subject, date) heads the files it changed (kind of change, file type and path). Main
// thread. Subjects read as in the commit list: the leading category tag in semibold and a mark after a
// subject whose message has a body. Tooltips belong to the parts of a commit row: the author's name and
// e-mail over the avatar, the date with its time over the date, "Open '…' in separate window" over the
// button.

#include "Controls/DarkVibrancyAwareTableRowView.h"
#include "Models/ChangedFile.h"
#include "Models/UserIdentity.h"
#include "Platform/AttributedString.h"

class FileHistoryRowDelegate : public DarkVibrancyAwareTableRowView {
public:
    enum class Row : uint8_t { commit, folderCommit, file };
    // What a row's first column holds for the painting, besides its text (the subject, or a file's path).
    enum Role : int {
        rowRole = Qt::UserRole + 40,
        authorNameRole,
        authorEmailRole,
        dateRole,
        shortShaRole,
        pathRole,
        changeTypeRole,
        submoduleRole,
        hasBodyRole,
        // The tooltips of a commit row's date and button (the avatar's is the item's own tooltip).
        dateToolTipRole,
        openToolTipRole,
    };
    static constexpr int commitRowHeight = 60;
    static constexpr int folderRowHeight = 18;

    using DarkVibrancyAwareTableRowView::DarkVibrancyAwareTableRowView;

    // Where a commit row (of a file, a range of lines or a folder) shows its open-in-window button, in
    // the row's rectangle; an empty rectangle for a file row of a folder, which has none.
    static QRect openButtonRect(const QRect& rowRect, Row row);
    // Where a commit row shows its avatar and its date; empty rectangles for a file row.
    struct Areas {
        QRect avatar;
        QRect date;
    };
    static Areas areas(const QStyleOptionViewItem& option, const QModelIndex& index);
    // The subject of a commit row as it is painted.
    static AttributedString subjectText(const QModelIndex& index);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
