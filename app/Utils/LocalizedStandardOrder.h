#pragma once

// The order in which names are listed to the user: the collation of the user's current locale, letter case
// ignored, runs of digits compared by their numeric value (mirror2 before mirror10).

#include <QCollator>
#include <QString>

namespace Strings {

// A comparator for one sort, keeping one collator for all its comparisons; use each on one thread.
class LocalizedStandardOrder {
public:
    LocalizedStandardOrder();

    // Negative, zero or positive as left sorts before, with or after right.
    int compare(const QString& left, const QString& right) const { return collator_.compare(left, right); }
    bool operator()(const QString& left, const QString& right) const { return compare(left, right) < 0; }

private:
    QCollator collator_;
};

} // namespace Strings
