/*
 * Builds the shared fonts and colour lists and hands out references to them. Each accessor keeps
 * its value in a function-local static, so nothing asks the font database before the first call,
 * which has to come after the application object exists. The fonts start from the platform's
 * general or fixed font, and the label palettes are looked up by numbered names.
 */
#include "Services/DesignConsts.h"

#include <QFontDatabase>
#include <QString>

namespace Consts {

namespace {

// Only size and weight are changed; the family and the rest stay as the platform's general font
// has them.
QFont systemFont(double pointSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

std::vector<ThemeColor> namedPalette(const char* prefix) {
    std::vector<ThemeColor> colors;
    // The index is appended to the prefix, giving suffixes 0 to 12. Each of these names must exist
    // for both prefixes used below, so a longer palette needs new named colours too.
    for (int index = 0; index < 13; ++index)
        colors.push_back(ThemeColor::named(QString::fromLatin1(prefix) + QString::number(index)));
    return colors;
}

} // namespace

namespace Design {

const QFont& digitsHeavyFont() {
    static const QFont value = systemFont(13, QFont::Black);
    return value;
}

const QFont& digitsFont() {
    static const QFont value = systemFont(13, QFont::Normal);
    return value;
}

const TextAttributes& notificationBarTextAttributes() {
    static const TextAttributes value{systemFont(13, QFont::Normal),
                                      ThemeColor::platform(ThemeColor::PlatformColor::label)};
    return value;
}

const QFont& editorFont() {
    // The lambda lets one static be set from either branch. An empty family means the platform
    // named no fixed-width font, and the general font at 12 points stands in.
    static const QFont value = [] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (fixed.family().isEmpty())
            return systemFont(12, QFont::Normal);
        fixed.setPointSizeF(11);
        return fixed;
    }();
    return value;
}

const QFont& tableFont() {
    static const QFont value = systemFont(12, QFont::Normal);
    return value;
}

const QFont& tableSmallFont() {
    static const QFont value = systemFont(10, QFont::Normal);
    return value;
}

const QFont& tableSemiboldFont() {
    static const QFont value = systemFont(12, QFont::DemiBold);
    return value;
}

const QFont& tableBoldFont() {
    static const QFont value = systemFont(12, QFont::Bold);
    return value;
}

const std::vector<QColor>& graphColors() {
    static const std::vector<QColor> value{
        QColor(255, 149, 2),  QColor(255, 204, 0),  QColor(255, 59, 48),   QColor(162, 132, 94),
        QColor(100, 218, 56), QColor(28, 173, 248), QColor(203, 115, 225), QColor(142, 142, 145),
        QColor(255, 41, 104), QColor(48, 213, 200), QColor(88, 86, 214),   QColor(180, 212, 53),
        QColor(255, 111, 97),
    };
    return value;
}

const std::vector<ThemeColor>& referenceLabelBorderColors() {
    static const std::vector<ThemeColor> value = namedPalette("ReferenceLabelBorderColor");
    return value;
}

const std::vector<ThemeColor>& referenceLabelBackgroundColors() {
    static const std::vector<ThemeColor> value = namedPalette("ReferenceLabelBackgroundColor");
    return value;
}

const std::vector<std::pair<QColor, QColor>>& avatarColorPairs() {
    // Placeholder avatars pick a pair by its index here, so reordering or resizing the list
    // changes the colours people already have.
    static const std::vector<std::pair<QColor, QColor>> value{
        {QColor(55, 159, 239), QColor(117, 212, 250)},  {QColor(210, 114, 232), QColor(223, 163, 241)},
        {QColor(249, 169, 104), QColor(251, 203, 120)}, {QColor(250, 84, 107), QColor(249, 137, 99)},
        {QColor(88, 202, 107), QColor(170, 220, 145)},
    };
    return value;
}

} // namespace Design

} // namespace Consts
