/*
 * Checks how a reference name is typed: the formatter that rewrites text into a usable name, and
 * the provider that completes its folder part. The fixture gives each test a defaults store in a
 * temporary folder, and a formatter built once must follow later changes to that store. One
 * completion test derives the folder list from references; the other sets the list by hand, so
 * matching is checked separately from collecting.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "Controls/GitReferenceFormatter.h"
#include "Controls/ReferenceNameAutoCompleteProvider.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"

namespace {

class ReferenceNameControlsTest : public ::testing::Test {
protected:
    QTemporaryDir folder_;
    // Must stay below folder_: the path is taken from it here, and reverse destruction closes the
    // store before the folder is deleted.
    UserDefaults defaults_{folder_.filePath(QStringLiteral("defaults.json"))};
};

std::shared_ptr<const Reference> reference(const char* fullName) {
    return Reference::make(QString::fromUtf8(fullName), 0, QDateTime());
}

} // namespace

TEST_F(ReferenceNameControlsTest, FormatterRewritesWhatCannotStandInAName) {
    const GitReferenceFormatter formatter(&defaults_);
    const struct {
        const char* setting; // nullptr: not set
        const char* text;
        const char* formatted;
    } cases[] = {
        {nullptr, "fix login page", "fix-login-page"},
        {"hyphen", "fix login page", "fix-login-page"},
        {"other", "a b", "a-b"},
        {"underscore", "fix login page", "fix_login_page"},
        {nullptr, "a:b", "a-b"},
        {nullptr, "a://b", "a/b"},
        {nullptr, "one\ntwo", "one-two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A null setting is written as an invalid QVariant instead of being skipped, otherwise
        // "a:b" would still run with the underscore of the case before it.
        byKey(defaults_).set(QStringLiteral("spaceCharacter"),
                             c.setting ? QVariant(QString::fromUtf8(c.setting)) : QVariant());
        EXPECT_EQ(formatter.stringForObjectValue(QString::fromUtf8(c.text)), QString::fromUtf8(c.formatted));
    }
    // A number is not turned into text, so 42 gives nullopt and not "42". The reverse direction
    // rewrites nothing: "a b" keeps its space.
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(42)), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant()), std::nullopt);
    EXPECT_EQ(formatter.objectValue(QStringLiteral("a b")), QVariant(QStringLiteral("a b")));
}

TEST_F(ReferenceNameControlsTest, AnAttachedFieldShowsTheTypedNameFormatted) {
    const GitReferenceFormatter formatter(&defaults_);
    QLineEdit field;
    formatter.attach(field);
    field.show();
    field.setFocus();
    // Keys arrive one at a time, so the formatter works on unfinished text. A caret left anywhere
    // but the end would put the next letter in the wrong place.
    QTest::keyClicks(&field, QStringLiteral("my new:branch"));
    EXPECT_EQ(field.text(), QStringLiteral("my-new-branch"));
    EXPECT_EQ(field.cursorPosition(), field.text().size());
}

TEST_F(ReferenceNameControlsTest, CompletionSourceIsTheFoldersOfBranchAndTagNames) {
    const auto provider = ReferenceNameAutoCompleteProvider::makeAutoCompleteSource(
        {reference("refs/heads/feature/a"), reference("refs/heads/feature/b"), reference("refs/heads/main"),
         reference("refs/remotes/origin/feature/c"), reference("refs/tags/release/1.0"),
         reference("refs/bisect/bad"), reference("refs/heads/feature/ui/button")});
    // The last component is dropped, so "main" adds nothing and feature/a and feature/b add
    // "feature" once. Remote and bisect references are left out, and folders keep the order in
    // which they first appear.
    EXPECT_EQ(provider->autoCompleteSource, (QStringList{QStringLiteral("feature"), QStringLiteral("release"),
                                                         QStringLiteral("feature/ui")}));
}

TEST_F(ReferenceNameControlsTest, SuggestionsOfferTheNextFolderOfTheTypedText) {
    ReferenceNameAutoCompleteProvider provider;
    provider.autoCompleteSource = {QStringLiteral("feature"), QStringLiteral("bugfix"),
                                   QStringLiteral("feature/ui")};
    // Matching ignores case and stops at the next folder. In "feature/u" the position is that of
    // the slash, 7, and the range {8, 1} covers just the "u" to be replaced; after a bare slash
    // the range is empty.
    const struct {
        const char* text;
        qsizetype position;
        Strings::TextRange range;
        QStringList strings;
    } cases[] = {
        {"fe", 0, {0, 2}, {QStringLiteral("feature/")}},
        {"FEAT", 0, {0, 4}, {QStringLiteral("feature/")}},
        {"feature/u", 7, {8, 1}, {QStringLiteral("ui/")}},
        {"feature/", 7, {8, 0}, {QStringLiteral("ui/")}},
        {"zzz", 0, {0, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<AutoCompleteSuggestions> result = provider.suggestions(QString::fromUtf8(c.text));
        // Text without a match still gives a result, with an empty list; nullopt is kept for empty
        // text, as checked after the loop.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->dropdownPosition, c.position);
        QStringList strings;
        for (const AutoCompleteSuggestion& suggestion : result->suggestions) {
            strings.append(suggestion.string);
            EXPECT_EQ(suggestion.range, c.range);
        }
        EXPECT_EQ(strings, c.strings);
    }
    EXPECT_EQ(provider.suggestions(QString()), std::nullopt);
}
