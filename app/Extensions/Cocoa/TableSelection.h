#pragma once

// The elements behind the selected rows of a table or list view: for lists whose rows are the elements of
// one vector, in the vector's order.

#include <algorithm>
#include <vector>

#include <QItemSelectionModel>
#include <QModelIndex>

// The elements at the selected rows, in ascending row order, each once however many columns of its row
// are selected. elements must be the list the view shows; a selected row outside it is left out.
template <typename Element>
std::vector<Element> selectedElements(const QItemSelectionModel* selection,
                                      const std::vector<Element>& elements) {
    std::vector<Element> result;
    if (!selection)
        return result;
    std::vector<int> rows;
    for (const QModelIndex& index : selection->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row >= 0 && static_cast<size_t>(row) < elements.size())
            result.push_back(elements[static_cast<size_t>(row)]);
    }
    return result;
}
