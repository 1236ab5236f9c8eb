// The diff text view on the offscreen platform, fed with diffs that git wrote in a temporary repository:
// ruler numbers of both file versions in every layout, hidden symbols, line backgrounds, the change map,
// copying, syntax colours and their setting, and pictures of a coloured C++ diff in both appearances.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "Controls/ThemedTextView.h"
#include "DiffModelSupport.h"
#include "GitFixture.h"
#include "Models/Diff/VisualPatch.h"
#include "Platform/DesktopAppearance.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/Theme.h"
#include "UI/Diff/DiffDocumentSchemeView.h"
#include "UI/Diff/DiffLineNumberRulerView.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FindBar.h"
#include "UI/Diff/ScrollTopShadowView.h"
#include "UI/Diff/TextFinder.h"
#include "WidgetTestSupport.h"

namespace {

using namespace tarn::test;
using Type = VisualLine::LineType;
using DrawnText = LineNumberRulerView::DrawnText;

// The guard below works with key strings, so the two settings it switches are named here as
// strings.
const QString kChangeMarks = QStringLiteral("diffShowChangeMarks");
const QString kNoSyntax = QStringLiteral("disableSyntaxHighlighting");

// Sets a Boolean user default for one test and takes it away again afterwards.
class DefaultGuard {
public:
    // Declare a guard before the view that reads the setting: the view then starts with the value
    // and is destroyed before the key is removed.
    DefaultGuard(const QString& key, bool value)
        : key_(key) {
        byKey(UserDefaults::standard()).set(key_, value);
    }
    // Removes the key instead of putting an earlier value back, so two guards for one key must not
    // be nested: the inner one would end the outer one's setting too.
    ~DefaultGuard() { byKey(UserDefaults::standard()).removeObjectForKey(key_); }
    // A copy would remove the key when it goes out of scope, while the first guard still counts on
    // it.
    DefaultGuard(const DefaultGuard&) = delete;
    DefaultGuard& operator=(const DefaultGuard&) = delete;

private:
    QString key_;
};

std::string numbered(int first, int last) {
    std::string text;
    for (int line = first; line <= last; ++line)
        text += "line " + std::to_string(line) + "\n";
    return text;
}

// Nine lines against twelve in the new version. The changes lie so close together that git writes
// one hunk, "@@ -1,9 +1,12 @@", with replaced, added and unchanged lines in it.
const std::string kWidgetOld = "#include <vector>\n"
                               "\n"
                               "// Counts all widgets of a shelf.\n"
                               "int countWidgets(const std::vector<int>& shelf) {\n"
                               "    int total = 0;\n"
                               "    for (int widget : shelf)\n"
                               "        total += widget;\n"
                               "    return total;\n"
                               "}\n";
// Has a replaced comment with words in common for the word highlighting, added lines with no old
// counterpart, and a block comment after code for the colouring.
const std::string kWidgetNew = "#include <vector>\n"
                               "\n"
                               "// Counts the widgets of a shelf, skipping broken ones.\n"
                               "int countWidgets(const std::vector<int>& shelf) {\n"
                               "    int total = 0;\n"
                               "    for (int widget : shelf) {\n"
                               "        if (widget < 0)\n"
                               "            continue;\n"
                               "        total += widget;\n"
                               "    }\n"
                               "    return total; /* never negative */\n"
                               "}\n";

// Builds a repository with two commits, tagged v1 and v2, and turns the difference between them
// into the patches that the views show. Real git output is used, so header lines, carriage returns
// and renames arrive as they do in the application.
class DiffTextViewTest : public GitFixture {
protected:
    // Each file serves one subject: code for colours, a long text for scrolling and the change
    // map, odd line ends for copying, white space for the hidden symbols and a rename for the
    // choice of grammar.
    void SetUp() override {
        GitFixture::SetUp();
        repository_ = init_repository();
        put("src/widget.cpp", kWidgetOld);
        put("long.txt", numbered(1, 400));
        put("crlf.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
        put("spaces.txt", "plain\n");
        put("notes.txt", "return 1;\n" + numbered(1, 20));
        commit();
        put("src/widget.cpp", kWidgetNew);
        put("long.txt",
            numbered(1, 99) + "changed 100\n" + numbered(101, 300) + "added\n" + numbered(301, 400));
        // A line with a lone carriage return and one with a line separator (U+2028) inside it.
        put("crlf.txt", "one\r\n2\r\nthr\ree\r\nfo\xe2\x80\xa8ur\r\nfive\r\n");
        // The literal is split after the no-break space because "d" is a hexadecimal digit and
        // would otherwise be read as part of the escape before it.
        put("spaces.txt", "plain\na\tb c\xc2\xa0"
                          "d\n");
        // Only the first of 21 lines differs between the removed and the new file, which leaves
        // them alike enough for git to report a rename.
        std::filesystem::remove(path("repo/notes.txt"));
        put("notes.cpp", "return 2;\n" + numbered(1, 20));
        // Exists in v2 alone, so its diff has no old version and the colouring has to go by the
        // new path.
        put("fresh.cpp", "return 3;\n");
        commit();
    }

    // Creates the folders above the file first, so a name such as src/widget.cpp works in the
    // empty repository.
    void put(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path("repo/" + name)).parent_path());
        write_file("repo/" + name, content);
    }

    // Stages deletions and new files as well, then tags the commit with a running number. The diff
    // helpers below rely on the first two being v1 and v2.
    void commit() {
        git(repository_, {"add", "-A"});
        git(repository_, {"commit", "-q", "-m", "change"});
        git(repository_, {"tag", "v" + std::to_string(++commits_)});
    }

    // The diff of name between the two commits, with the whole file as context when entireFile.
    std::shared_ptr<const Diff> diffOf(const std::string& name, bool entireFile = false) {
        // For the whole file the context is set to far more lines than any file here has, so git
        // puts everything into one hunk.
        std::vector<std::string> arguments = gitDiffArguments();
        if (entireFile)
            arguments.push_back("--unified=100000");
        arguments.insert(arguments.end(), {"v1", "v2", "--", name});
        const auto patch = parsedPatch(decoded(git(repository_, arguments)));
        for (const auto& diff : patch->diffs()) {
            // Either path may match, so a file that exists in only one of the commits is found
            // too.
            if (diff->newFilepath() == QString::fromStdString(name) ||
                diff->oldFilepath() == QString::fromStdString(name))
                return diff;
        }
        // A missing diff is recorded as a failure and null is returned, because a function with a
        // result cannot end the test itself.
        ADD_FAILURE() << "no diff of " << name;
        return nullptr;
    }

    // The diff of a rename from oldName to newName.
    std::shared_ptr<const Diff> renameDiff(const std::string& oldName, const std::string& newName) {
        std::vector<std::string> arguments = gitDiffArguments();
        // Both names are passed on: limited to one of them, git would see only a deletion or only
        // an addition and could not pair the two.
        arguments.insert(arguments.end(), {"v1", "v2", "--", oldName, newName});
        const auto patch = parsedPatch(decoded(git(repository_, arguments)));
        EXPECT_EQ(patch->diffs().size(), 1u);
        return patch->diffs().empty() ? nullptr : patch->diffs().front();
    }

