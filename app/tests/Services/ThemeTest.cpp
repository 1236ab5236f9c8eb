/*
 * Checks the theme's colours, text attributes and image names against tables, and then how they
 * follow a change of appearance. A ThemeColor holds a light and a dark value and picks one by the
 * application's palette, a widget's palette or a palette passed in. DesktopAppearance sets the
 * application's palette from a fixed choice or from the desktop portal, which a fake D-Bus object
 * plays here. Tests that change the application's palette hold a PaletteGuard, because the palette
 * is shared by the whole process.
 */
#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <unistd.h>

#include "AppTestSupport.h"
#include "Platform/DesktopAppearance.h"
#include "Services/DesignConsts.h"
#include "Services/Theme.h"

namespace {

// One expected colour. The kind decides which of the last two fields means something; the other
// one stays at its empty value.
struct ColorRow {
    // Compared as text with the name that Theme::colors() gives at the same index, so the order of
    // the rows matters.
    const char* property;
    ThemeColor::Kind kind;
    // Key into the table of named colours, empty for the other kinds. It can differ from the
    // property: diffDeletedColor uses "DiffRemovedColor".
    const char* assetName;
    // An invalid QColor unless the kind is fixed. When set, it is expected for both light and
    // dark.
    QColor fixed;
};

// Every colour property of the theme, in declaration order, with how it is made.
const ColorRow kColors[] = {
    {"labelColor", ThemeColor::Kind::platform, "", {}},
    {"secondaryLabelColor", ThemeColor::Kind::platform, "", {}},
    {"tertiaryLabelColor", ThemeColor::Kind::platform, "", {}},
    {"rebaseSquashGraphColor", ThemeColor::Kind::fixed, "", QColor(162, 162, 162, 255)},
    {"filehistoryReferenceTextColor", ThemeColor::Kind::fixed, "", QColor(170, 170, 170, 255)},
    {"mergeConflictBorderColor", ThemeColor::Kind::platform, "", {}},
    {"mergeConflictBorderSelectedColor", ThemeColor::Kind::fixed, "", QColor(216, 216, 216, 255)},
    {"secondarySelectedControlColor", ThemeColor::Kind::platform, "", {}},
    {"commitDetailsDescriptionTextColor", ThemeColor::Kind::platform, "", {}},
    {"controlBorderColor", ThemeColor::Kind::platform, "", {}},
    {"separatorColor", ThemeColor::Kind::platform, "", {}},
    {"filterFieldPlaceholderColor", ThemeColor::Kind::platform, "", {}},
    {"searchHighlightingBackgroundColor", ThemeColor::Kind::named, "SearchHighlightingBackgroundColor", {}},
    {"revisionSearchHighlightingBackgroundColor",
     ThemeColor::Kind::named,
     "RevisionSearchHighlightingBackgroundColor",
     {}},
    {"revisionSearchHighlightingFontColor",
     ThemeColor::Kind::named,
     "RevisionSearchHighlightingFontColor",
     {}},
    {"viewBackgroundColor", ThemeColor::Kind::fixed, "", QColor(255, 255, 255, 255)},
    {"contentBackgroundColor", ThemeColor::Kind::named, "ContentBackgroundColor", {}},
    {"textFieldTextColor", ThemeColor::Kind::platform, "", {}},
    {"hyperlinkTextColor", ThemeColor::Kind::named, "HyperlinkTextColor", {}},
    {"textViewBackgroundColor", ThemeColor::Kind::platform, "", {}},
    {"textViewTextColor", ThemeColor::Kind::platform, "", {}},
    {"textViewPlaceholderColor", ThemeColor::Kind::platform, "", {}},
    {"checkboxTextColor", ThemeColor::Kind::platform, "", {}},
    {"sidebarSelectionBackgroundColor", ThemeColor::Kind::fixed, "", QColor(207, 207, 207, 255)},
    {"sidebarHeaderTextColor", ThemeColor::Kind::fixed, "", QColor(109, 113, 113, 255)},
    {"sidebarTextColor", ThemeColor::Kind::fixed, "", QColor(66, 69, 69, 255)},
    {"sidebarInvertedTextColor", ThemeColor::Kind::fixed, "", QColor(230, 230, 230, 255)},
    {"sidebarSelectedTextColor", ThemeColor::Kind::fixed, "", QColor(255, 255, 255, 255)},
    {"sidebarUnfocusedSelectedTextColor", ThemeColor::Kind::fixed, "", QColor(66, 69, 69, 255)},
    {"sidebarBadgeBackgroundColor", ThemeColor::Kind::fixed, "", QColor(147, 147, 147, 255)},
    {"tableViewTextColor", ThemeColor::Kind::platform, "", {}},
    {"tableViewSelectedTextColor", ThemeColor::Kind::fixed, "", QColor(255, 255, 255, 255)},
    {"tableViewUnfocusedSelectedTextColor", ThemeColor::Kind::fixed, "", QColor(1, 1, 1, 255)},
    {"tableViewTooltipTextColor", ThemeColor::Kind::fixed, "", QColor(39, 39, 39, 255)},
    {"tableViewText20Color", ThemeColor::Kind::fixed, "", QColor(85, 85, 85, 255)},
    {"tableViewSelectedText20Color", ThemeColor::Kind::fixed, "", QColor(218, 218, 218, 255)},
    {"tableViewText30Color", ThemeColor::Kind::fixed, "", QColor(136, 136, 136, 255)},
    {"tableViewSelectedText30Color", ThemeColor::Kind::fixed, "", QColor(218, 218, 218, 255)},
    {"tableViewUnreachableTextColor", ThemeColor::Kind::fixed, "", QColor(136, 136, 136, 255)},
    {"tableViewSubtleTextColor", ThemeColor::Kind::fixed, "", QColor(85, 85, 85, 255)},
    {"tableViewSubtleSelectedTextColor", ThemeColor::Kind::fixed, "", QColor(218, 218, 218, 255)},
    {"tableViewAheadBadgeColor", ThemeColor::Kind::platform, "", {}},
    {"tableViewBehindBadgeColor", ThemeColor::Kind::named, "TableViewBehindBadgeColor", {}},
    {"recessedButtonColor", ThemeColor::Kind::fixed, "", QColor(170, 170, 170, 255)},
    {"recessedButtonTextColor", ThemeColor::Kind::platform, "", {}},
    {"recessedButtonHoveredColor", ThemeColor::Kind::platform, "", {}},
    {"recessedButtonHoveredTextColor", ThemeColor::Kind::platform, "", {}},
    {"toolbarStatusTextColor", ThemeColor::Kind::platform, "", {}},
    {"toolbarBadgeColor", ThemeColor::Kind::named, "ToolbarBadgeColor", {}},
    {"fileListViewFolderTextColor", ThemeColor::Kind::fixed, "", QColor(114, 117, 119, 255)},
    {"fileListViewFolderSelectedTextColor", ThemeColor::Kind::fixed, "", QColor(234, 234, 234, 255)},
    {"codeTextColor", ThemeColor::Kind::named, "CodeTextColor", {}},
    {"codeActiveChunkBorderColor", ThemeColor::Kind::named, "CodeActiveChunkBorderColor", {}},
    {"codeActiveChunkBackgroundColor", ThemeColor::Kind::named, "CodeActiveChunkBackgroundColor", {}},
    {"codeSelectionBackgroundColor", ThemeColor::Kind::fixed, "", QColor(34, 131, 246, 48)},
    {"errorHintTextColor", ThemeColor::Kind::fixed, "", QColor(0, 132, 0, 255)},
    {"shellOutputNonImportantTextColor", ThemeColor::Kind::fixed, "", QColor(136, 136, 136, 255)},
    {"shellOutputWarningTextColor", ThemeColor::Kind::fixed, "", QColor(255, 144, 0, 255)},
    {"diffAlignmentColor", ThemeColor::Kind::named, "DiffAlignmentColor", {}},
    {"diffAlignmentHatchColor", ThemeColor::Kind::named, "DiffAlignmentHatchColor", {}},
    {"diffAddedColor", ThemeColor::Kind::named, "DiffAddedColor", {}},
    {"diffDeletedColor", ThemeColor::Kind::named, "DiffRemovedColor", {}},
    {"diffServiceColor", ThemeColor::Kind::named, "DiffServiceFontColor", {}},
    {"diffAddedHighlightColor", ThemeColor::Kind::named, "DiffAddedHighlightBackgroundColor", {}},
    {"diffRemovedHighlightColor", ThemeColor::Kind::named, "DiffRemovedHighlightBackgroundColor", {}},
    {"mergeRemovedColor", ThemeColor::Kind::named, "MergeRemovedBackgroundColor", {}},
    {"mergeAddedColor", ThemeColor::Kind::named, "MergeAddedBackgroundColor", {}},
    {"mergeLocalColor", ThemeColor::Kind::named, "MergeLocalBackgroundColor", {}},
    {"mergeRemoteColor", ThemeColor::Kind::named, "MergeRemoteBackgroundColor", {}},
    {"mergeUnmergedColor", ThemeColor::Kind::named, "MergeUnmergedBackgroundColor", {}},
    {"revisionListLabelTextColor", ThemeColor::Kind::named, "RevisionListLabelTextColor", {}},
    {"revisionListStashLabelTextColor", ThemeColor::Kind::named, "RevisionListStashLabelTextColor", {}},
    {"revisionListLocalBranchBackgroundColor",
     ThemeColor::Kind::named,
     "RevisionListLocalBranchBackgroundColor",
     {}},
    {"revisionListLocalBranchBorderColor", ThemeColor::Kind::named, "RevisionListLocalBranchBorderColor", {}},
    {"revisionListRemoteBranchBackgroundColor",
     ThemeColor::Kind::named,
     "RevisionListRemoteBranchBackgroundColor",
     {}},
    {"revisionListRemoteBranchBorderColor",
     ThemeColor::Kind::named,
     "RevisionListRemoteBranchBorderColor",
     {}},
    {"revisionListTagBackgroundColor", ThemeColor::Kind::named, "RevisionListTagBackgroundColor", {}},
    {"revisionListTagBorderColor", ThemeColor::Kind::named, "RevisionListTagBorderColor", {}},
    {"revisionListStashBackgroundColor", ThemeColor::Kind::named, "RevisionListStashBackgroundColor", {}},
    {"revisionListStashBorderColor", ThemeColor::Kind::named, "RevisionListStashBorderColor", {}},
    {"revisionListBisectGoodBackgroundColor",
     ThemeColor::Kind::named,
     "ReferenceLabelBisectGoodBackgroundColor",
     {}},
    {"revisionListBisectGoodBorderColor", ThemeColor::Kind::named, "ReferenceLabelBisectGoodBorderColor", {}},
    {"revisionListBisectBadBackgroundColor",
     ThemeColor::Kind::named,
     "ReferenceLabelBisectBadBackgroundColor",
     {}},
    {"revisionListBisectBadBorderColor", ThemeColor::Kind::named, "ReferenceLabelBisectBadBorderColor", {}},
    {"revisionListBisectSkipBackgroundColor",
     ThemeColor::Kind::named,
     "RevisionListBisectSkipBackgroundColor",
     {}},
    {"revisionListBisectSkipBorderColor", ThemeColor::Kind::named, "RevisionListBisectSkipBorderColor", {}},
    {"syntaxColorComment", ThemeColor::Kind::named, "SyntaxCommentColor", {}},
    {"syntaxColorString", ThemeColor::Kind::named, "SyntaxStringColor", {}},
    {"syntaxColorKeyword", ThemeColor::Kind::named, "SyntaxKeywordColor", {}},
    {"syntaxColorType", ThemeColor::Kind::named, "SyntaxTypeColor", {}},
    {"syntaxColorCommand", ThemeColor::Kind::named, "SyntaxCommandColor", {}},
    {"syntaxColorAttribute", ThemeColor::Kind::named, "SyntaxAttributeColor", {}},
    {"syntaxColorVariable", ThemeColor::Kind::named, "SyntaxVariableColor", {}},
    {"syntaxColorValue", ThemeColor::Kind::named, "SyntaxValueColor", {}},
    {"syntaxColorNumber", ThemeColor::Kind::named, "SyntaxNumberColor", {}},
};

// One expected image: the name of the theme's property and the icon name stored in it.
struct ImageRow {
    const char* property;
    const char* name;
};

// Compared with Theme::imageNames() index by index, so a new image belongs at the same position
// here as in the theme. Icon names may repeat: "StatusEditIcon" serves two properties.
const ImageRow kImages[] = {
    {"resourceActiveBranch", "ActiveBranchIcon"},
    {"resourceActiveBranchWarning", "ActiveBranchWarningIcon"},
    {"resourceKeyIcon", "KeyIcon"},
    {"resourceGitIcon", "GitIcon"},
    {"resourceJobManager", "JobManagerIcon"},
    {"resourceCustomCommands", "CustomCommandsIcon"},
    {"resourceCommitPreferences", "CommitPreferencesIcon"},
    {"resourceStatusIcon", "StatusIcon"},
    {"resourceFallback", "FallbackIcon"},
    {"resourceFetch", "FetchIcon"},
    {"resourcePull", "PullIcon"},
    {"resourcePush", "PushIcon"},
    {"resourceUncommittedChanges", "ChangesIcon"},
    {"resourceCommitList", "RevisionListIcon"},
    {"resourceRevision", "RevisionIcon"},
    {"resourceBranch", "BranchIcon"},
    {"resourceBranchPale", "BranchPaleIcon"},
    {"resourceBranchWarning", "BranchWarningIcon"},
    {"resourceCreateBranch", "CreateBranchIcon"},
    {"resourceTag", "TagIcon"},
    {"resourceCheckMarkStroked", "CheckMarkStroked"},
    {"resourceCheckMarkFilled", "CheckMarkFilled"},
    {"resourceIssue", "IssueIcon"},
    {"resourcePullRequest", "PullRequestIcon"},
    {"resourceStash", "StashIcon"},
    {"resourceBitBucket", "BitBucket"},
    {"resourceGitHub", "GitHub"},
    {"resourceGitLab", "GitLab"},
    {"resourceGitea", "Gitea"},
    {"resourceAzure", "Azure"},
    {"resourceRemoteServer", "GenericRemoteIcon"},
    {"resourceCaution", "NSCaution"},
    {"resourceFolder", "NSFolder"},
    {"resourceUpdate", "RefreshIcon"},
    {"resourceSwap", "Swap"},
    {"resourceSubmodule", "SubmoduleIcon"},
    {"resourceRepositoryFolder", "SmallFolderIcon"},
    {"resourceStageAll", "StageAllIcon"},
    {"resourceTriangleDown", "TriangleDownIcon"},
    {"resourceUnstageAll", "UnstageAllIcon"},
    {"resourceStatusAdd", "StatusAddIcon"},
    {"resourceStatusEdit", "StatusEditIcon"},
    {"resourceStatusCopy", "StatusCopyIcon"},
    {"resourceStatusRemove", "StatusRemoveIcon"},
    {"resourceStatusRename", "StatusRenameIcon"},
    {"resourceStatusTypeChange", "StatusEditIcon"},
    {"resourceStatusUnknown", "StatusTypeChangeIcon"},
    {"resourceTransparentPattern", "TransparentPatternIcon"},
};

// Restores the application palette that a test changed.
class PaletteGuard {
public:
    // Takes a copy of the palette when constructed. Create the guard before anything that changes
    // the palette, or the changed one is what gets restored.
    PaletteGuard()
        : saved_(QGuiApplication::palette()) {}
    // Runs on any way out of the test, including an early return from a failed ASSERT.
    ~PaletteGuard() { QGuiApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

TEST(ThemeTest, OneSharedLightTypedInstance) {
    const Theme& theme = Theme::shared();
    // Compares addresses, not contents. Other tests rely on this when they compare pointers to the
    // theme's members.
    EXPECT_EQ(&theme, &Theme::shared());
    EXPECT_EQ(theme.type, AppearanceType::light);
    EXPECT_FALSE(theme.isDark());
}

TEST(ThemeTest, EveryColourIsMadeAsListedAndHasALightAndADarkValue) {
    const Theme& theme = Theme::shared();
    const auto colors = theme.colors();
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(colors.size(), std::size(kColors));
    // Pins the number itself, so dropping a colour from both the theme and the table doesn't go
    // unnoticed. Adding one means changing this number as well.
    ASSERT_EQ(colors.size(), 95u);
    for (size_t index = 0; index < colors.size(); ++index) {
        const ColorRow& row = kColors[index];
        // Adds the property's name to any failure in this round, as the index alone would say
        // little.
        SCOPED_TRACE(row.property);
        EXPECT_STREQ(colors[index].first, row.property);
        const ThemeColor& color = *colors[index].second;
        // Stops the test on a wrong kind, since the checks below read values that make sense for
        // the expected kind.
        ASSERT_EQ(color.kind(), row.kind);
        EXPECT_TRUE(color.light().isValid());
        EXPECT_TRUE(color.dark().isValid());
        switch (row.kind) {
        // A fixed colour ignores the appearance, so both of its values are the one from the row.
        case ThemeColor::Kind::fixed:
            EXPECT_EQ(color.light(), row.fixed);
            EXPECT_EQ(color.dark(), row.fixed);
            break;
        case ThemeColor::Kind::named: {
            EXPECT_EQ(color.name(), row.assetName);
            // The expected pair is looked up by asset name, so the colour values aren't repeated
            // in this test.
            const auto values = ThemeColor::namedColor(row.assetName);
            // The lookup gives nothing for an unknown name, so this must come before the values
            // are read.
            ASSERT_TRUE(values) << "missing from the colour table";
            EXPECT_EQ(color.light(), values->light);
            EXPECT_EQ(color.dark(), values->dark);
            // A named colour exists in order to differ between the two appearances, so an entry
            // with equal values counts as a mistake.
            EXPECT_NE(color.light(), color.dark());
            break;
        }
        // Platform colours have no listed value to compare with. The validity checks above apply
        // to them, and a few relations are tested after the loop.
        case ThemeColor::Kind::platform:
            break;
        }
    }
    // Read through the member itself, which ties the listed entry to the property that the rest of
    // the program uses.
    EXPECT_EQ(theme.tableViewUnfocusedSelectedTextColor.light(), QColor(1, 1, 1));
    // An alpha of 48 out of 255 is about 19 percent, so what lies under the selection stays
    // visible.
    EXPECT_EQ(theme.codeSelectionBackgroundColor.light().alpha(), 48);
    // Two platform properties that are expected to give the same colour under the current
    // application palette.
    EXPECT_EQ(theme.controlBorderColor.color(), theme.textViewBackgroundColor.color());
    EXPECT_NE(theme.labelColor.light(), theme.labelColor.dark());
    // The three label colours step down in opacity: the primary one is the most opaque, the
    // tertiary one the least.
    EXPECT_LT(theme.secondaryLabelColor.light().alphaF(), theme.labelColor.light().alphaF());
    EXPECT_LT(theme.tertiaryLabelColor.light().alphaF(), theme.secondaryLabelColor.light().alphaF());
}

TEST(ThemeTest, TextAttributesShareTheirColourProperty) {
    const Theme& theme = Theme::shared();
    const auto attributes = theme.textAttributes();
    // Matches the 11 rows of the table below, so the index in the loop stays within it.
    ASSERT_EQ(attributes.size(), 11u);
    // Each attribute with the colour it should use, in the order of Theme::textAttributes().
    const std::pair<const TextAttributes*, const ThemeColor*> expected[] = {
        {&theme.diffAlignmentLine, &theme.diffAlignmentColor},
        {&theme.diffAddedLine, &theme.diffAddedColor},
        {&theme.diffRemovedLine, &theme.diffDeletedColor},
        {&theme.diffAddedRange, &theme.diffAddedHighlightColor},
        {&theme.diffRemovedRange, &theme.diffRemovedHighlightColor},
        {&theme.diffServiceLine, &theme.diffServiceColor},
        {&theme.mergeRemovedLine, &theme.mergeRemovedColor},
        {&theme.mergeAddedLine, &theme.mergeAddedColor},
        {&theme.mergeLocalLine, &theme.mergeLocalColor},
        {&theme.mergeRemoteLine, &theme.mergeRemoteColor},
        {&theme.mergeUnmergedLine, &theme.mergeUnmergedColor},
    };
    for (size_t index = 0; index < attributes.size(); ++index) {
        SCOPED_TRACE(attributes[index].first);
        const TextAttributes* attribute = attributes[index].second;
        // Addresses are compared, so an attribute with equal contents but from another place
        // wouldn't pass.
        EXPECT_EQ(attribute, expected[index].first);
        // The attribute must point at the theme's own colour property and not at a copy, so the
        // two can't drift apart.
        EXPECT_EQ(attribute->color, expected[index].second);
        // The service line is the one attribute that colours the text; the other ten colour what
        // is behind it.
        const bool foreground = attribute == &theme.diffServiceLine;
        EXPECT_EQ(attribute->attribute, foreground ? TextAttributes::Attribute::foregroundColor
                                                   : TextAttributes::Attribute::backgroundColor);
        // The same attribute is formatted for both palettes, which shows that the colour is chosen
        // at the time of the call.
        for (const QPalette& palette :
             {DesktopAppearance::lightPalette(), DesktopAppearance::darkPalette()}) {
            const QTextCharFormat format = attribute->format(palette);
            // An unset brush still reads as a default QBrush, so hasProperty() is what tells set
            // from unset. The other side must stay unset, or it would overwrite that brush when
            // formats are merged.
            EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush), foreground);
            EXPECT_EQ(format.hasProperty(QTextFormat::BackgroundBrush), !foreground);
            const QBrush brush = foreground ? format.foreground() : format.background();
            // The brush must carry the colour that the property itself gives for this palette.
            EXPECT_EQ(brush.color(), attribute->color->resolve(palette));
        }
    }
}

TEST(ThemeTest, ImageNames) {
    const auto images = Theme::shared().imageNames();
    ASSERT_EQ(images.size(), std::size(kImages));
    // As with the colours, the number is pinned apart from the table, so a removal from both lists
    // is noticed.
    ASSERT_EQ(images.size(), 48u);
    for (size_t index = 0; index < images.size(); ++index) {
        EXPECT_STREQ(images[index].first, kImages[index].property);
        // The list holds pointers to the theme's names, so the entry is dereferenced to compare
        // the text.
        EXPECT_EQ(*images[index].second, kImages[index].name) << kImages[index].property;
    }
}

TEST(ThemeTest, ColoursResolveForTheWidgetsPaletteWhenItSwitches) {
    const Theme& theme = Theme::shared();
    QWidget window;
    // The window is the label's parent and deletes it, so the plain pointer needs no cleanup.
    auto* label = new QLabel("text", &window);
    // Set on the window and not on the application, so the application's palette can't be what
    // decides the colours below.
    window.setPalette(DesktopAppearance::lightPalette());
    window.show();

    // Copied once, so both values are at hand before and after the switch. The entry must exist;
    // the test of all colours covers that name.
    const auto diffAdded = *ThemeColor::namedColor("DiffAddedColor");
    EXPECT_EQ(theme.diffAddedColor.resolve(label), diffAdded.light);
    // A platform colour comes straight from a role of the palette, here the window text.
    EXPECT_EQ(theme.labelColor.resolve(label), DesktopAppearance::lightPalette().color(QPalette::WindowText));
    // Kept from the light state to be compared once the window is dark.
    const QColor fixedLight = theme.sidebarTextColor.resolve(label);

    window.setPalette(DesktopAppearance::darkPalette());
    // The child follows its window's palette.
    EXPECT_TRUE(DesktopAppearance::isDark(label->palette()));
    EXPECT_EQ(theme.diffAddedColor.resolve(label), diffAdded.dark);
    EXPECT_EQ(theme.labelColor.resolve(label), DesktopAppearance::darkPalette().color(QPalette::WindowText));
    EXPECT_EQ(theme.sidebarTextColor.resolve(label), fixedLight) << "fixed colours stay as they are";
    // Text formats are given a palette and not a widget, and must reach the same dark value by
    // that way.
    EXPECT_EQ(theme.diffAddedLine.format(label->palette()).background().color(), diffAdded.dark);

    window.setPalette(DesktopAppearance::lightPalette());
    // Going back to light shows that the dark value wasn't kept from the earlier calls.
    EXPECT_EQ(theme.diffAddedColor.resolve(label), diffAdded.light);
}

TEST(ThemeTest, ApplyingAnAppearanceSwitchesTheApplicationPaletteAndTheColours) {
    // Declared first and therefore destroyed last, after the appearance object and the window.
    PaletteGuard guard;
    // No connection with this name was ever opened, so the object is disconnected and no portal
    // can be reached through it.
    QDBusConnection none(QStringLiteral("tarn-no-bus"));
    DesktopAppearance appearance(none, QStringLiteral("org.example.none"));
    const Theme& theme = Theme::shared();
    QWidget window;
    auto* widget = new QLabel("text", &window);
    window.show();
    std::vector<bool> announced;
    // Collects the announced values in order, so the end of the test can count the changes.
    QObject::connect(&appearance, &DesktopAppearance::appearanceChanged,
                     [&](bool dark) { announced.push_back(dark); });

    // The application's palette changes within this call and can be checked at once, while the
    // widget's has to be waited for.
    appearance.apply("dark");
    EXPECT_TRUE(appearance.appliedDark());
    EXPECT_TRUE(DesktopAppearance::isDark(QGuiApplication::palette()));
    // Widgets take the new application palette from the event loop.
    EXPECT_TRUE(tarn::test::waitUntil([&] { return DesktopAppearance::isDark(widget->palette()); }));
    // color() goes by the application's palette and resolve(widget) by the widget's own, so the
    // second check is valid only after the wait above.
    EXPECT_EQ(theme.codeTextColor.color(), ThemeColor::namedColor("CodeTextColor")->dark);
    EXPECT_EQ(theme.codeTextColor.resolve(widget), ThemeColor::namedColor("CodeTextColor")->dark);

    appearance.apply("light");
    EXPECT_FALSE(DesktopAppearance::isDark(QGuiApplication::palette()));
    EXPECT_EQ(theme.codeTextColor.color(), ThemeColor::namedColor("CodeTextColor")->light);

    // Without a portal "system" follows the palette the application started with.
    appearance.apply("system");
    // The result depends on the desktop that runs the tests, so it is compared with what the
    // object reports and not with a fixed value.
    EXPECT_EQ(appearance.appliedDark(), appearance.systemPrefersDark());
    EXPECT_FALSE(appearance.portalPrefersDark());
    // The switches to dark and to light account for two. Whether "system" adds another depends on
    // the palette at the start, so this is a lower bound.
    EXPECT_GE(announced.size(), 2u);
}

TEST(ThemeTest, ReferenceLabelPalettesAreNamedColours) {
    // Both lists must have 13 entries before the loop reads indices 0 to 12 from each.
    ASSERT_EQ(Consts::Design::referenceLabelBorderColors().size(), 13u);
    ASSERT_EQ(Consts::Design::referenceLabelBackgroundColors().size(), 13u);
    for (int index = 0; index < 13; ++index) {
        const ThemeColor& border = Consts::Design::referenceLabelBorderColors()[index];
        const ThemeColor& background = Consts::Design::referenceLabelBackgroundColors()[index];
        // The number in the name is the index in the list, from "ReferenceLabelBorderColor0" to
        // "ReferenceLabelBorderColor12", so changing the order of the entries breaks the test.
        EXPECT_EQ(border.name(), QString("ReferenceLabelBorderColor%1").arg(index));
        EXPECT_EQ(background.name(), QString("ReferenceLabelBackgroundColor%1").arg(index));
        // Having a name isn't enough: the table of named colours must contain an entry for it.
        EXPECT_TRUE(ThemeColor::namedColor(border.name()));
        EXPECT_TRUE(ThemeColor::namedColor(background.name()));
        // Just the backgrounds are required to differ between light and dark; nothing is asked of
        // the borders here.
        EXPECT_NE(background.light(), background.dark());
    }
}

// A stand-in for the desktop portal's settings interface.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The value that Read() hands out. The checks below expect 1 to mean dark, 2 light and 0 no
    // preference.
    uint scheme = 1;
    // Switches between a value inside two variants and a value inside one. The reader has to cope
    // with both.
    bool doubleWrapped = true;

public slots:
    // Exported to the bus as a slot, which needs the class's meta-object; that is why the moc
    // output is included at the end.
    QDBusVariant Read(const QString& group, const QString& key) {
        // A request for another setting gets a string, so a reader that asks for the wrong group
        // or key can't end up with a valid number.
        if (group != "org.freedesktop.appearance" || key != "color-scheme")
            return QDBusVariant(QVariant(QString("unknown")));
        // The member is an unsigned int, and the variant keeps that type on the bus.
        const QDBusVariant inner(QVariant::fromValue(scheme));
        // With scheme 1 this returns a variant that holds a variant that holds 1, or just the
        // inner one.
        return doubleWrapped ? QDBusVariant(QVariant::fromValue(inner)) : inner;
    }
};

