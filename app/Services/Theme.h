/*
 * Declares a table of constant members together with the small type that links a text attribute to
 * one of its colours by address. Data goes one way: the constructor fills the members, attributes
 * refer to colours in the same object, and format() resolves such a colour into a QTextCharFormat.
 * The listing methods expose the same members by name for code that has to go through them all.
 * Because of the internal addresses, the object has to stay where it was built.
 */
#pragma once

// The application's one source of interface colours, diff and merge text attributes and image names.
// Views ask the shared instance for a property instead of naming colours themselves. The instance is
// built once and never changes; light and dark appearance reach the screen because every ThemeColor
// resolves for the palette it is drawn with (see ThemeColor and DesktopAppearance).

#include <utility>
#include <vector>

#include <QPalette>
#include <QString>
#include <QTextCharFormat>

#include "Platform/SettingValues.h"
#include "Services/ThemeColor.h"

// A text attribute of diff and merge lines: one colour, as background or as foreground.
struct TextAttributes {
    // Chooses which of the two brushes of a text format the colour goes to; format() treats
    // whatever isn't backgroundColor as foreground.
    enum class Attribute { backgroundColor, foregroundColor };

    // Comes before color because the theme's constructor fills the struct by position, attribute
    // first and then the address; swapping the two members would break those initializers.
    Attribute attribute;
    // The theme's own colour property.
    const ThemeColor* color;

    // Resolves the colour for the given palette; the other brush is left unset, so the result can
    // be merged over existing text formatting.
    QTextCharFormat format(const QPalette& palette) const;
    // Uses the application's palette as it is at the time of the call.
    QTextCharFormat format() const;
};

// All properties are public const members, so reading one is plain member access and nothing can
// change after construction. A new property needs its declaration here, an initializer in the
// constructor and an entry in the matching listing method.
class Theme {
public:
    // The one instance, built on first use. Ask for it first on the main thread.
    static const Theme& shared();

    // Public, so a separate Theme can be built; its attributes then point at its own colours, not
    // at those of the shared one.
    Theme();
    // A memberwise copy would carry over the color pointers of the attributes, which would still
    // lead into the source object and dangle once it was destroyed. Declaring this also keeps the
    // compiler from supplying a move constructor.
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // Reports the type fixed at construction, which is light. It doesn't look at a palette, so it
    // can't tell whether the screen is dark at the moment.
    bool isDark() const { return type == AppearanceType::dark; }

    // Every colour, attribute and image property with its name, in declaration order.
    std::vector<std::pair<const char*, const ThemeColor*>> colors() const;
    // The pointers lead into this Theme and last as long as it does.
    std::vector<std::pair<const char*, const TextAttributes*>> textAttributes() const;
    // Gives the property name first and a pointer to the image name second; the two texts usually
    // differ.
    std::vector<std::pair<const char*, const QString*>> imageNames() const;