    // The layout with deleted and added lines in one text. Patches are shared and constant, so one
    // can be given to several views in turn.
    static std::shared_ptr<const VisualPatch> split(const std::shared_ptr<const Diff>& diff,
                                                    bool entireFile = false) {
        return std::make_shared<const VisualPatch>(
            splitVisualPatch(diff, entireFile, VisualDiff::Location::revision));
    }

    // A view set up, shown and given patch.
    std::unique_ptr<DiffTextView> shownView(const std::shared_ptr<const VisualPatch>& patch,
                                            DiffViewMode mode = DiffViewMode::split,
                                            QSize size = {640, 420}) {
        // The mode is set before the patch, so the text arrives in a view that knows its layout.
        // Events are processed once after the window is exposed, which lets the geometry settle
        // before a test measures it.
        auto view = std::make_unique<DiffTextView>();
        view->resize(size);
        view->setup();
        view->setViewMode(mode);
        view->setVisualPatch(patch);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
        return view;
    }

    // Ends when nothing is pending, which is also the case for a text that gets no colours.
    // Whether there are colours has to be checked separately.
    static bool waitForColours(const DiffTextView& view) {
        return waitUntil([&] { return !view.isSyntaxHighlightingPending(); });
    }

    std::string repository_;
    // Counts the commits made so far and so gives the number in the next tag.
    int commits_ = 0;
};

// The line numbers of every display line, from the hunk headers and the line kinds.
std::vector<LineNumbersMap::SourceLineNumbers> expectedNumbers(const VisualPatch& patch) {
    // An independent count to hold the ruler against. There is one entry for each display line,
    // and those of header and filler lines stay without numbers.
    std::vector<LineNumbersMap::SourceLineNumbers> numbers(static_cast<size_t>(patch.visualDiff.lineCount));
    for (const VisualChunk& chunk : patch.visualDiff.visualChunks) {
        int64_t oldLine = chunk.node->fromStart();
        int64_t newLine = chunk.node->toStart();
        for (const VisualLine& line : chunk.visualLines) {
            auto& entry = numbers[static_cast<size_t>(line.lineNumber)];
            if (line.type == Type::context || line.type == Type::deleted)
                entry.src = oldLine++;
            if (line.type == Type::context || line.type == Type::added)
                entry.dst = newLine++;
        }
    }
    return numbers;
}

// The right end of a drawn run of digits.
double rightEnd(const DrawnText& text, const LineNumberRulerView& ruler) {
    // The position is the left end of the text, and digits are taken as equally wide.
    return text.position.x() + ruler.charWidth() * text.text.size();
}

// Works out for every display line which texts the ruler should draw and where, then compares them
// in order with what it reports. The cases cover both columns of the split layout, the single
// column of each side, and the ruler with and without change marks.
TEST_F(DiffTextViewTest, RulerShowsTheNumbersOfBothVersionsInEachLayout) {
    const auto diff = diffOf("src/widget.cpp");
    ASSERT_TRUE(diff);
    const auto columns = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
    struct Case {
        std::string name;
        DiffViewMode mode;
        std::shared_ptr<const VisualPatch> patch;
        bool marks;
    };
    const std::vector<Case> cases{
        {"split", DiffViewMode::split, split(diff), false},
        {"split with change marks", DiffViewMode::split, split(diff), true},
        {"old column", DiffViewMode::sideBySideOld, std::make_shared<const VisualPatch>(columns.first), true},
        {"new column", DiffViewMode::sideBySideNew, std::make_shared<const VisualPatch>(columns.second),
         false},
    };
    for (const Case& test : cases) {
        DefaultGuard marks(kChangeMarks, test.marks);
        const auto view = shownView(test.patch, test.mode);
        const DiffLineNumberRulerView& ruler = *view->diffLineNumberRuler();
        ASSERT_EQ(ruler.showChangeMarks(), test.marks) << test.name;
        const double thickness = ruler.ruleThickness();
        // The marks get a strip of their own, 10 wide, at the right edge of the ruler.
        const double marksWidth = test.marks ? 10.0 : 0.0;
        // The split layout reserves three digits for each version, a single column three in all.
        const int digits = test.mode == DiffViewMode::split ? 6 : 3;
        // With characters 7 wide, the split ruler is 6 * 7 + 12 = 54 wide, and 64 with the marks.
        // A single column needs 33, or 43 with the marks; 30 is the least.
        EXPECT_EQ(thickness, std::ceil(std::max(30.0, ruler.charWidth() * digits + 12.0 + marksWidth)))
            << test.name;

        const auto expected = expectedNumbers(*test.patch);
        const auto drawn = ruler.drawnLines();
        std::set<int64_t> numberedLines;
        for (const auto& line : drawn)
            numberedLines.insert(line.line);
        const std::vector<CodeTextView::VisibleLine> visible = view->visibleLines();
        ASSERT_GE(static_cast<int64_t>(visible.size()), test.patch->visualDiff.lineCount) << test.name;
        for (int64_t line = 0; line < test.patch->visualDiff.lineCount; ++line) {
            const auto& numbers = expected[static_cast<size_t>(line)];
            std::vector<std::pair<QString, double>> wanted;
            // The old numbers end left of the middle. For the ruler of 64 with marks that is 64 -
            // (32 + 5 - 1) - 4 = 24, and for the one of 54 without them 54 - (27 - 1) - 4 = 24 as
            // well, so the marks do not move them.
            const double oldRight = test.mode == DiffViewMode::split
                                        ? thickness - (thickness * 0.5 + marksWidth * 0.5 - 1.0) - 4.0
                                        : thickness - marksWidth - 4.0;
            const double newRight = thickness - marksWidth - 4.0;
            const bool showsOld = test.mode != DiffViewMode::sideBySideNew && numbers.src;
            const bool showsNew = test.mode != DiffViewMode::sideBySideOld && numbers.dst;
            if (showsOld)
                wanted.emplace_back(QString::number(*numbers.src), oldRight);
            // A line with an old number and no new one is a deletion, so it gets a minus.
            // Unchanged lines have both numbers even in a single column, which is why they get no
            // mark there. The -1 stands for "no right end to compare": marks are checked by their
            // ink instead.
            if (test.marks && showsOld && !numbers.dst)
                wanted.emplace_back(QStringLiteral("-"), -1);
            if (showsNew)
                wanted.emplace_back(QString::number(*numbers.dst), newRight);
            if (test.marks && showsNew && !numbers.src)
                wanted.emplace_back(QStringLiteral("+"), -1);

            const auto found = std::find_if(drawn.begin(), drawn.end(),
                                            [&](const auto& entry) { return entry.line == line; });
            // Hunk headers and fillers have no number; the ruler must leave them out entirely and
            // not list them with empty texts.
            if (wanted.empty()) {
                EXPECT_EQ(found, drawn.end()) << test.name << ": line " << line << " should show nothing";
                continue;
            }
            ASSERT_NE(found, drawn.end()) << test.name << ": line " << line;
            // Compares the counts first, since the loop uses one index for both lists.
            ASSERT_EQ(found->texts.size(), wanted.size()) << test.name << ": line " << line;
            for (size_t index = 0; index < wanted.size(); ++index) {
                const DrawnText& text = found->texts[index];
                EXPECT_EQ(text.text, wanted[index].first) << test.name << ": line " << line;
                if (wanted[index].second >= 0) {
                    EXPECT_DOUBLE_EQ(rightEnd(text, ruler), wanted[index].second)
                        << test.name << ": line " << line;
                } else {
                    // A mark stands in the column at the right edge, right of the separator.
                    const auto ink = ruler.glyphBounds(text.text.front(), text.pointSize);
                    ASSERT_TRUE(ink);
                    // The strip is 10 wide, so its middle is 5 from the right edge. The ink of the
                    // glyph is centred there and not its advance width, which includes blank space
                    // at the sides.
                    EXPECT_NEAR(text.position.x() + ink->center().x(), thickness - 5.0, 0.01) << test.name;
                    EXPECT_GT(text.position.x() + ink->left(), thickness - 10.0) << test.name;
                    // The minus is drawn at a larger size than the plus.
                    EXPECT_EQ(text.pointSize, text.text == QStringLiteral("-") ? 13.0 : 10.0) << test.name;
                }
                // On the baseline of its own line.
                const auto row = std::find_if(visible.begin(), visible.end(),
                                              [&](const auto& entry) { return entry.line == line; });
                ASSERT_NE(row, visible.end());
                // The baseline comes from the text view's own layout, so a number cannot drift
                // away from its line.
                EXPECT_DOUBLE_EQ(text.position.y(), row->baseline) << test.name;
            }
        }
        // The empty line after the text's last line feed stays blank.
        EXPECT_FALSE(numberedLines.count(test.patch->visualDiff.lineCount)) << test.name;
    }
}

