#pragma once

// The reference labels of a commit-list row, drawn after its graph: local and remote branches, tags and
// bisect marks of a commit row, or the stash's name on a stash row, with a small marker before them for
// commits ahead of or behind the upstream. The list's delegate paints them; there is no widget per label.

#include <optional>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "UI/RevisionList/DecoratedRevision.h"

namespace ReferenceLabels {

struct Label {
    // The reference shown; null for a stash's label.
    std::shared_ptr<const Reference> reference;
    QString text;
    bool bold = false;
    // With compact labels, a remote branch that is the upstream of a local label of the row shows a
    // marker only.
    bool showsText = true;
    double width = 0;
    // The space after the label.
    double gap = 4;
};

// The labels of a row in drawing order: sorted by full name (ignoring case, numbers by value), and with
// compact labels the upstream of a local branch moved directly before it.
std::vector<Label> labels(const DecoratedRevision& row, bool compactBranchLabels);
// The user's choice of compact branch labels.
bool compactBranchLabels();
// The width that labels and the ahead/behind marker take.
double width(const DecoratedRevision& row, const std::vector<Label>& labels);
// Draws them from area's left edge; the matches of searchString in branch and tag names are highlighted.
void paint(QPainter& painter, const QRectF& area, const DecoratedRevision& row,
           const std::vector<Label>& labels, const std::optional<QString>& searchString);

} // namespace ReferenceLabels
