#pragma once

// The content of the commit graph's merge tooltips where the graph's owner shows more than the merged
// commits' text (the repository tab shows the merge's commits as a small commit list). The owner attaches
// a maker to the graph's view (the table's viewport); the graph asks it for each merge and puts the view
// it gives into the tooltip, which then owns it. Without a maker, or when it gives none, the tooltip shows
// the text. Main thread.

#include <functional>

#include <QObject>

#include "Models/OidHandle.h"

class QWidget;

class GraphTooltipContent : public QObject {
public:
    using Make = std::function<QWidget*(OidHandle merge)>;

    // Attaches make to view, in place of one attached before; it lives as long as view.
    static void attach(QWidget* view, Make make);
    // The content for merge of the graph in view; none when nothing is attached or the maker gives none.
    static QWidget* make(const QWidget* view, OidHandle merge);

private:
    GraphTooltipContent(QWidget* view, Make make);

    Make make_;
};