// Changes the setting while the view is open, without giving it a new patch.
TEST_F(DiffTextViewTest, ChangeMarksSettingWidensTheRulerAtOnce) {
    DefaultGuard marks(kChangeMarks, false);
    const auto view = shownView(split(diffOf("src/widget.cpp")));
    DiffLineNumberRulerView& ruler = *view->diffLineNumberRuler();
    const double narrow = ruler.ruleThickness();
    const int margin = view->viewport()->geometry().left();
    // Written through the settings here, so that the open view hears of the change; the guard
    // still takes the key away at the end.
    UserDefaults::standard().set(Settings::diffShowChangeMarks, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ruler.showChangeMarks());
    EXPECT_EQ(ruler.ruleThickness(), narrow + 10.0);
    // The text moves over by as much.
    EXPECT_EQ(view->viewport()->geometry().left(), margin + 10);
    // The ruler widget itself has to grow too, or the marks would be cut off at its right edge.
    EXPECT_EQ(ruler.width(), static_cast<int>(narrow) + 10);
}

// Compares pictures of single character cells with the symbols off, on and off again. White space
// has to change in the second picture, letters must not, and the third has to equal the first.
TEST_F(DiffTextViewTest, HiddenSymbolsShowOnlyWhileSwitchedOn) {
    const auto patch = split(diffOf("spaces.txt"));
    const auto view = shownView(patch);
    // The added line "a\tb c\u00a0d".
    const qsizetype start = patch->string.indexOf(QStringLiteral("a\tb"));
    ASSERT_GE(start, 0);
    const auto render = [&] { return view->viewport()->grab().toImage(); };
    // The cell of the character at offset from start: from its left edge to the next one's.
    const auto cell = [&](qsizetype offset) {
        QTextCursor cursor(view->document());
        cursor.setPosition(static_cast<int>(start + offset));
        const QRect left = view->cursorRect(cursor);
        cursor.setPosition(static_cast<int>(start + offset + 1));
        const QRect right = view->cursorRect(cursor);
        // Offset 7 is the line feed, which has no next character in its line to end at, so a strip
        // of 12 pixels is taken for it.
        const int end = offset == 7 ? left.left() + 12 : right.left();
        // Starts one pixel inside the cell, so ink on the border to the character before is not
        // counted, and is at least one pixel wide.
        return QRect(left.left() + 1, left.top(), std::max(1, end - left.left() - 1), left.height());
    };
    const auto differs = [](const QImage& one, const QImage& other, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (one.pixel(x, y) != other.pixel(x, y))
                    return true;
        return false;
    };
    view->setShowsInvisibles(false);
    const QImage off = render();
    view->setShowsInvisibles(true);
    const QImage on = render();
    view->setShowsInvisibles(false);
    // A third picture catches symbols that stay behind after switching off, which comparing only
    // the first two would miss.
    const QImage offAgain = render();

    struct Case {
        std::string name;
        qsizetype offset;
        bool symbol;
    };
    // Offsets count from the "a" of the added line: the tab is 1, the space 3, the no-break space
    // 5 and the line feed 7.
    const std::vector<Case> cases{
        {"a", 0, false},    {"tab", 1, true},      {"b", 2, false},
        {"space", 3, true}, {"c", 4, false},       {"no-break space", 5, true},
        {"d", 6, false},    {"line end", 7, true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(differs(off, on, cell(test.offset)), test.symbol) << test.name;
        EXPECT_FALSE(differs(off, offAgain, cell(test.offset))) << test.name;
    }
    // Asks for the symbols directly, including the carriage return, which the line above does not
    // contain. The space and the no-break space share the middle dot, and a letter has no symbol.
    for (const auto& [character, symbol] :
         std::vector<std::pair<QChar, std::optional<QChar>>>{{QChar(9), QChar(0xBB)},
                                                             {QChar(10), QChar(0xB6)},
                                                             {QChar(32), QChar(0xB7)},
                                                             {QChar(160), QChar(0xB7)},
                                                             {QChar(13), QChar(0x2190)},
                                                             {QLatin1Char('x'), std::nullopt}}) {
        EXPECT_EQ(CodeTextViewLayoutManager::invisibleSymbol(character), symbol)
            << static_cast<int>(character.unicode());
    }
}

TEST_F(DiffTextViewTest, LineBackgroundsAreBlockFormatsInTheThemeColours) {
    const auto diff = diffOf("long.txt");
    const auto columns = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
    const auto old = std::make_shared<const VisualPatch>(columns.first);
    const auto view = shownView(old, DiffViewMode::sideBySideOld);
    const Theme& theme = Theme::shared();
    const QPalette& colors = view->palette();
    std::optional<int64_t> alignmentLine;
    for (const VisualChunk& chunk : old->visualDiff.visualChunks) {
        for (const VisualLine& line : chunk.visualLines) {
            // A display line's number is also its block number, so the patch can be followed
            // through the document.
            const QTextBlock block = view->document()->findBlockByNumber(static_cast<int>(line.lineNumber));
            const QBrush background = block.blockFormat().background();
            switch (line.type) {
            case Type::deleted:
                EXPECT_EQ(background.color(), theme.diffDeletedColor.resolve(colors));
                break;
            case Type::alignment:
                EXPECT_EQ(background.color(), theme.diffAlignmentColor.resolve(colors));
                alignmentLine = line.lineNumber;
                break;
            default:
                // Unchanged lines must have no brush at all; one in the window's colour would hide
                // whatever is painted beneath.
                EXPECT_EQ(background.style(), Qt::NoBrush) << line.lineNumber;
                break;
            }
        }
    }
    ASSERT_TRUE(alignmentLine);
    // The filler line is hatched: its row holds the alignment colour and the hatch's darker strokes.
    const QImage image = view->viewport()->grab().toImage();
    std::optional<double> top;
    for (const CodeTextView::VisibleLine& line : view->visibleLines()) {
        if (line.line == *alignmentLine)
            top = line.top;
    }
    ASSERT_TRUE(top);
    // Looks along one row of pixels a little below the line's top, leaving out 20 pixels at each
    // side.
    const int y = static_cast<int>(*top) + 3;
    std::set<QRgb> seen;
    for (int x = 20; x < image.width() - 20; ++x)
        seen.insert(image.pixel(x, y));
    EXPECT_TRUE(seen.count(theme.diffAlignmentColor.resolve(colors).rgb()));
    // More than one colour in the row shows that there are strokes and not a plain fill.
    EXPECT_GT(seen.size(), 1u);
}

// Uses the file with its whole text as context, so the changes stand at their real places among
// 400 lines. The expected marks are worked out from the patch and compared with the reported
// rectangles and then with the pixels of the scroll bar.
TEST_F(DiffTextViewTest, ChangeMapMarksStandWhereTheChangesAre) {
    const auto diff = diffOf("long.txt", true);
    const auto columns = sideBySideVisualPatches(diff, true, VisualDiff::Location::revision);
    struct Case {
        std::string name;
        DiffViewMode mode;
        std::shared_ptr<const VisualPatch> patch;
    };
    const std::vector<Case> cases{
        {"split", DiffViewMode::split, split(diff, true)},
        {"old column", DiffViewMode::sideBySideOld, std::make_shared<const VisualPatch>(columns.first)},
        {"new column", DiffViewMode::sideBySideNew, std::make_shared<const VisualPatch>(columns.second)},
    };
    for (const Case& test : cases) {
        const auto view = shownView(test.patch, test.mode);
        // The flag alone moves nothing; the call after it puts the map into the scroll bar.
        view->showDocumentSchemeInRuler = true;
        view->updateDocumentSchemePlacement();
        QCoreApplication::processEvents();
        DiffDocumentSchemeView& scheme = *view->diffDocumentSchemeView();
        QScrollBar& bar = *view->verticalScrollBar();
        ASSERT_EQ(scheme.parentWidget(), &bar) << test.name;
        EXPECT_EQ(scheme.geometry(), bar.rect()) << test.name;
        // The map covers the whole scroll bar, so it has to let the mouse through or the bar could
        // no longer be dragged.
        EXPECT_TRUE(scheme.testAttribute(Qt::WA_TransparentForMouseEvents));

        // Where each kind of change begins, as a fraction of the display lines.
        const double lines = static_cast<double>(test.patch->visualDiff.lineCount);
        std::vector<std::pair<double, bool>> starts;
        for (const VisualChunk& chunk : test.patch->visualDiff.visualChunks) {
            for (const VisualSubChunk& group : chunk.visualSubChunks) {
                // Groups of unchanged lines have no mark.
                if (group.node->deleted().size() + group.node->added().size() == 0)
                    continue;
                // Also right for a group that only adds: its range of deleted lines is empty, but
                // its lower bound still tells where the group starts.
                const double first = chunk.visualLines[group.deletedLines.lowerBound].lineNumber;
                if (group.node->deleted().size() > 0)
                    starts.emplace_back(first / lines, true);
                if (group.node->added().size() > 0)
                    starts.emplace_back(
                        (test.mode == DiffViewMode::split ? first + group.node->deleted().size() : first) /
                            lines,
                        false);
            }
        }
        const auto rects = scheme.drawnRects();
        ASSERT_EQ(rects.size(), starts.size()) << test.name;
        const double height = scheme.height();
        // Single columns use narrower marks, since a deletion and an addition can stand side by
        // side at the same height.
        const double width = test.mode == DiffViewMode::split ? 7.0 : 4.0;
        const QImage picture = bar.grab().toImage();
        for (size_t index = 0; index < rects.size(); ++index) {
            const auto& [area, color] = rects[index];
            const bool deleted = starts[index].second;
            EXPECT_EQ(color, deleted ? DiffDocumentScheme::deletedColor() : DiffDocumentScheme::addedColor());
            // One line of 400 is less than 2 pixels here: the mark is 2 high, growing up from its bottom.
            EXPECT_NEAR(area.bottom(), height * starts[index].first + height / lines, 0.01) << test.name;
            EXPECT_DOUBLE_EQ(area.height(), 2.0) << test.name;
            EXPECT_DOUBLE_EQ(area.width(), width) << test.name;
            // In a column the deletions lie one mark's width further left than the additions; in
            // the split layout both kinds end 2 before the right edge.
            const double right = test.mode != DiffViewMode::split && deleted ? scheme.width() - 2.0 - width
                                                                             : scheme.width() - 2.0;
            EXPECT_DOUBLE_EQ(area.right(), right) << test.name;
            // The drawn scroll bar shows the mark's colour there.
            const QColor pixel =
                picture.pixelColor(static_cast<int>(area.center().x()), static_cast<int>(area.center().y()));
            // Compares the channels with a margin instead of an exact colour, because the pixel
            // also depends on how the mark is painted over the bar.
            if (deleted)
                EXPECT_GT(pixel.red(), pixel.green() + 30) << test.name;
            else
                EXPECT_GT(pixel.green(), pixel.red() + 30) << test.name;
        }
    }
}

// Tells two empty maps apart: a short text still has its blocks but draws none of them, while a
// view without a patch has no blocks at all.
TEST_F(DiffTextViewTest, ChangeMapIsEmptyWhenTheTextFitsOrIsGone) {
    const auto view = shownView(split(diffOf("src/widget.cpp")));
    view->showDocumentSchemeInRuler = true;
    view->updateDocumentSchemePlacement();
    QCoreApplication::processEvents();
    DiffDocumentSchemeView& scheme = *view->diffDocumentSchemeView();
    EXPECT_FALSE(scheme.blocks.empty());
    EXPECT_TRUE(scheme.documentFitsInView());
    EXPECT_TRUE(scheme.drawnRects().empty());

    // Null is a valid patch and has to clear the text, the line numbers, the map, the ruler and
    // the colours together.
    view->setVisualPatch(nullptr);
    EXPECT_TRUE(view->codeText().isEmpty());
    EXPECT_TRUE(view->lineNumbers().visualLines().empty());
    EXPECT_TRUE(scheme.blocks.empty());
    EXPECT_TRUE(view->diffLineNumberRuler()->drawnLines().empty());
    EXPECT_FALSE(view->hasSyntaxHighlighting());

    view->showDocumentSchemeInRuler = false;
    view->updateDocumentSchemePlacement();
    // Once switched off, the map has to leave the scroll bar as well as be hidden.
    EXPECT_NE(scheme.parentWidget(), view->verticalScrollBar());
    EXPECT_FALSE(scheme.isVisible());
}

// Qt's text classes may treat a lone carriage return or a line separator as a line break. Here
// neither may split a block or change on its way to the clipboard, or positions in the patch would
// no longer fit the document.
TEST_F(DiffTextViewTest, EveryDisplayLineIsOneBlockAndCopyingGivesTheOriginalText) {
    const auto patch = split(diffOf("crlf.txt"));
    // Makes sure that the odd characters came through git and the parser; without them the rest
    // would prove nothing.
    ASSERT_TRUE(patch->string.contains(QChar(0x2028)));
    ASSERT_TRUE(patch->string.contains(QStringLiteral("thr\ree")));
    const auto view = shownView(patch);
    // One block per display line and the empty one after the last line feed; positions agree.
    EXPECT_EQ(view->document()->blockCount(), patch->visualDiff.lineCount + 1);
    // Qt also counts the end of the last block, hence one more than the text has.
    EXPECT_EQ(view->document()->characterCount(), patch->string.size() + 1);
    for (const VisualChunk& chunk : patch->visualDiff.visualChunks) {
        for (const VisualLine& line : chunk.visualLines) {
            const QTextBlock block = view->document()->findBlockByNumber(static_cast<int>(line.lineNumber));
            // Since starts and lengths agree for each line, an offset in the patch can be used
            // directly as a cursor position.
            EXPECT_EQ(block.position(), line.charRange.lowerBound);
            EXPECT_EQ(block.length(), line.charRange.size());
        }
    }

    struct Case {
        std::string name;
        QString from;
        QString to;
    };
    const std::vector<Case> cases{
        {"lines with their carriage returns", QStringLiteral("one"), QStringLiteral("five")},
        {"a lone carriage return", QStringLiteral("thr"), QStringLiteral("ee")},
        {"a line separator", QStringLiteral("fo") + QChar(0x2028), QStringLiteral("ur")},
    };
    for (const Case& test : cases) {
        const qsizetype start = patch->string.indexOf(test.from);
        // The end is searched from the start onwards and includes the closing word.
        const qsizetype end = patch->string.indexOf(test.to, start) + test.to.size();
        ASSERT_GE(start, 0) << test.name;
        view->setSelection(start, end);
        // Clears what the case before copied, so that a copy that does nothing cannot pass.
        QApplication::clipboard()->clear();
        view->copy();
        EXPECT_EQ(QApplication::clipboard()->text(), patch->string.mid(start, end - start)) << test.name;
    }
    // The last case leaves the line separator on the clipboard, which shows that it was not turned
    // into a line feed.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QChar(0x2028)));
}

// A diff's screen lines lie the spacing apart below at least the minimum height each, for the painting,
// the cursor and a click alike; a wrapped line's screen lines too.
TEST_F(DiffTextViewTest, LinesAreSpacedAndNeverLowerThanTheMinimumHeight) {
    const auto patch = split(diffOf("src/widget.cpp"));
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "one screen line each");
        // A width of 60 is too narrow for most code lines, so they break into several screen
        // lines.
        const auto view = shownView(patch, DiffViewMode::split, {wrapped ? 60 : 640, 420});
        view->setLineWrapMode(wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        QCoreApplication::processEvents();
        QTextDocument& document = *view->document();
        ASSERT_GE(document.blockCount(), 4);
        // All places are measured from the first line's top, which keeps the document's margin out
        // of the sums.
        const int firstTop = view->cursorRect(QTextCursor(document.firstBlock())).top();
        // Where each block's first screen line starts, from the heights of the lines above it.
        double expected = 0;
        for (int number = 0; number < 4; ++number) {
            const QTextBlock block = document.findBlockByNumber(number);
            const QRect top = view->cursorRect(QTextCursor(block));
            // Cursor rectangles have whole pixels while line heights may have fractions, hence the
            // tolerance of one.
            EXPECT_NEAR(top.top() - firstTop, expected, 1.0) << number;
            // A click in the middle of the line finds its block.
            EXPECT_EQ(view->cursorForPosition(QPoint(top.left() + 1, top.center().y())).blockNumber(),
                      number);
            const QTextLayout& layout = *block.layout();
            // Adds up after the check, so the sum is the top of the next block. With a minimum of
            // 16 and a spacing of 2, three screen lines each 15 high would add 3 * (16 + 2) = 54.
            for (int line = 0; line < layout.lineCount(); ++line)
                expected += std::max(layout.lineAt(line).height(), DiffTextView::minimumLineHeight) +
                            DiffTextView::lineSpacing;
        }
    }
}

