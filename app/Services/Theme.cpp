/*
 * Fills the theme's constant table of colours, diff and merge attributes and image names, and
 * turns an attribute into a Qt text format. Callers reach the table through Theme::shared(), which
 * constructs it once; the constructor describes colours as platform roles, fixed components or
 * named entries and points the attributes at them. A palette comes into play when format()
 * resolves the colour behind an attribute, so one table serves whichever palette is passed in. The
 * three listing methods return names with pointers into the Theme they are called on, and are kept
 * in step with the declarations by hand.
 */
#include "Services/Theme.h"

#include <QGuiApplication>

// Builds a format with a single property, background or foreground, from the colour behind the
// pointer. For diffAddedLine the attribute is backgroundColor and color points at diffAddedColor,
// so the result has that colour, resolved for the palette, as its background and no foreground.
// diffServiceLine goes the other way and sets the foreground from diffServiceColor. The pointer is
// followed without a null check, so an attribute needs a ThemeColor that is still alive; those
// held by Theme point at members of the same object.
QTextCharFormat TextAttributes::format(const QPalette& palette) const {
    // Starts with no properties, so the one that isn't set below stays absent instead of taking a
    // default. Merging the result into an existing character format therefore leaves the other
    // property alone: a background laid over coloured text keeps the text's foreground.
    QTextCharFormat result;
    // Attribute has two values, so the else branch stands for foregroundColor. A third value added
    // to the enum would also land there and come out as a foreground until it gets its own branch.
    // Both branches resolve against the palette argument and not the application's, so a view with
    // its own palette gets the colours that go with it.
    if (attribute == Attribute::backgroundColor)
        result.setBackground(color->resolve(palette));
    else
        result.setForeground(color->resolve(palette));
    // The format holds the resolved colour and keeps no link to the ThemeColor or the palette. It
    // doesn't follow a later palette change, so code that stores formats must ask for them again
    // and reapply them when the appearance changes.
    return result;
}

// Does the same for text drawn with the application-wide palette. A widget that has been given its
// own palette should pass that one to the other overload, or its diff colours may not match the
// rest of what it draws.
QTextCharFormat TextAttributes::format() const {
    // The palette is read on each call and not remembered, so calls made before and after an
    // appearance change can give different colours for the same attribute.
    return format(QGuiApplication::palette());
}

// Gives out a reference to one object that lives until the process shuts down. Callers may
// therefore keep the reference, the addresses of its properties and the pointers from the listing
// methods, but shouldn't use them from destructors of other static objects, which may run after
// this one is gone.
const Theme& Theme::shared() {
    // A function-local static is constructed when control first passes here, not at program start,
    // so the constructor runs on whichever thread asks first. The language makes concurrent first
    // calls wait for that one construction; later calls just return the finished object.
    static const Theme instance;
    // Returned by reference because Theme can't be copied; a caller has to bind it to a reference
    // too, as "const Theme& theme", since a plain "Theme theme" from it doesn't compile.
    return instance;
}

