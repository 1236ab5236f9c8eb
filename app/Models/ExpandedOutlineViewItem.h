#pragma once

// One expanded row of an outline (a sidebar folder, a repository-browser group) and the expanded rows
// below it: the saved form of which rows are open. Its stored form is a list of dictionaries with the keys
// "title" (text) and "children" (a list of the same dictionaries).

#include <optional>

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct ExpandedOutlineViewItem {
    QString title;
    QList<ExpandedOutlineViewItem> children;

    // Equal titles and equal children, recursively.
    friend bool operator==(const ExpandedOutlineViewItem& left, const ExpandedOutlineViewItem& right);

    // The items of a stored list, in order; a dictionary without a text "title" or without a list
    // "children" is skipped (its siblings are kept), and so is anything that is not a dictionary.
    static QList<ExpandedOutlineViewItem> items(const QVariantList& propertyList);
    // The same for any stored value: none unless it is a list whose every element is a dictionary.
    static std::optional<QList<ExpandedOutlineViewItem>> items(const QVariant& propertyList);
    // The stored form: a dictionary with exactly "title" and "children" per item, in order.
    static QVariantList propertyList(const QList<ExpandedOutlineViewItem>& items);
};