// The word "return" is in each of the three texts, so whether it has the keyword colour tells if a
// grammar was used.
TEST_F(DiffTextViewTest, SyntaxColoursFollowTheOldPathElseTheNewOne) {
    struct Case {
        std::string name;
        std::shared_ptr<const Diff> diff;
        bool coloured;
    };
    const std::vector<Case> cases{
        {"a C++ file", diffOf("src/widget.cpp"), true},
        {"a new C++ file", diffOf("fresh.cpp"), true},
        // A rename is coloured by the grammar of its old path, which a text file has none of.
        {"a text file renamed to C++", renameDiff("notes.txt", "notes.cpp"), false},
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(test.diff) << test.name;
        // Started before the view is made, so that messages from the whole colouring are caught.
        LogCapture log;
        const auto patch = split(test.diff);
        const auto view = shownView(patch);
        ASSERT_TRUE(waitForColours(*view)) << test.name;
        // A path without a grammar is no failure.
        for (const LogLine& line : log.lines())
            EXPECT_LT(line.level, spdlog::level::err) << test.name << ": " << line.text;
        EXPECT_EQ(view->hasSyntaxHighlighting(), test.coloured) << test.name;
        const qsizetype word = patch->string.indexOf(QStringLiteral("return"));
        ASSERT_GE(word, 0) << test.name;
        const QTextBlock block = view->document()->findBlock(static_cast<int>(word));
        const QColor keyword = Theme::shared().syntaxColorKeyword.resolve(view->palette());
        // A decoration starts at its column within the block, so the block's position is taken off
        // the place in the whole text.
        const CodeTextView::TextDecoration expected{static_cast<int32_t>(word - block.position()), 6, keyword,
                                                    CodeTextView::TextDecoration::Kind::foreground};
        const auto decorations = view->decorations(block.blockNumber());
        // Counts equal decorations, so a keyword coloured twice fails just like one without
        // colour.
        EXPECT_EQ(std::count(decorations.begin(), decorations.end(), expected), test.coloured ? 1 : 0)
            << test.name;
    }
}

