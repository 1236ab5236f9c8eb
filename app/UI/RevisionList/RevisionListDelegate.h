#pragma once

// The commit list's one painting delegate: every cell of every row is drawn here from the commit table
// model (graph, reference labels and subject in the first column; author, short id and date in the
// others, the date with a bar for the search tab's matches). Text is dimmed for commits that HEAD does
// not reach and bold for the checked-out one.

#include <optional>

#include <QStyledItemDelegate>

#include "UI/RevisionList/DecoratedRevision.h"
#include "UI/RevisionList/GraphColumnView.h"

class GraphColumnPointer;
class RevisionTableModel;
class RevisionsDataSource;

class RevisionListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // What the delegate asks of the view it paints in: the pointer over the view's graph column (the
    // commit list's table has one). In any other view no graph point shows the pointer's hover.
    class GraphPointerView {
    public:
        virtual ~GraphPointerView() = default;
        virtual GraphColumnPointer& graphPointer() const = 0;
    };

    // The height of every row.
    static constexpr int rowHeightPoints = 22;

    // Width of the search-match bar at the date cell's trailing end.
    static constexpr int searchMatchBarWidth = 6;
    // The room the short id and the date leave beside their text, left and right together.
    static constexpr int shaInsets = 2 + 2;
    static constexpr int dateInsets = 2 + 4 + searchMatchBarWidth;

    // How the graph cells of source's rows are drawn and hit: the user's label setting, the in-list search
    // text and the palette; the pointer's hover is the caller's to add.
    static GraphColumnView::Options graphOptions(const RevisionsDataSource& source, const QPalette& palette);
    // The author's avatar at the author cell's leading edge, and where the name begins.
    static constexpr int authorAvatarSide = 16;
    static constexpr int authorTextIndent = 20;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The subject's tooltip shows the whole subject only where the cell cuts it and the pointer is on it.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The commit list cannot be edited.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
        return nullptr;
    }

private:
    // The lanes and labels at the start of a subject cell, and the width they take.
    struct SubjectGraph {
        DecoratedRevision row;
        GraphColumnView::Options options;
        int width = 0;
    };
    // None for a row the data source has not decorated.
    static std::optional<SubjectGraph> subjectGraph(const RevisionTableModel& model,
                                                    const QStyleOptionViewItem& option,
                                                    const QModelIndex& index);
};