// Sets all properties in the initializer list, since const members can't be assigned afterwards.
// Members are constructed in the order the header declares them, whatever the order here, so keep
// the two lists alike. The attributes take the addresses of colour members of this same object,
// which is why a Theme must not be copied or moved. The strings given to named() are separate from
// the property names: diffDeletedColor uses "DiffRemovedColor" and resourceUpdate holds
// "RefreshIcon", so renaming a property doesn't call for a change to its string, and the reverse.
Theme::Theme()
    : type(AppearanceType::light)
    , labelColor(ThemeColor::platform(ThemeColor::PlatformColor::label))
    , secondaryLabelColor(ThemeColor::platform(ThemeColor::PlatformColor::secondaryLabel))
    , tertiaryLabelColor(ThemeColor::platform(ThemeColor::PlatformColor::tertiaryLabel))
    , rebaseSquashGraphColor(ThemeColor::fixed(162, 162, 162))
    , filehistoryReferenceTextColor(ThemeColor::fixed(170, 170, 170))
    , mergeConflictBorderColor(ThemeColor::platform(ThemeColor::PlatformColor::controlAccent))
    , mergeConflictBorderSelectedColor(ThemeColor::fixed(216, 216, 216))
    , secondarySelectedControlColor(ThemeColor::platform(ThemeColor::PlatformColor::secondarySelectedControl))
    , commitDetailsDescriptionTextColor(ThemeColor::platform(ThemeColor::PlatformColor::label))
    , controlBorderColor(ThemeColor::platform(ThemeColor::PlatformColor::red))
    , separatorColor(ThemeColor::platform(ThemeColor::PlatformColor::separator))
    , filterFieldPlaceholderColor(ThemeColor::platform(ThemeColor::PlatformColor::secondaryLabel))
    , searchHighlightingBackgroundColor(
          ThemeColor::named(QStringLiteral("SearchHighlightingBackgroundColor")))
    , revisionSearchHighlightingBackgroundColor(
          ThemeColor::named(QStringLiteral("RevisionSearchHighlightingBackgroundColor")))
    , revisionSearchHighlightingFontColor(
          ThemeColor::named(QStringLiteral("RevisionSearchHighlightingFontColor")))
    , viewBackgroundColor(ThemeColor::fixed(255, 255, 255))
    , contentBackgroundColor(ThemeColor::named(QStringLiteral("ContentBackgroundColor")))
    , textFieldTextColor(ThemeColor::platform(ThemeColor::PlatformColor::controlText))
    , hyperlinkTextColor(ThemeColor::named(QStringLiteral("HyperlinkTextColor")))
    , textViewBackgroundColor(ThemeColor::platform(ThemeColor::PlatformColor::red))
    , textViewTextColor(ThemeColor::platform(ThemeColor::PlatformColor::controlText))
    , textViewPlaceholderColor(ThemeColor::platform(ThemeColor::PlatformColor::tertiaryLabel))
    , checkboxTextColor(ThemeColor::platform(ThemeColor::PlatformColor::controlText))
    , sidebarSelectionBackgroundColor(ThemeColor::fixed(207, 207, 207))
    , sidebarHeaderTextColor(ThemeColor::fixed(109, 113, 113))
    , sidebarTextColor(ThemeColor::fixed(66, 69, 69))
    , sidebarInvertedTextColor(ThemeColor::fixed(230, 230, 230))
    , sidebarSelectedTextColor(ThemeColor::fixed(255, 255, 255))
    , sidebarUnfocusedSelectedTextColor(ThemeColor::fixed(66, 69, 69))
    , sidebarBadgeBackgroundColor(ThemeColor::fixed(147, 147, 147))
    , tableViewTextColor(ThemeColor::platform(ThemeColor::PlatformColor::label))
    , tableViewSelectedTextColor(ThemeColor::fixed(255, 255, 255))
    , tableViewUnfocusedSelectedTextColor(ThemeColor::fixed(1, 1, 1))
    , tableViewTooltipTextColor(ThemeColor::fixed(39, 39, 39))
    , tableViewText20Color(ThemeColor::fixed(85, 85, 85))
    , tableViewSelectedText20Color(ThemeColor::fixed(218, 218, 218))
    , tableViewText30Color(ThemeColor::fixed(136, 136, 136))
    , tableViewSelectedText30Color(ThemeColor::fixed(218, 218, 218))
    , tableViewUnreachableTextColor(ThemeColor::fixed(136, 136, 136))
    , tableViewSubtleTextColor(ThemeColor::fixed(85, 85, 85))
    , tableViewSubtleSelectedTextColor(ThemeColor::fixed(218, 218, 218))
    , tableViewAheadBadgeColor(ThemeColor::platform(ThemeColor::PlatformColor::systemBlue))
    , tableViewBehindBadgeColor(ThemeColor::named(QStringLiteral("TableViewBehindBadgeColor")))
    , recessedButtonColor(ThemeColor::fixed(170, 170, 170))
    , recessedButtonTextColor(ThemeColor::platform(ThemeColor::PlatformColor::label))
    , recessedButtonHoveredColor(ThemeColor::platform(ThemeColor::PlatformColor::controlBackgroundRollover))
    , recessedButtonHoveredTextColor(ThemeColor::platform(ThemeColor::PlatformColor::label))
    , toolbarStatusTextColor(ThemeColor::platform(ThemeColor::PlatformColor::text))
    , toolbarBadgeColor(ThemeColor::named(QStringLiteral("ToolbarBadgeColor")))
    , fileListViewFolderTextColor(ThemeColor::fixed(114, 117, 119))
    , fileListViewFolderSelectedTextColor(ThemeColor::fixed(234, 234, 234))
    , codeTextColor(ThemeColor::named(QStringLiteral("CodeTextColor")))
    , codeActiveChunkBorderColor(ThemeColor::named(QStringLiteral("CodeActiveChunkBorderColor")))
    , codeActiveChunkBackgroundColor(ThemeColor::named(QStringLiteral("CodeActiveChunkBackgroundColor")))
    , codeSelectionBackgroundColor(ThemeColor::fixed(34, 131, 246, 48))
    , errorHintTextColor(ThemeColor::fixed(0, 132, 0))
    , shellOutputNonImportantTextColor(ThemeColor::fixed(136, 136, 136))
    , shellOutputWarningTextColor(ThemeColor::fixed(255, 144, 0))
    , diffAlignmentColor(ThemeColor::named(QStringLiteral("DiffAlignmentColor")))
    , diffAlignmentHatchColor(ThemeColor::named(QStringLiteral("DiffAlignmentHatchColor")))
    , diffAddedColor(ThemeColor::named(QStringLiteral("DiffAddedColor")))
    , diffDeletedColor(ThemeColor::named(QStringLiteral("DiffRemovedColor")))
    , diffServiceColor(ThemeColor::named(QStringLiteral("DiffServiceFontColor")))
    , diffAddedHighlightColor(ThemeColor::named(QStringLiteral("DiffAddedHighlightBackgroundColor")))
    , diffRemovedHighlightColor(ThemeColor::named(QStringLiteral("DiffRemovedHighlightBackgroundColor")))
    , mergeRemovedColor(ThemeColor::named(QStringLiteral("MergeRemovedBackgroundColor")))
    , mergeAddedColor(ThemeColor::named(QStringLiteral("MergeAddedBackgroundColor")))
    , mergeLocalColor(ThemeColor::named(QStringLiteral("MergeLocalBackgroundColor")))
    , mergeRemoteColor(ThemeColor::named(QStringLiteral("MergeRemoteBackgroundColor")))
    , mergeUnmergedColor(ThemeColor::named(QStringLiteral("MergeUnmergedBackgroundColor")))
    , diffAlignmentLine(TextAttributes{TextAttributes::Attribute::backgroundColor, &diffAlignmentColor})
    , diffAddedLine(TextAttributes{TextAttributes::Attribute::backgroundColor, &diffAddedColor})
    , diffRemovedLine(TextAttributes{TextAttributes::Attribute::backgroundColor, &diffDeletedColor})
    , diffAddedRange(TextAttributes{TextAttributes::Attribute::backgroundColor, &diffAddedHighlightColor})
    , diffRemovedRange(TextAttributes{TextAttributes::Attribute::backgroundColor, &diffRemovedHighlightColor})
    , diffServiceLine(TextAttributes{TextAttributes::Attribute::foregroundColor, &diffServiceColor})
    , mergeRemovedLine(TextAttributes{TextAttributes::Attribute::backgroundColor, &mergeRemovedColor})
    , mergeAddedLine(TextAttributes{TextAttributes::Attribute::backgroundColor, &mergeAddedColor})
    , mergeLocalLine(TextAttributes{TextAttributes::Attribute::backgroundColor, &mergeLocalColor})
    , mergeRemoteLine(TextAttributes{TextAttributes::Attribute::backgroundColor, &mergeRemoteColor})
    , mergeUnmergedLine(TextAttributes{TextAttributes::Attribute::backgroundColor, &mergeUnmergedColor})
    , revisionListLabelTextColor(ThemeColor::named(QStringLiteral("RevisionListLabelTextColor")))
    , revisionListStashLabelTextColor(ThemeColor::named(QStringLiteral("RevisionListStashLabelTextColor")))
    , revisionListLocalBranchBackgroundColor(
          ThemeColor::named(QStringLiteral("RevisionListLocalBranchBackgroundColor")))
    , revisionListLocalBranchBorderColor(
          ThemeColor::named(QStringLiteral("RevisionListLocalBranchBorderColor")))
    , revisionListRemoteBranchBackgroundColor(
          ThemeColor::named(QStringLiteral("RevisionListRemoteBranchBackgroundColor")))
    , revisionListRemoteBranchBorderColor(
          ThemeColor::named(QStringLiteral("RevisionListRemoteBranchBorderColor")))
    , revisionListTagBackgroundColor(ThemeColor::named(QStringLiteral("RevisionListTagBackgroundColor")))
    , revisionListTagBorderColor(ThemeColor::named(QStringLiteral("RevisionListTagBorderColor")))
    , revisionListStashBackgroundColor(ThemeColor::named(QStringLiteral("RevisionListStashBackgroundColor")))
    , revisionListStashBorderColor(ThemeColor::named(QStringLiteral("RevisionListStashBorderColor")))
    , revisionListBisectGoodBackgroundColor(
          ThemeColor::named(QStringLiteral("ReferenceLabelBisectGoodBackgroundColor")))
    , revisionListBisectGoodBorderColor(
          ThemeColor::named(QStringLiteral("ReferenceLabelBisectGoodBorderColor")))
    , revisionListBisectBadBackgroundColor(
          ThemeColor::named(QStringLiteral("ReferenceLabelBisectBadBackgroundColor")))
    , revisionListBisectBadBorderColor(
          ThemeColor::named(QStringLiteral("ReferenceLabelBisectBadBorderColor")))
    , revisionListBisectSkipBackgroundColor(
          ThemeColor::named(QStringLiteral("RevisionListBisectSkipBackgroundColor")))
    , revisionListBisectSkipBorderColor(
          ThemeColor::named(QStringLiteral("RevisionListBisectSkipBorderColor")))
    , syntaxColorComment(ThemeColor::named(QStringLiteral("SyntaxCommentColor")))
    , syntaxColorString(ThemeColor::named(QStringLiteral("SyntaxStringColor")))
    , syntaxColorKeyword(ThemeColor::named(QStringLiteral("SyntaxKeywordColor")))
    , syntaxColorType(ThemeColor::named(QStringLiteral("SyntaxTypeColor")))
    , syntaxColorCommand(ThemeColor::named(QStringLiteral("SyntaxCommandColor")))
    , syntaxColorAttribute(ThemeColor::named(QStringLiteral("SyntaxAttributeColor")))
    , syntaxColorVariable(ThemeColor::named(QStringLiteral("SyntaxVariableColor")))
    , syntaxColorValue(ThemeColor::named(QStringLiteral("SyntaxValueColor")))
    , syntaxColorNumber(ThemeColor::named(QStringLiteral("SyntaxNumberColor")))
    , resourceActiveBranch(QStringLiteral("ActiveBranchIcon"))
    , resourceActiveBranchWarning(QStringLiteral("ActiveBranchWarningIcon"))
    , resourceKeyIcon(QStringLiteral("KeyIcon"))
    , resourceGitIcon(QStringLiteral("GitIcon"))
    , resourceJobManager(QStringLiteral("JobManagerIcon"))
    , resourceCustomCommands(QStringLiteral("CustomCommandsIcon"))
    , resourceCommitPreferences(QStringLiteral("CommitPreferencesIcon"))
    , resourceStatusIcon(QStringLiteral("StatusIcon"))
    , resourceFallback(QStringLiteral("FallbackIcon"))
    , resourceFetch(QStringLiteral("FetchIcon"))
    , resourcePull(QStringLiteral("PullIcon"))
    , resourcePush(QStringLiteral("PushIcon"))
    , resourceUncommittedChanges(QStringLiteral("ChangesIcon"))
    , resourceCommitList(QStringLiteral("RevisionListIcon"))
    , resourceRevision(QStringLiteral("RevisionIcon"))
    , resourceBranch(QStringLiteral("BranchIcon"))
    , resourceBranchPale(QStringLiteral("BranchPaleIcon"))
    , resourceBranchWarning(QStringLiteral("BranchWarningIcon"))
    , resourceCreateBranch(QStringLiteral("CreateBranchIcon"))
    , resourceTag(QStringLiteral("TagIcon"))
    , resourceCheckMarkStroked(QStringLiteral("CheckMarkStroked"))
    , resourceCheckMarkFilled(QStringLiteral("CheckMarkFilled"))
    , resourceIssue(QStringLiteral("IssueIcon"))
    , resourcePullRequest(QStringLiteral("PullRequestIcon"))
    , resourceStash(QStringLiteral("StashIcon"))
    , resourceBitBucket(QStringLiteral("BitBucket"))
    , resourceGitHub(QStringLiteral("GitHub"))
    , resourceGitLab(QStringLiteral("GitLab"))
    , resourceGitea(QStringLiteral("Gitea"))
    , resourceAzure(QStringLiteral("Azure"))
    , resourceRemoteServer(QStringLiteral("GenericRemoteIcon"))
    , resourceCaution(QStringLiteral("NSCaution"))
    , resourceFolder(QStringLiteral("NSFolder"))
    , resourceUpdate(QStringLiteral("RefreshIcon"))
    , resourceSwap(QStringLiteral("Swap"))
    , resourceSubmodule(QStringLiteral("SubmoduleIcon"))
    , resourceRepositoryFolder(QStringLiteral("SmallFolderIcon"))
    , resourceStageAll(QStringLiteral("StageAllIcon"))
    , resourceTriangleDown(QStringLiteral("TriangleDownIcon"))
    , resourceUnstageAll(QStringLiteral("UnstageAllIcon"))
    , resourceStatusAdd(QStringLiteral("StatusAddIcon"))
    , resourceStatusEdit(QStringLiteral("StatusEditIcon"))
    , resourceStatusCopy(QStringLiteral("StatusCopyIcon"))
    , resourceStatusRemove(QStringLiteral("StatusRemoveIcon"))
    , resourceStatusRename(QStringLiteral("StatusRenameIcon"))
    , resourceStatusTypeChange(QStringLiteral("StatusEditIcon"))
    , resourceStatusUnknown(QStringLiteral("StatusTypeChangeIcon"))
    , resourceTransparentPattern(QStringLiteral("TransparentPatternIcon")) {}