TEST(ThemeTest, ThePortalsColourSchemeDecidesTheSystemAppearance) {
    PaletteGuard guard;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Skipped before anything is registered, so there is nothing to undo on a machine without a
    // session bus.
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    // The process id gives each test process a service name of its own, so runs at the same time
    // don't compete for it.
    const QString service = QString("com.oskelo.Tarn.test.portal%1").arg(::getpid());
    FakePortalSettings portal;
    // The object comes before the service name, so whoever finds the name also finds the object
    // behind it.
    ASSERT_TRUE(bus.registerObject(DesktopAppearance::kPortalPath, &portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(service));

    // The answer is an optional: true for dark, false for light, empty for no preference.
    EXPECT_EQ(DesktopAppearance::readPortalColorScheme(bus, service), true);
    // From here on the value comes in a single variant, so the light case also covers the simpler
    // form.
    portal.doubleWrapped = false;
    portal.scheme = 2;
    EXPECT_EQ(DesktopAppearance::readPortalColorScheme(bus, service), false);
    portal.scheme = 0;
    // No preference must stay distinct from light, which would be false.
    EXPECT_EQ(DesktopAppearance::readPortalColorScheme(bus, service), std::nullopt);
    // A service that doesn't exist gives the same empty result as a portal without a preference.
    EXPECT_EQ(DesktopAppearance::readPortalColorScheme(bus, "com.oskelo.Tarn.test.absent"), std::nullopt);

    // Set before the object is constructed, so that it starts out with a dark preference.
    portal.scheme = 1;
    DesktopAppearance appearance(bus, service);
    EXPECT_EQ(appearance.portalPrefersDark(), true);
    // "system" takes over the portal's preference, whatever palette the application had before.
    appearance.apply("system");
    EXPECT_TRUE(DesktopAppearance::isDark(QGuiApplication::palette()));

    // The desktop switches to light: a following application switches with it.
    QDBusMessage changed = QDBusMessage::createSignal(DesktopAppearance::kPortalPath,
                                                      DesktopAppearance::kPortalInterface, "SettingChanged");
    // The signal carries group, key and value. The value is wrapped in a QDBusVariant so that it
    // travels as a variant, and uint(2) keeps it unsigned, as a plain 2 would be sent as a signed
    // integer.
    changed << QString("org.freedesktop.appearance") << QString("color-scheme")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2))));
    ASSERT_TRUE(bus.send(changed));
    // The fake portal's own scheme is still 1, so the light preference must come from the signal's
    // value and not from reading the setting again. The signal arrives through the event loop,
    // hence the wait.
    EXPECT_TRUE(tarn::test::waitUntil([&] { return appearance.portalPrefersDark() == false; }));
    // The preference alone isn't enough: the application's palette must have changed along with
    // it.
    EXPECT_FALSE(DesktopAppearance::isDark(QGuiApplication::palette()));
    EXPECT_EQ(Theme::shared().diffAddedColor.color(), ThemeColor::namedColor("DiffAddedColor")->light);

    // A fixed choice does not follow.
    appearance.apply("dark");
    QDBusMessage again = QDBusMessage::createSignal(DesktopAppearance::kPortalPath,
                                                    DesktopAppearance::kPortalInterface, "SettingChanged");
    again << QString("org.freedesktop.appearance") << QString("color-scheme")
          << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2))));
    ASSERT_TRUE(bus.send(again));
    // The condition is never true, so this runs the event loop for the full 200 milliseconds. The
    // signal gets its chance to arrive, and the check after it can show that nothing changed.
    tarn::test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(DesktopAppearance::isDark(QGuiApplication::palette()));

    // The session bus connection is shared by the process and would outlast this test, while the
    // portal object is a local. Both registrations are therefore taken back here.
    bus.unregisterService(service);
    bus.unregisterObject(DesktopAppearance::kPortalPath);
}

} // namespace

#include "ThemeTest.moc"