// Covers the times at which an answer can arrive: after the text was set, after another text
// replaced it and after the view was destroyed.
TEST_F(DiffTextViewTest, ColoursArriveLaterAndOnlyForTheTextShownThen) {
    const auto coloured = split(diffOf("src/widget.cpp"));
    const auto plain = split(renameDiff("notes.txt", "notes.cpp"));
    DiffTextView view;
    view.resize(640, 420);
    view.setup();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The library works on another thread: its answer is painted once the event loop takes it.
    view.setVisualPatch(coloured);
    // Checked before the event loop runs again, so the answer cannot have been applied yet even if
    // it is ready.
    EXPECT_TRUE(view.isSyntaxHighlightingPending());
    EXPECT_FALSE(view.hasSyntaxHighlighting());
    ASSERT_TRUE(waitForColours(view));
    EXPECT_TRUE(view.hasSyntaxHighlighting());
    // A newer text before the answer came: the answer for the older text counts for nothing.
    view.setVisualPatch(coloured);
    // No events are processed between the two texts. The second gets no colours of its own, so any
    // that show up would come from the first.
    view.setVisualPatch(plain);
    ASSERT_TRUE(waitForColours(view));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.hasSyntaxHighlighting());
    // A view that is gone before the answer comes takes none.
    {
        auto gone = std::make_unique<DiffTextView>();
        gone->setup();
        gone->setVisualPatch(coloured);
        EXPECT_TRUE(gone->isSyntaxHighlightingPending());
    }
    view.setVisualPatch(coloured);
    // Waiting for this view's colours also runs the event loop, in which a late answer for the
    // destroyed view would be delivered.
    ASSERT_TRUE(waitForColours(view));
    EXPECT_TRUE(view.hasSyntaxHighlighting());
}