// Pairs the property names with the addresses of the colours, so that code can walk over the theme
// without naming its members. The names are those of the C++ properties, not the strings given to
// ThemeColor::named(): the entry for syntaxColorComment is called "syntaxColorComment", although
// that colour is built from "SyntaxCommentColor". Nothing ties the list to the declarations, so a
// colour added to the header and the constructor but not here still compiles and is silently
// missing from the result.
std::vector<std::pair<const char*, const ThemeColor*>> Theme::colors() const {
    // A new vector is built on each call, so a caller that needs it repeatedly does better to keep
    // it. The names are string literals and stay valid throughout, while the pointers last as long
    // as this Theme. The colours come from two blocks of the header, 70 before the attributes and
    // 25 after them, with no gap between: labelColor is at index 0, mergeUnmergedColor at 69,
    // revisionListLabelTextColor at 70 and syntaxColorNumber at 94. A new entry belongs at its
    // place in the declarations, which moves the indexes behind it.
    return {
        {"labelColor", &labelColor},
        {"secondaryLabelColor", &secondaryLabelColor},
        {"tertiaryLabelColor", &tertiaryLabelColor},
        {"rebaseSquashGraphColor", &rebaseSquashGraphColor},
        {"filehistoryReferenceTextColor", &filehistoryReferenceTextColor},
        {"mergeConflictBorderColor", &mergeConflictBorderColor},
        {"mergeConflictBorderSelectedColor", &mergeConflictBorderSelectedColor},
        {"secondarySelectedControlColor", &secondarySelectedControlColor},
        {"commitDetailsDescriptionTextColor", &commitDetailsDescriptionTextColor},
        {"controlBorderColor", &controlBorderColor},
        {"separatorColor", &separatorColor},
        {"filterFieldPlaceholderColor", &filterFieldPlaceholderColor},
        {"searchHighlightingBackgroundColor", &searchHighlightingBackgroundColor},
        {"revisionSearchHighlightingBackgroundColor", &revisionSearchHighlightingBackgroundColor},
        {"revisionSearchHighlightingFontColor", &revisionSearchHighlightingFontColor},
        {"viewBackgroundColor", &viewBackgroundColor},
        {"contentBackgroundColor", &contentBackgroundColor},
        {"textFieldTextColor", &textFieldTextColor},
        {"hyperlinkTextColor", &hyperlinkTextColor},
        {"textViewBackgroundColor", &textViewBackgroundColor},
        {"textViewTextColor", &textViewTextColor},
        {"textViewPlaceholderColor", &textViewPlaceholderColor},
        {"checkboxTextColor", &checkboxTextColor},
        {"sidebarSelectionBackgroundColor", &sidebarSelectionBackgroundColor},
        {"sidebarHeaderTextColor", &sidebarHeaderTextColor},
        {"sidebarTextColor", &sidebarTextColor},
        {"sidebarInvertedTextColor", &sidebarInvertedTextColor},
        {"sidebarSelectedTextColor", &sidebarSelectedTextColor},
        {"sidebarUnfocusedSelectedTextColor", &sidebarUnfocusedSelectedTextColor},
        {"sidebarBadgeBackgroundColor", &sidebarBadgeBackgroundColor},
        {"tableViewTextColor", &tableViewTextColor},
        {"tableViewSelectedTextColor", &tableViewSelectedTextColor},
        {"tableViewUnfocusedSelectedTextColor", &tableViewUnfocusedSelectedTextColor},
        {"tableViewTooltipTextColor", &tableViewTooltipTextColor},
        {"tableViewText20Color", &tableViewText20Color},
        {"tableViewSelectedText20Color", &tableViewSelectedText20Color},
        {"tableViewText30Color", &tableViewText30Color},
        {"tableViewSelectedText30Color", &tableViewSelectedText30Color},
        {"tableViewUnreachableTextColor", &tableViewUnreachableTextColor},
        {"tableViewSubtleTextColor", &tableViewSubtleTextColor},
        {"tableViewSubtleSelectedTextColor", &tableViewSubtleSelectedTextColor},
        {"tableViewAheadBadgeColor", &tableViewAheadBadgeColor},
        {"tableViewBehindBadgeColor", &tableViewBehindBadgeColor},
        {"recessedButtonColor", &recessedButtonColor},
        {"recessedButtonTextColor", &recessedButtonTextColor},
        {"recessedButtonHoveredColor", &recessedButtonHoveredColor},
        {"recessedButtonHoveredTextColor", &recessedButtonHoveredTextColor},
        {"toolbarStatusTextColor", &toolbarStatusTextColor},
        {"toolbarBadgeColor", &toolbarBadgeColor},
        {"fileListViewFolderTextColor", &fileListViewFolderTextColor},
        {"fileListViewFolderSelectedTextColor", &fileListViewFolderSelectedTextColor},
        {"codeTextColor", &codeTextColor},
        {"codeActiveChunkBorderColor", &codeActiveChunkBorderColor},
        {"codeActiveChunkBackgroundColor", &codeActiveChunkBackgroundColor},
        {"codeSelectionBackgroundColor", &codeSelectionBackgroundColor},
        {"errorHintTextColor", &errorHintTextColor},
        {"shellOutputNonImportantTextColor", &shellOutputNonImportantTextColor},
        {"shellOutputWarningTextColor", &shellOutputWarningTextColor},
        {"diffAlignmentColor", &diffAlignmentColor},
        {"diffAlignmentHatchColor", &diffAlignmentHatchColor},
        {"diffAddedColor", &diffAddedColor},
        {"diffDeletedColor", &diffDeletedColor},
        {"diffServiceColor", &diffServiceColor},
        {"diffAddedHighlightColor", &diffAddedHighlightColor},
        {"diffRemovedHighlightColor", &diffRemovedHighlightColor},
        {"mergeRemovedColor", &mergeRemovedColor},
        {"mergeAddedColor", &mergeAddedColor},
        {"mergeLocalColor", &mergeLocalColor},
        {"mergeRemoteColor", &mergeRemoteColor},
        {"mergeUnmergedColor", &mergeUnmergedColor},
        {"revisionListLabelTextColor", &revisionListLabelTextColor},
        {"revisionListStashLabelTextColor", &revisionListStashLabelTextColor},
        {"revisionListLocalBranchBackgroundColor", &revisionListLocalBranchBackgroundColor},
        {"revisionListLocalBranchBorderColor", &revisionListLocalBranchBorderColor},
        {"revisionListRemoteBranchBackgroundColor", &revisionListRemoteBranchBackgroundColor},
        {"revisionListRemoteBranchBorderColor", &revisionListRemoteBranchBorderColor},
        {"revisionListTagBackgroundColor", &revisionListTagBackgroundColor},
        {"revisionListTagBorderColor", &revisionListTagBorderColor},
        {"revisionListStashBackgroundColor", &revisionListStashBackgroundColor},
        {"revisionListStashBorderColor", &revisionListStashBorderColor},
        {"revisionListBisectGoodBackgroundColor", &revisionListBisectGoodBackgroundColor},
        {"revisionListBisectGoodBorderColor", &revisionListBisectGoodBorderColor},
        {"revisionListBisectBadBackgroundColor", &revisionListBisectBadBackgroundColor},
        {"revisionListBisectBadBorderColor", &revisionListBisectBadBorderColor},
        {"revisionListBisectSkipBackgroundColor", &revisionListBisectSkipBackgroundColor},
        {"revisionListBisectSkipBorderColor", &revisionListBisectSkipBorderColor},
        {"syntaxColorComment", &syntaxColorComment},
        {"syntaxColorString", &syntaxColorString},
        {"syntaxColorKeyword", &syntaxColorKeyword},
        {"syntaxColorType", &syntaxColorType},
        {"syntaxColorCommand", &syntaxColorCommand},
        {"syntaxColorAttribute", &syntaxColorAttribute},
        {"syntaxColorVariable", &syntaxColorVariable},
        {"syntaxColorValue", &syntaxColorValue},
        {"syntaxColorNumber", &syntaxColorNumber},
    };
}

