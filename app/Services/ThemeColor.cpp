/*
 * Colours are kept as a rule and turned into a QColor only when someone asks for it. The three
 * factories record the kind together with what that kind needs: a light and dark pair, or the
 * choice of a palette role. Every getter that yields a colour ends in resolve() with a palette,
 * and the palette's own darkness picks the result, so one ThemeColor can give different values to
 * two widgets. Named colours copy their pair from a table that is built once, on first use, and is
 * read-only afterwards.
 */
#include "Services/ThemeColor.h"

#include <map>

#include <QGuiApplication>
#include <QWidget>

#include "Platform/DesktopAppearance.h"
#include "Platform/Log.h"

namespace {

// Takes red from the top byte of a 24-bit value, then green, then blue: 0xffe866 gives 255, 232,
// 102. Bits above the lower 24 are masked away, so opacity can only come from the alpha argument.
QColor rgb(unsigned value, int alpha = 255) {
    return QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff, alpha);
}

// The light value comes first in every table row; swapping the arguments would compile and show
// the colours in the wrong appearance.
ThemeColor::Pair pair(unsigned light, unsigned dark) {
    return ThemeColor::Pair{rgb(light), rgb(dark)};
}

// Linear blend per channel: share 0 gives the first colour, 1 the second. The alpha of both inputs
// is ignored and the result is opaque. The share has to stay within 0 to 1, or channels can leave
// the range fromRgbF() accepts.
QColor mixed(const QColor& colour, const QColor& with, double share) {
    return QColor::fromRgbF(colour.redF() * (1 - share) + with.redF() * share,
                            colour.greenF() * (1 - share) + with.greenF() * share,
                            colour.blueF() * (1 - share) + with.blueF() * share);
}