TEST_F(DiffTextViewTest, HeaderLinesGetNoSyntaxColoursAndChangedWordsTheirBackground) {
    const auto patch = split(diffOf("src/widget.cpp"));
    const auto view = shownView(patch);
    ASSERT_TRUE(waitForColours(*view));
    const Theme& theme = Theme::shared();
    const QPalette& colors = view->palette();
    const QColor service = theme.diffServiceColor.resolve(colors);
    const VisualChunk& chunk = patch->visualDiff.visualChunks.front();
    ASSERT_TRUE(chunk.headerCharRange);
    // The hunk header ("@@ -1,9 +1,12 @@"): the service colour over the line, nothing else.
    const auto header = view->decorations(0);
    // Exactly one decoration: a second would mean that the header was coloured as code.
    ASSERT_EQ(header.size(), 1u);
    // The range of the header includes its line feed, which the decoration leaves out.
    EXPECT_EQ(header.front(),
              (CodeTextView::TextDecoration{0, static_cast<int32_t>(chunk.headerCharRange->size() - 1),
                                            service, CodeTextView::TextDecoration::Kind::foreground}));
    // The replaced comment line: its changed words get the theme's backgrounds.
    const QColor removed = theme.diffRemovedHighlightColor.resolve(colors);
    const QColor added = theme.diffAddedHighlightColor.resolve(colors);
    bool removedWords = false, addedWords = false;
    for (const VisualLine& line : chunk.visualLines) {
        for (const auto& decoration : view->decorations(line.lineNumber)) {
            if (decoration.kind != CodeTextView::TextDecoration::Kind::background)
                continue;
            // The colour has to fit the kind of line, so the added background on a deleted line
            // does not count. The flags gather over all lines, as one changed word of each kind is
            // enough.
            removedWords |= line.type == Type::deleted && decoration.color == removed;
            addedWords |= line.type == Type::added && decoration.color == added;
        }
    }
    EXPECT_TRUE(removedWords);
    EXPECT_TRUE(addedWords);
}

// Switches the setting both ways on one open view: the text stays, and only its colours go and
// come back.
TEST_F(DiffTextViewTest, SyntaxSettingRemovesAndRestoresTheColours) {
    DefaultGuard noSyntax(kNoSyntax, true);
    const auto view = shownView(split(diffOf("src/widget.cpp")));
    // Returns when no colouring is pending, so the check after it is not merely too early.
    ASSERT_TRUE(waitForColours(*view));
    EXPECT_FALSE(view->hasSyntaxHighlighting());

    UserDefaults::standard().set(Settings::disableSyntaxHighlighting, false);
    // Waits for the colours themselves, since they come back from another thread after the setting
    // changed.
    ASSERT_TRUE(waitUntil([&] { return view->hasSyntaxHighlighting(); }));

    UserDefaults::standard().set(Settings::disableSyntaxHighlighting, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->hasSyntaxHighlighting());
    // Switching off must also leave no request open, as its answer would bring the colours back.
    EXPECT_FALSE(view->isSyntaxHighlightingPending());
}

// A system palette usually has another selection colour for a window without focus; the code view
// has to keep its own.
TEST_F(DiffTextViewTest, SelectionKeepsTheCodeSelectionColourWithoutTheFocus) {
    const auto patch = split(diffOf("src/widget.cpp"));
    const auto view = shownView(patch);
    QWidget other;
    other.show();
    ASSERT_TRUE(showWithFocus(&other, &other));
    ASSERT_FALSE(view->hasFocus());
    // The first context line (an include) selected with its line feed: the selection runs to the right edge.
    const VisualLine& line = patch->visualDiff.visualChunks.front().visualLines.front();
    // The upper bound takes in the line feed, and a selected line feed extends the colour to the
    // right edge.
    view->setSelection(line.charRange.lowerBound, line.charRange.upperBound);
    const QImage image = view->viewport()->grab().toImage();
    std::optional<double> top;
    for (const CodeTextView::VisibleLine& visible : view->visibleLines()) {
        if (visible.line == line.lineNumber)
            top = visible.top;
    }
    ASSERT_TRUE(top);
    const QColor background = ThemedTextView::backgroundColor(view->palette());
    const QColor selection = Theme::shared().codeSelectionBackgroundColor.resolve(view->palette());
    const double alpha = selection.alphaF();
    // The selection colour may be translucent, so the expected channel is a mix: with an alpha of
    // 0.5, 200 over 100 gives 150. The checks below allow 2 for rounding.
    const auto blend = [&](int over, int under) { return over * alpha + under * (1 - alpha); };
    // Near the right edge and just below the line's top, where no letter of the short line can be
    // in the way.
    const QColor pixel = image.pixelColor(image.width() - 10, static_cast<int>(*top) + 2);
    EXPECT_NEAR(pixel.red(), blend(selection.red(), background.red()), 2);
    EXPECT_NEAR(pixel.green(), blend(selection.green(), background.green()), 2);
    EXPECT_NEAR(pixel.blue(), blend(selection.blue(), background.blue()), 2);
}

