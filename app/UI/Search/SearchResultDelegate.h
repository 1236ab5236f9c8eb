#pragma once

// Draws the rows of the search tab's result list: a commit row shows its author's avatar, its subject
// (with the searched text highlighted for message searches) and its author date; a file row shows its
// change's status icon, the file-type icon and the path. A commit row that lists files has a line along
// its top.

#include <functional>

#include "Controls/DarkVibrancyAwareTableRowView.h"

class SearchResultDelegate : public DarkVibrancyAwareTableRowView {
public:
    // The height of every row of the result list.
    static constexpr int kRowHeight = 20;

    // Whether subjects show the searched text highlighted (the tab's type is message).
    using HighlightsSubjects = std::function<bool()>;

    SearchResultDelegate(HighlightsSubjects highlightsSubjects, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The ranges (start, length) of text that hold searchString, ignoring case, left to right, not
    // overlapping.
    static std::vector<std::pair<qsizetype, qsizetype>> matchRanges(const QString& text,
                                                                    const QString& searchString);

private:
    HighlightsSubjects highlightsSubjects_;
};