// The application's colour table. The reference-label palettes follow the commit graph's colours: the
// border in the graph colour, the background a pale (light) or deep (dark) tint of it.
const std::map<QString, ThemeColor::Pair>& colorTable() {
    // The lambda runs once, at the first call, because a function-level static is initialised a
    // single time even with several threads. The returned reference stays valid until the
    // program's static objects are destroyed.
    static const std::map<QString, ThemeColor::Pair> table = [] {
        std::map<QString, ThemeColor::Pair> colors{
            {"SearchHighlightingBackgroundColor", pair(0xffe866, 0x8a6d00)},
            {"RevisionSearchHighlightingBackgroundColor", pair(0xffd84d, 0x7a5c00)},
            {"RevisionSearchHighlightingFontColor", pair(0x000000, 0xffffff)},
            {"ContentBackgroundColor", pair(0xffffff, 0x1e1e1e)},
            {"HyperlinkTextColor", pair(0x0068da, 0x4ea1ff)},
            {"TableViewBehindBadgeColor", pair(0x8e8e93, 0x6e6e73)},
            {"ToolbarBadgeColor", pair(0xff3b30, 0xff453a)},
            {"CodeTextColor", pair(0x1d1d1f, 0xe6e6e6)},
            {"CodeActiveChunkBorderColor", pair(0xb4c8e6, 0x3e5a80)},
            {"CodeActiveChunkBackgroundColor", pair(0xf2f6fc, 0x232a33)},
            {"DiffAlignmentColor", pair(0xf4f4f4, 0x2a2a2a)},
            {"DiffAlignmentHatchColor", pair(0xdadada, 0x3c3c3c)},
            {"DiffAddedColor", pair(0xe6f7e6, 0x1f3a24)},
            {"DiffRemovedColor", pair(0xfce8e8, 0x44211f)},
            {"DiffServiceFontColor", pair(0x8a8a8e, 0x8e8e93)},
            {"DiffAddedHighlightBackgroundColor", pair(0xb6ebb6, 0x2e6b37)},
            {"DiffRemovedHighlightBackgroundColor", pair(0xf6c1c1, 0x7a302c)},
            {"MergeRemovedBackgroundColor", pair(0xfce8e8, 0x44211f)},
            {"MergeAddedBackgroundColor", pair(0xe6f7e6, 0x1f3a24)},
            {"MergeLocalBackgroundColor", pair(0xe3eefb, 0x1e3048)},
            {"MergeRemoteBackgroundColor", pair(0xf3e6fa, 0x37244a)},
            {"MergeUnmergedBackgroundColor", pair(0xfff4d6, 0x47391a)},
            {"RevisionListLabelTextColor", pair(0x1d1d1f, 0xf0f0f0)},
            {"RevisionListStashLabelTextColor", pair(0x5a5a5f, 0xc8c8cc)},
            {"RevisionListLocalBranchBackgroundColor", pair(0xddebff, 0x24406a)},
            {"RevisionListLocalBranchBorderColor", pair(0x8ab4f0, 0x4a78b8)},
            {"RevisionListRemoteBranchBackgroundColor", pair(0xe2f5dd, 0x2b4a27)},
            {"RevisionListRemoteBranchBorderColor", pair(0x94cf86, 0x5a8e4e)},
            {"RevisionListTagBackgroundColor", pair(0xfff0cc, 0x4d3d14)},
            {"RevisionListTagBorderColor", pair(0xe8c25a, 0x9c7e2a)},
            {"RevisionListStashBackgroundColor", pair(0xececec, 0x3a3a3c)},
            {"RevisionListStashBorderColor", pair(0xbdbdbd, 0x636366)},
            {"ReferenceLabelBisectGoodBackgroundColor", pair(0xddf5e3, 0x1f4a2c)},
            {"ReferenceLabelBisectGoodBorderColor", pair(0x6cc488, 0x3f8e59)},
            {"ReferenceLabelBisectBadBackgroundColor", pair(0xfbe0de, 0x5a2422)},
            {"ReferenceLabelBisectBadBorderColor", pair(0xe57f77, 0xb0514a)},
            {"RevisionListBisectSkipBackgroundColor", pair(0xefefef, 0x3a3a3c)},
            {"RevisionListBisectSkipBorderColor", pair(0xb0b0b0, 0x6e6e73)},
            {"SyntaxCommentColor", pair(0x6a737d, 0x8b949e)},
            {"SyntaxStringColor", pair(0xc41a16, 0xfc6a5d)},
            {"SyntaxKeywordColor", pair(0x9b2393, 0xfc5fa3)},
            {"SyntaxTypeColor", pair(0x0b4f79, 0x5dd8ff)},
            {"SyntaxCommandColor", pair(0x326d74, 0x67b7a4)},
            {"SyntaxAttributeColor", pair(0x815f03, 0xbf8555)},
            {"SyntaxVariableColor", pair(0x0f68a0, 0x41a1c0)},
            {"SyntaxValueColor", pair(0x1c00cf, 0xd0bf69)},
            {"SyntaxNumberColor", pair(0x1c00cf, 0xd0bf69)},
        };
        // The position in this array becomes the number at the end of the two label colour names,
        // so reordering it changes which colour a numbered name gives.
        static const unsigned graph[] = {0xff9502, 0xffcc00, 0xff3b30, 0xa2845e, 0x64da38, 0x1cadf8, 0xcb73e1,
                                         0x8e8e91, 0xff2968, 0x30d5c8, 0x5856d6, 0xb4d435, 0xff6f61};
        // The bound repeats the array's length: a colour added to the array gets its names only
        // when the bound grows with it, and a larger bound alone would read past the end.
        for (int index = 0; index < 13; ++index) {
            const QColor colour = rgb(graph[index]);
            // The light border is the graph colour itself; the dark one keeps three quarters of
            // it. Index 0, red 255 and green 149, becomes about 191 and 112.
            colors[QStringLiteral("ReferenceLabelBorderColor%1").arg(index)] =
                ThemeColor::Pair{colour, mixed(colour, Qt::black, 0.25)};
            // The light tint is four fifths white, so index 0 with 255, 149, 2 becomes about 255,
            // 234, 204. The dark tint keeps 35 percent of each channel, about 89, 52, 1.
            colors[QStringLiteral("ReferenceLabelBackgroundColor%1").arg(index)] =
                ThemeColor::Pair{mixed(colour, Qt::white, 0.8), mixed(colour, Qt::black, 0.65)};
        }
        return colors;
    }();
    return table;
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

} // namespace