// Lists the diff and merge attributes in the same way, with pointers to the TextAttributes members
// and not to their colours. To get from an entry to something drawable, call format() on it with
// the palette in use; its color pointer leads back to one of the entries of colors(). Not all diff
// colours have an attribute: diffAlignmentHatchColor appears in colors() but has no counterpart
// here.
std::vector<std::pair<const char*, const TextAttributes*>> Theme::textAttributes() const {
    // The entries stand two to a row and are read left to right, then down. diffAlignmentLine is
    // at index 0, diffAddedLine beside it at 1, diffRemovedLine below at 2, and mergeUnmergedLine
    // ends the list at 10. Inserting one in declaration order therefore means reflowing the rows
    // after it, not adding to a column.
    return {
        {"diffAlignmentLine", &diffAlignmentLine}, {"diffAddedLine", &diffAddedLine},
        {"diffRemovedLine", &diffRemovedLine},     {"diffAddedRange", &diffAddedRange},
        {"diffRemovedRange", &diffRemovedRange},   {"diffServiceLine", &diffServiceLine},
        {"mergeRemovedLine", &mergeRemovedLine},   {"mergeAddedLine", &mergeAddedLine},
        {"mergeLocalLine", &mergeLocalLine},       {"mergeRemoteLine", &mergeRemoteLine},
        {"mergeUnmergedLine", &mergeUnmergedLine},
    };
}