TEST_F(DiffTextViewTest, TopShadowShowsOnlyWhileScrolledAndScrollToLandsOnTheLine) {
    const auto patch = split(diffOf("long.txt", true));
    const auto view = shownView(patch);
    // The view already has its shadow from its setup, so this call has to return that one and not
    // add a second.
    ScrollTopShadowView* shadow = installScrollTopShadow(view.get());
    ASSERT_TRUE(shadow);
    // setup() installed the one shadow there is.
    EXPECT_EQ(
        std::count_if(view->children().begin(), view->children().end(),
                      [](QObject* child) { return dynamic_cast<ScrollTopShadowView*>(child) != nullptr; }),
        1);
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_EQ(shadow->height(), 6);
    EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));

    const double height = view->lineHeight();
    view->scrollTo(height * 120 + height / 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->firstVisibleCharacter().first, view->document()->findBlockByNumber(120).position());
    EXPECT_TRUE(shadow->isVisible());
    view->scrollTo(0);
    // Read without processing events: the shadow follows the scrolling directly.
    EXPECT_FALSE(shadow->isVisible());

    for (const bool dark : {false, true}) {
        // The strength depends on the palette, which can change while the view is open.
        view->setPalette(dark ? DesktopAppearance::darkPalette() : DesktopAppearance::lightPalette());
        EXPECT_DOUBLE_EQ(shadow->shadowAlpha(), dark ? 0.4 : 0.12);
    }
}

TEST_F(DiffTextViewTest, ScrollBeforeLayoutHappensOnTheNextTurn) {
    const auto patch = split(diffOf("long.txt", true));
    DiffTextView view;
    view.setup();
    view.setVisualPatch(patch);
    // With no room for the text there is nothing to scroll in, so the request has to be kept and
    // not lost.
    view.viewport()->resize(0, 0);
    ASSERT_TRUE(view.viewport()->size().isEmpty());
    view.scrollTo(view.lineHeight() * 50);
    // Nothing has moved yet; the request is carried out after the view has a size and events were
    // processed.
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    view.resize(640, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    // The scroll bar of a plain text edit counts lines and not pixels, so 50 line heights become
    // the value 50.
    EXPECT_EQ(view.verticalScrollBar()->value(), 50);
}

// Notes which view asked and offers no menu, so the test neither opens a pop-up nor has to close
// one.
class RecordingMenuDelegate : public CodeTextViewMenuDelegate {
public:
    std::unique_ptr<QMenu> menu(QContextMenuEvent*, CodeTextView* textView) override {
        askedBy = textView;
        return nullptr;
    }
    CodeTextView* askedBy = nullptr;
};

TEST_F(DiffTextViewTest, ContextMenuComesFromTheDelegate) {
    const auto view = shownView(split(diffOf("src/widget.cpp")));
    RecordingMenuDelegate delegate;
    view->contextMenuDelegate = &delegate;
    // Sent to the viewport, where the mouse events of a scroll area arrive, with the same point in
    // local and in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 10),
                            view->viewport()->mapToGlobal(QPoint(50, 10)));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_EQ(delegate.askedBy, view.get());
    // A null menu from the delegate means that none is shown; the view must not fall back to the
    // standard menu of a text edit.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Saves a picture in each appearance for looking at, and checks first that the colours are there
// and the palette is the wanted one, so that no half-finished picture is kept.
TEST_F(DiffTextViewTest, ColouredCppDiffInBothAppearances) {
    DefaultGuard marks(kChangeMarks, true);
    const auto patch = split(diffOf("src/widget.cpp"));
    for (const bool dark : {false, true}) {
        auto view = std::make_unique<DiffTextView>();
        // Set before the setup and the patch, so the colours are resolved against this palette
        // from the start.
        view->setPalette(dark ? DesktopAppearance::darkPalette() : DesktopAppearance::lightPalette());
        view->resize(720, 360);
        view->setup();
        view->setVisualPatch(patch);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(waitForColours(*view));
        ASSERT_TRUE(view->hasSyntaxHighlighting());
        // The line backgrounds follow the appearance.
        const QPalette& colors = view->palette();
        ASSERT_EQ(DesktopAppearance::isDark(colors), dark);
        for (const VisualLine& line : patch->visualDiff.visualChunks.front().visualLines) {
            if (line.type != Type::added)
                continue;
            const QTextBlock block = view->document()->findBlockByNumber(static_cast<int>(line.lineNumber));
            // The same theme colour resolves differently in the two palettes, so the expected
            // value is taken from the view's own.
            EXPECT_EQ(block.blockFormat().background().color(),
                      Theme::shared().diffAddedColor.resolve(colors));
        }
        const QString saved = saveScreenshot(*view, dark ? QStringLiteral("DiffTextView-cpp-dark")
                                                         : QStringLiteral("DiffTextView-cpp-light"));
        EXPECT_FALSE(saved.isEmpty());
        std::cout << "screenshot: " << saved.toStdString() << "\n";
    }
}

// Every place of query in text, ignoring case, counted independently of the finder.
std::vector<qsizetype> placesOf(const QString& text, const QString& query) {
    std::vector<qsizetype> places;
    const QString lower = text.toLower();
    // Moves on by one character, so it would also find overlapping places, which the finder does
    // not. The two queries used with it cannot overlap themselves, so the counts agree.
    for (qsizetype at = lower.indexOf(query.toLower()); at >= 0; at = lower.indexOf(query.toLower(), at + 1))
        places.push_back(at);
    return places;
}

// Whether line's colours include the search background over [start, start + length) of it.
bool isHighlighted(const CodeTextView& view, int64_t line, int32_t start, int32_t length) {
    // The background must cover exactly the given range; a longer or shifted one does not count.
    const QColor search = Theme::shared().searchHighlightingBackgroundColor.resolve(view.palette());
    for (const CodeTextView::TextDecoration& decoration : view.decorations(line)) {
        if (decoration.kind == CodeTextView::TextDecoration::Kind::background && decoration.color == search &&
            decoration.start == start && decoration.length == length)
            return true;
    }
    return false;
}

// Sends keys to the focused widget, through the shortcut map as a keyboard does.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    // Ends only this helper when nothing has the focus; the test that called it goes on.
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

// Goes through a whole search by keyboard: open, type, step in both directions and around the
// ends, search for something absent and close. The steps depend on each other, because each starts
// from the match that the one before selected.
TEST_F(DiffTextViewTest, TheFindBarCountsHighlightsAndMovesThroughTheMatches) {
    const auto patch = split(diffOf("src/widget.cpp"));
    const auto view = shownView(patch);
    view->activateWindow();
    view->setFocus();
    // Keys go to whatever has the focus, so the test waits until the text really has it.
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus(); }));

    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(view->isFindBarVisible());
    EXPECT_EQ(QApplication::focusWidget(), view->findBar()->field());
    // The bar lies over the text, which starts below it.
    EXPECT_GE(view->viewport()->geometry().top(), view->findBar()->geometry().bottom());

    // Typed in capitals against small letters in the code, which only a search that ignores case
    // can find.
    QTest::keyClicks(view->findBar()->field(), QStringLiteral("TOTAL"));
    ASSERT_TRUE(waitUntil([&] { return !view->textFinder()->isSearching(); }));
    const std::vector<qsizetype> places = placesOf(patch->string, QStringLiteral("total"));
    // The steps below go as far as the match with index 3, so four are needed.
    ASSERT_GE(places.size(), 4u);
    EXPECT_EQ(view->textFinder()->matches().size(), places.size());
    EXPECT_EQ(view->findBar()->matchCountText(), QStringLiteral("%1 matches").arg(places.size()));
    for (qsizetype place : places) {
        const QTextBlock block = view->document()->findBlock(static_cast<int>(place));
        EXPECT_TRUE(
            isHighlighted(*view, block.blockNumber(), static_cast<int32_t>(place - block.position()), 5))
            << place;
    }
    // Typing selected the first match.
    EXPECT_EQ(view->selectedRange(), (Strings::TextRange{places[0], 5}));

    // The match is the index in the list of places that has to be selected after the key.
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        size_t match;
    };
    const size_t last = places.size() - 1;
    // Starts from match 0. The keys go 1, 2, 3 and back 2, 1, 0; one more step back wraps to the
    // last, and one forward from there wraps to 0.
    const Step steps[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"F3", Qt::Key_F3, Qt::NoModifier, 2},
        {"Ctrl+G", Qt::Key_G, Qt::ControlModifier, 3},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, 2},
        {"Shift+F3", Qt::Key_F3, Qt::ShiftModifier, 1},
        {"Ctrl+Shift+G", Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"Shift+Return at the first", Qt::Key_Return, Qt::ShiftModifier, last},
        {"Return at the last", Qt::Key_Return, Qt::NoModifier, 0},
    };
    for (const Step& step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(view->selectedRange(), (Strings::TextRange{places[step.match], 5})) << step.name;
    }

    // Find Next from the text itself.
    view->setFocus();
    press(Qt::Key_F3);
    // The steps ended at match 0, so F3 pressed in the text selects the next one.
    EXPECT_EQ(view->selectedRange(), (Strings::TextRange{places[1], 5}));

    // Ctrl+F again focuses the field with the query selected, so that typing replaces it.
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(view->findBar()->field()->selectedText(), QStringLiteral("TOTAL"));
    QTest::keyClicks(view->findBar()->field(), QStringLiteral("nowhere"));
    ASSERT_TRUE(waitUntil([&] { return !view->textFinder()->isSearching(); }));
    // A search without result has words of its own instead of a count of zero.
    EXPECT_EQ(view->findBar()->matchCountText(), QStringLiteral("Not found"));
    press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(view->findBar()->field(), QStringLiteral("total"));
    ASSERT_TRUE(waitUntil([&] { return !view->textFinder()->isSearching(); }));
    // The matches are back before the bar is closed, so there is highlighting for Escape to
    // remove.
    ASSERT_EQ(view->textFinder()->matches().size(), places.size());

    // Escape closes the bar, takes its highlighting away and gives the text the focus back.
    press(Qt::Key_Escape);
    EXPECT_FALSE(view->isFindBarVisible());
    EXPECT_TRUE(view->hasFocus());
    const QTextBlock first = view->document()->findBlock(static_cast<int>(places[0]));
    EXPECT_FALSE(
        isHighlighted(*view, first.blockNumber(), static_cast<int32_t>(places[0] - first.position()), 5));
    // The room that the bar took above the text is given back.
    EXPECT_EQ(view->viewport()->geometry().top(), view->contentsRect().top());
}