// Both halves of the pair get the same value, which lets resolve() treat fixed and named colours
// alike.
ThemeColor ThemeColor::fixed(int red, int green, int blue, int alpha) {
    ThemeColor colour;
    colour.kind_ = Kind::fixed;
    colour.values_ = Pair{QColor(red, green, blue, alpha), QColor(red, green, blue, alpha)};
    return colour;
}

// The pair is copied here, so resolving later needs no lookup. With an unknown name the object is
// still returned and keeps that name, but both values stay default-constructed, and resolve() then
// gives an invalid QColor.
ThemeColor ThemeColor::named(const QString& name) {
    ThemeColor colour;
    colour.kind_ = Kind::named;
    colour.name_ = name;
    if (std::optional<Pair> values = namedColor(name))
        colour.values_ = *values;
    else
        TARN_LOG_ERROR("the colour table has no colour '{}'", name);
    return colour;
}

// Stores the choice only. The pair stays unset, and resolve() must not reach it for this kind.
ThemeColor ThemeColor::platform(PlatformColor color) {
    ThemeColor colour;
    colour.kind_ = Kind::platform;
    colour.platform_ = color;
    return colour;
}

// Fixed and named colours are answered from the stored pair; a platform colour leaves the first
// switch and is worked out from the palette that was passed in.
QColor ThemeColor::resolve(const QPalette& palette) const {
    const bool dark = DesktopAppearance::isDark(palette);
    switch (kind_) {
    case Kind::fixed:
    case Kind::named:
        return dark ? values_.dark : values_.light;
    case Kind::platform:
        break;
    }
    // The Active group is read here and below whatever state the window is in, so these colours do
    // not change when a window loses focus.
    const QColor label = palette.color(QPalette::Active, QPalette::WindowText);
    switch (platform_) {
    case PlatformColor::label:
        return label;
    case PlatformColor::secondaryLabel:
        // Secondary and tertiary text have no palette roles of their own here; they are the label
        // colour made more transparent, so they follow a custom text colour too.
        return withAlpha(label, dark ? 0.55 : 0.5);
    case PlatformColor::tertiaryLabel:
        return withAlpha(label, 0.25);
    case PlatformColor::controlAccent:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case PlatformColor::separator:
        return withAlpha(dark ? QColor(Qt::white) : QColor(Qt::black), 0.1);
    case PlatformColor::controlText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case PlatformColor::text:
        return palette.color(QPalette::Active, QPalette::Text);
    case PlatformColor::red:
        return QColor(255, 0, 0);
    case PlatformColor::systemBlue:
        return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case PlatformColor::secondarySelectedControl:
        return withAlpha(dark ? QColor(70, 70, 70) : QColor(212, 212, 212), 0.8);
    case PlatformColor::controlBackgroundRollover: {
        const QColor base = palette.color(QPalette::Active, QPalette::Base);
        // The hover shade moves away from the base in both appearances. The factors are
        // percentages of the HSV value: a dark grey of 30 rises to about 42, while white, 255,
        // drops to about 240.
        return dark ? base.lighter(140) : base.darker(106);
    }
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside the
    // enumeration.
    return label;
}

// Without a widget the application's palette decides.
QColor ThemeColor::resolve(const QWidget* widget) const {
    return widget ? resolve(widget->palette()) : color();
}

QColor ThemeColor::color() const {
    return resolve(QGuiApplication::palette());
}

// Goes through resolve() rather than reading the pair, so it works for platform colours as well;
// those are computed from the standard palette, not from the one in use.
QColor ThemeColor::light() const {
    return resolve(DesktopAppearance::lightPalette());
}

QColor ThemeColor::dark() const {
    return resolve(DesktopAppearance::darkPalette());
}

std::optional<ThemeColor::Pair> ThemeColor::namedColor(const QString& name) {
    const auto& table = colorTable();
    if (auto it = table.find(name); it != table.end())
        return it->second;
    return std::nullopt;
}

// The names come in the map's key order, which compares text and not numbers: the label name
// ending in 10 stands before the one ending in 2.
QStringList ThemeColor::namedColorNames() {
    QStringList names;
    for (const auto& [name, values] : colorTable())
        names.append(name);
    return names;
}
