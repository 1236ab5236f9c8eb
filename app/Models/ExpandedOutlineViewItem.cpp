/*
 * Converts expanded outline rows to and from nested QVariant lists and compares them. Both
 * directions recurse through the children, so the nesting of the data sets the recursion depth.
 */
#include "Models/ExpandedOutlineViewItem.h"

#include <QVariantMap>

namespace {

bool isDictionary(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantMap;
}

// An empty list passes, which is what lets a row without children be read back.
bool isListOfDictionaries(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant& element : value.toList()) {
        if (!isDictionary(element))
            return false;
    }
    return true;
}

} // namespace

bool operator==(const ExpandedOutlineViewItem& left, const ExpandedOutlineViewItem& right) {
    if (left.title != right.title || left.children.size() != right.children.size())
        return false;
    for (qsizetype index = 0; index < left.children.size(); ++index) {
        if (!(left.children[index] == right.children[index]))
            return false;
    }
    return true;
}

QList<ExpandedOutlineViewItem> ExpandedOutlineViewItem::items(const QVariantList& propertyList) {
    QList<ExpandedOutlineViewItem> result;
    for (const QVariant& element : propertyList) {
        if (!isDictionary(element))
            continue;
        const QVariantMap dictionary = element.toMap();
        const QVariant title = dictionary.value(QStringLiteral("title"));
        const QVariant children = dictionary.value(QStringLiteral("children"));
        // A missing key yields an invalid QVariant, which fails the type checks. One element in
        // "children" that is not a dictionary drops this item with its whole subtree.
        if (dictionary.isEmpty() || title.typeId() != QMetaType::QString || !isListOfDictionaries(children))
            continue;
        result.append(ExpandedOutlineViewItem{title.toString(), items(children.toList())});
    }
    return result;
}

std::optional<QList<ExpandedOutlineViewItem>> ExpandedOutlineViewItem::items(const QVariant& propertyList) {
    // Strict only about the elements of this list; a dictionary with a bad title passes here and
    // is then skipped by the other overload.
    if (!isListOfDictionaries(propertyList))
        return std::nullopt;
    // toList selects the QVariantList overload; passing the QVariant itself would call this method
    // again without end.
    return items(propertyList.toList());
}

QVariantList ExpandedOutlineViewItem::propertyList(const QList<ExpandedOutlineViewItem>& items) {
    QVariantList list;
    list.reserve(items.size());
    for (const ExpandedOutlineViewItem& item : items)
        list.append(QVariantMap{{QStringLiteral("title"), item.title},
                                {QStringLiteral("children"), propertyList(item.children)}});
    return list;
}
