#pragma once

// The fonts and colour palettes that several views share: the digits, editor and table fonts, the colours
// of the commit graph, of the reference labels and of placeholder avatars. Each is made once, on first use
// (safe from any thread), and never changes.

#include <utility>
#include <vector>

#include <QColor>
#include <QFont>

#include "Services/ThemeColor.h"

namespace Consts {

namespace Design {
// The system font with the given size and weight (the digits font of the lists).
const QFont& digitsHeavyFont();
const QFont& digitsFont();
// The system fixed-width font at 11 points; the digits font at 12 points when there is none.
const QFont& editorFont();
const QFont& tableFont();
const QFont& tableSmallFont();
const QFont& tableSemiboldFont();
const QFont& tableBoldFont();

// The 13 opaque colours of the commit graph and the statistics charts.
const std::vector<QColor>& graphColors();
// "ReferenceLabelBorderColor0" to "ReferenceLabelBorderColor12" and the background ones of the colour
// table, in index order.
const std::vector<ThemeColor>& referenceLabelBorderColors();
const std::vector<ThemeColor>& referenceLabelBackgroundColors();
// What the plain text of a repository tab's notification bar is drawn with (the words around reference
// names and commit ids): the system font at 13 points, regular, in the label colour, which follows the
// light or dark appearance when it is resolved for the bar.
struct TextAttributes {
    QFont font;
    ThemeColor foreground;
};
const TextAttributes& notificationBarTextAttributes();

// The colour pairs of placeholder avatars.
const std::vector<std::pair<QColor, QColor>>& avatarColorPairs();
} // namespace Design

} // namespace Consts