// Pairs each image property with the address of the string it holds. The two parts differ in
// meaning: the first is the property's name, the second points at the name of the image, as with
// "resourceCommitList" and "RevisionListIcon". Code that looks up an image needs the second. Two
// properties may hold the same image name, so the strings can't serve as unique keys, whereas the
// property names can.
std::vector<std::pair<const char*, const QString*>> Theme::imageNames() const {
    // The list holds 48 entries, from resourceActiveBranch at index 0 to
    // resourceTransparentPattern at 47. Together with the 95 colours and 11 attributes that makes
    // 154, the last number in the header's section comments, which gives a quick check after a
    // property is added or removed. The strings are pointed at, not copied, so they must not
    // outlive the Theme.
    return {
        {"resourceActiveBranch", &resourceActiveBranch},
        {"resourceActiveBranchWarning", &resourceActiveBranchWarning},
        {"resourceKeyIcon", &resourceKeyIcon},
        {"resourceGitIcon", &resourceGitIcon},
        {"resourceJobManager", &resourceJobManager},
        {"resourceCustomCommands", &resourceCustomCommands},
        {"resourceCommitPreferences", &resourceCommitPreferences},
        {"resourceStatusIcon", &resourceStatusIcon},
        {"resourceFallback", &resourceFallback},
        {"resourceFetch", &resourceFetch},
        {"resourcePull", &resourcePull},
        {"resourcePush", &resourcePush},
        {"resourceUncommittedChanges", &resourceUncommittedChanges},
        {"resourceCommitList", &resourceCommitList},
        {"resourceRevision", &resourceRevision},
        {"resourceBranch", &resourceBranch},
        {"resourceBranchPale", &resourceBranchPale},
        {"resourceBranchWarning", &resourceBranchWarning},
        {"resourceCreateBranch", &resourceCreateBranch},
        {"resourceTag", &resourceTag},
        {"resourceCheckMarkStroked", &resourceCheckMarkStroked},
        {"resourceCheckMarkFilled", &resourceCheckMarkFilled},
        {"resourceIssue", &resourceIssue},
        {"resourcePullRequest", &resourcePullRequest},
        {"resourceStash", &resourceStash},
        {"resourceBitBucket", &resourceBitBucket},
        {"resourceGitHub", &resourceGitHub},
        {"resourceGitLab", &resourceGitLab},
        {"resourceGitea", &resourceGitea},
        {"resourceAzure", &resourceAzure},
        {"resourceRemoteServer", &resourceRemoteServer},
        {"resourceCaution", &resourceCaution},
        {"resourceFolder", &resourceFolder},
        {"resourceUpdate", &resourceUpdate},
        {"resourceSwap", &resourceSwap},
        {"resourceSubmodule", &resourceSubmodule},
        {"resourceRepositoryFolder", &resourceRepositoryFolder},
        {"resourceStageAll", &resourceStageAll},
        {"resourceTriangleDown", &resourceTriangleDown},
        {"resourceUnstageAll", &resourceUnstageAll},
        {"resourceStatusAdd", &resourceStatusAdd},
        {"resourceStatusEdit", &resourceStatusEdit},
        {"resourceStatusCopy", &resourceStatusCopy},
        {"resourceStatusRemove", &resourceStatusRemove},
        {"resourceStatusRename", &resourceStatusRename},
        {"resourceStatusTypeChange", &resourceStatusTypeChange},
        {"resourceStatusUnknown", &resourceStatusUnknown},
        {"resourceTransparentPattern", &resourceTransparentPattern},
    };
}