    // Set once by the constructor and not updated when the desktop's appearance changes.
    const AppearanceType type;
    // 1 to 70
    const ThemeColor labelColor;
    const ThemeColor secondaryLabelColor;
    const ThemeColor tertiaryLabelColor;
    const ThemeColor rebaseSquashGraphColor;
    const ThemeColor filehistoryReferenceTextColor;
    const ThemeColor mergeConflictBorderColor;
    const ThemeColor mergeConflictBorderSelectedColor;
    const ThemeColor secondarySelectedControlColor;
    const ThemeColor commitDetailsDescriptionTextColor;
    const ThemeColor controlBorderColor;
    const ThemeColor separatorColor;
    // Built from the same platform role as secondaryLabelColor.
    const ThemeColor filterFieldPlaceholderColor;
    const ThemeColor searchHighlightingBackgroundColor;
    const ThemeColor revisionSearchHighlightingBackgroundColor;
    const ThemeColor revisionSearchHighlightingFontColor;
    const ThemeColor viewBackgroundColor;
    const ThemeColor contentBackgroundColor;
    const ThemeColor textFieldTextColor;
    const ThemeColor hyperlinkTextColor;
    const ThemeColor textViewBackgroundColor;
    const ThemeColor textViewTextColor;
    const ThemeColor textViewPlaceholderColor;
    const ThemeColor checkboxTextColor;
    const ThemeColor sidebarSelectionBackgroundColor;
    const ThemeColor sidebarHeaderTextColor;
    const ThemeColor sidebarTextColor;
    const ThemeColor sidebarInvertedTextColor;
    const ThemeColor sidebarSelectedTextColor;
    const ThemeColor sidebarUnfocusedSelectedTextColor;
    const ThemeColor sidebarBadgeBackgroundColor;
    const ThemeColor tableViewTextColor;
    const ThemeColor tableViewSelectedTextColor;
    const ThemeColor tableViewUnfocusedSelectedTextColor;
    const ThemeColor tableViewTooltipTextColor;
    const ThemeColor tableViewText20Color;
    // Starts out with the same components, 218 for all three, as tableViewSelectedText30Color and
    // tableViewSubtleSelectedTextColor, but each is a separate object and can be changed alone.
    const ThemeColor tableViewSelectedText20Color;
    const ThemeColor tableViewText30Color;
    const ThemeColor tableViewSelectedText30Color;
    const ThemeColor tableViewUnreachableTextColor;
    const ThemeColor tableViewSubtleTextColor;
    const ThemeColor tableViewSubtleSelectedTextColor;
    const ThemeColor tableViewAheadBadgeColor;
    const ThemeColor tableViewBehindBadgeColor;
    const ThemeColor recessedButtonColor;
    const ThemeColor recessedButtonTextColor;
    const ThemeColor recessedButtonHoveredColor;
    const ThemeColor recessedButtonHoveredTextColor;
    const ThemeColor toolbarStatusTextColor;
    const ThemeColor toolbarBadgeColor;
    const ThemeColor fileListViewFolderTextColor;
    const ThemeColor fileListViewFolderSelectedTextColor;
    const ThemeColor codeTextColor;
    const ThemeColor codeActiveChunkBorderColor;
    const ThemeColor codeActiveChunkBackgroundColor;
    const ThemeColor codeSelectionBackgroundColor;
    const ThemeColor errorHintTextColor;
    const ThemeColor shellOutputNonImportantTextColor;
    const ThemeColor shellOutputWarningTextColor;
    const ThemeColor diffAlignmentColor;
    // Has no text attribute of its own, so a view that wants it must resolve it directly.
    const ThemeColor diffAlignmentHatchColor;
    const ThemeColor diffAddedColor;
    // Used by diffRemovedLine; the string it is looked up by says "Removed" as well.
    const ThemeColor diffDeletedColor;
    const ThemeColor diffServiceColor;
    const ThemeColor diffAddedHighlightColor;
    const ThemeColor diffRemovedHighlightColor;
    const ThemeColor mergeRemovedColor;
    const ThemeColor mergeAddedColor;
    const ThemeColor mergeLocalColor;
    const ThemeColor mergeRemoteColor;
    const ThemeColor mergeUnmergedColor;
    // 71 to 81: one attribute each, pointing at the colour property named
    const TextAttributes diffAlignmentLine;
    const TextAttributes diffAddedLine;
    const TextAttributes diffRemovedLine;
    // Meant to differ from diffAddedLine in colour alone: both set a background, this one from
    // diffAddedHighlightColor.
    const TextAttributes diffAddedRange;
    const TextAttributes diffRemovedRange;
    // The one attribute here that colours the text itself; the other ten set a background.
    const TextAttributes diffServiceLine;
    const TextAttributes mergeRemovedLine;
    const TextAttributes mergeAddedLine;
    const TextAttributes mergeLocalLine;
    const TextAttributes mergeRemoteLine;
    const TextAttributes mergeUnmergedLine;
    // 82 to 106
    const ThemeColor revisionListLabelTextColor;
    const ThemeColor revisionListStashLabelTextColor;
    const ThemeColor revisionListLocalBranchBackgroundColor;
    const ThemeColor revisionListLocalBranchBorderColor;
    const ThemeColor revisionListRemoteBranchBackgroundColor;
    const ThemeColor revisionListRemoteBranchBorderColor;
    const ThemeColor revisionListTagBackgroundColor;
    const ThemeColor revisionListTagBorderColor;
    const ThemeColor revisionListStashBackgroundColor;
    const ThemeColor revisionListStashBorderColor;
    // The good and bad bisect colours are looked up by strings beginning "ReferenceLabel", the
    // skip colours by strings beginning "RevisionList".
    const ThemeColor revisionListBisectGoodBackgroundColor;
    const ThemeColor revisionListBisectGoodBorderColor;
    const ThemeColor revisionListBisectBadBackgroundColor;
    const ThemeColor revisionListBisectBadBorderColor;
    const ThemeColor revisionListBisectSkipBackgroundColor;
    const ThemeColor revisionListBisectSkipBorderColor;
    const ThemeColor syntaxColorComment;
    const ThemeColor syntaxColorString;
    const ThemeColor syntaxColorKeyword;
    const ThemeColor syntaxColorType;
    const ThemeColor syntaxColorCommand;
    const ThemeColor syntaxColorAttribute;
    const ThemeColor syntaxColorVariable;
    const ThemeColor syntaxColorValue;
    const ThemeColor syntaxColorNumber;
    // 107 to 154: image names
    const QString resourceActiveBranch;
    const QString resourceActiveBranchWarning;
    const QString resourceKeyIcon;
    const QString resourceGitIcon;
    const QString resourceJobManager;
    const QString resourceCustomCommands;
    const QString resourceCommitPreferences;
    const QString resourceStatusIcon;
    const QString resourceFallback;
    const QString resourceFetch;
    const QString resourcePull;
    const QString resourcePush;
    const QString resourceUncommittedChanges;
    const QString resourceCommitList;
    const QString resourceRevision;
    const QString resourceBranch;
    const QString resourceBranchPale;
    const QString resourceBranchWarning;
    const QString resourceCreateBranch;
    const QString resourceTag;
    const QString resourceCheckMarkStroked;
    const QString resourceCheckMarkFilled;
    const QString resourceIssue;
    const QString resourcePullRequest;
    const QString resourceStash;
    const QString resourceBitBucket;
    const QString resourceGitHub;
    const QString resourceGitLab;
    const QString resourceGitea;
    const QString resourceAzure;
    const QString resourceRemoteServer;
    const QString resourceCaution;
    const QString resourceFolder;
    // Holds "RefreshIcon", so searching for the image by the property's name finds nothing.
    const QString resourceUpdate;
    const QString resourceSwap;
    const QString resourceSubmodule;
    const QString resourceRepositoryFolder;
    const QString resourceStageAll;
    const QString resourceTriangleDown;
    const QString resourceUnstageAll;
    const QString resourceStatusAdd;
    const QString resourceStatusEdit;
    const QString resourceStatusCopy;
    const QString resourceStatusRemove;
    const QString resourceStatusRename;
    const QString resourceStatusTypeChange;
    const QString resourceStatusUnknown;
    const QString resourceTransparentPattern;
};