// The query stays in the bar while the text under it changes twice, once with the bar open and
// once with it closed.
TEST_F(DiffTextViewTest, TheFindBarSearchesAReplacedTextAndGoesToItsFirstMatch) {
    const auto view = shownView(split(diffOf("src/widget.cpp")));
    view->setFocus();
    view->showFindBar();
    // The code has no such words, so the matches found later can only come from the new text.
    QTest::keyClicks(view->findBar()->field(), QStringLiteral("line 1"));
    ASSERT_TRUE(waitUntil([&] { return !view->textFinder()->isSearching(); }));
    EXPECT_EQ(view->findBar()->matchCountText(), QStringLiteral("Not found"));

    const auto reloaded = split(diffOf("long.txt"));
    view->setVisualPatch(reloaded);
    // Nothing is typed again: setting the patch has to start the search by itself.
    ASSERT_TRUE(waitUntil([&] { return !view->textFinder()->isSearching(); }));
    const std::vector<qsizetype> places = placesOf(reloaded->string, QStringLiteral("line 1"));
    ASSERT_GE(places.size(), 2u);
    EXPECT_EQ(view->textFinder()->matches().size(), places.size());
    EXPECT_EQ(view->findBar()->matchCountText(), QStringLiteral("%1 matches").arg(places.size()));
    EXPECT_EQ(view->selectedRange(), (Strings::TextRange{places[0], 6}));
    const QTextBlock block = view->document()->findBlock(static_cast<int>(places.back()));
    // Looks at the last match as well, so that highlighting only the selected first one is not
    // enough.
    EXPECT_TRUE(
        isHighlighted(*view, block.blockNumber(), static_cast<int32_t>(places.back() - block.position()), 6));

    // A text replaced while the bar is closed is searched when the bar opens again.
    view->hideFindBar();
    // The query has matches in the text before this one and none in this. An empty result after
    // opening the bar therefore shows that the old matches were not kept.
    view->setVisualPatch(split(diffOf("src/widget.cpp")));
    view->showFindBar();
    ASSERT_TRUE(waitUntil([&] { return !view->textFinder()->isSearching(); }));
    EXPECT_TRUE(view->textFinder()->matches().empty());
}

TEST(TextFinderTest, MatchesIgnoreCaseAndDoNotOverlap) {
    // The search goes on after the end of a match, so "aa" is found in "aaaa" at 0 and 2 but not
    // at 1. An empty query matches nothing instead of every place, and ignoring case holds for
    // letters outside ASCII too, with ranges counted in characters and not in bytes.
    const struct {
        const char* text;
        const char* query;
        std::vector<Strings::TextRange> matches;
    } cases[] = {
        {"Total total TOTAL", "total", {{0, 5}, {6, 5}, {12, 5}}},
        {"aaaa", "aa", {{0, 2}, {2, 2}}},
        {"abc", "", {}},
        {"", "a", {}},
        {"\u00c4rger \u00e4rger", "\u00e4r", {{0, 2}, {6, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFinder::findMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.matches)
            << c.text << " / " << c.query;
}

} // namespace
