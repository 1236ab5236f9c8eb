/*
 * Pins how ChangedFile turns a pair of index and worktree statuses into a change type and a staged
 * flag, and how records are compared, hashed, described and counted. Records go into sorted lists,
 * ordered sets and hashed sets alike, so ordering, equality and hash have to agree on what one
 * entry is. The later tests cover parsing of status letters and raw values, and the choice of
 * status images. Where a log line matters, the capture is opened before the code that may write
 * it.
 */
#include <algorithm>
#include <set>
#include <unordered_set>

#include <QSet>

#include "AppTestSupport.h"
#include "Models/ChangedFile.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"

namespace {

using Status = ChangedFile::Status;
using ChangeType = ChangedFile::ChangeType;

// The old path comes last here so that it can be left out, while the constructor takes it first.
// Records made this way are not submodules.
std::shared_ptr<const ChangedFile> file(const QString& path, Status index, Status worktree,
                                        std::optional<QString> oldPath = std::nullopt) {
    return std::make_shared<const ChangedFile>(std::move(oldPath), path, index, worktree, false);
}

// One row of the table below. The flag newFile is checked against the static isNewFile, which sees
// the two statuses alone, and a null logged demands that no error line appears at all.
struct PairCase {
    Status index;
    Status worktree;
    ChangeType changeType;
    bool staged;
    bool newFile;
    const char* logged; // the error line the pair logs, or null
};

TEST(ChangedFileTest, StatusPairsGiveChangeTypeStagedFlagAndNewFile) {
    // The worktree status decides the change type when it has one, and the index status is the
    // fallback: renamed/modified gives modified, renamed/none gives renamed. The staged flag still
    // follows the index, so both are staged. In deleted/untracked the worktree side is logged as
    // unknown and deleted is used; none/untracked has nothing to fall back on and stays unknown.
    // Conflicts differ among themselves: added/unmerged is unstaged, modified/unmerged is staged.
    const PairCase cases[] = {
        {Status::none, Status::none, ChangeType::unknown, false, false, nullptr},
        {Status::broken, Status::none, ChangeType::unknown, true, false, "unknown staged case broken"},
        {Status::untracked, Status::untracked, ChangeType::added, false, true, nullptr},
        {Status::ignored, Status::ignored, ChangeType::ignored, false, true, nullptr},
        {Status::added, Status::added, ChangeType::unmerged, false, false, nullptr},
        {Status::deleted, Status::deleted, ChangeType::unmerged, false, false, nullptr},
        {Status::unmerged, Status::unmerged, ChangeType::unmerged, false, false, nullptr},
        {Status::added, Status::unmerged, ChangeType::unmerged, false, false, nullptr},
        {Status::modified, Status::unmerged, ChangeType::unmerged, true, false, nullptr},
        {Status::renamed, Status::modified, ChangeType::modified, true, true, nullptr},
        {Status::renamed, Status::none, ChangeType::renamed, true, true, nullptr},
        {Status::deleted, Status::untracked, ChangeType::deleted, true, true,
         "unknown unstaged case untracked"},
        {Status::added, Status::none, ChangeType::added, true, true, nullptr},
        {Status::added, Status::deleted, ChangeType::deleted, true, true, nullptr},
        {Status::none, Status::modified, ChangeType::modified, false, false, nullptr},
        {Status::none, Status::typeChanged, ChangeType::typeChanged, false, false, nullptr},
        {Status::none, Status::untracked, ChangeType::unknown, false, true,
         "unknown unstaged case untracked"},
        {Status::untracked, Status::none, ChangeType::unknown, false, false, "unknown staged case untracked"},
        {Status::ignored, Status::modified, ChangeType::modified, false, true, nullptr},
        {Status::copied, Status::none, ChangeType::copied, true, true, nullptr},
    };
    for (const PairCase& entry : cases) {
        SCOPED_TRACE(ChangedFile::caseName(entry.index).toStdString() + "/" +
                     ChangedFile::caseName(entry.worktree).toStdString());
        // Opened anew for each pair and before the record is built, so lines from construction and
        // from the calls below are caught, and those of the previous pair do not count.
        tarn::test::LogCapture log;
        const ChangedFile record(std::nullopt, "a.txt", entry.index, entry.worktree, false);
        EXPECT_EQ(record.changeType(), entry.changeType);
        EXPECT_EQ(record.staged(), entry.staged);
        EXPECT_EQ(ChangedFile::isNewFile(entry.index, entry.worktree), entry.newFile);

        std::vector<std::string> errors;
        for (const auto& line : log.lines()) {
            if (line.level == spdlog::level::err)
                errors.push_back(line.text);
        }
        // The whole list is compared, so a pair that logs its error twice fails as well. In the
        // other branch errors.front() is evaluated only when the expectation fails, which means
        // the list is not empty then.
        if (entry.logged)
            EXPECT_EQ(errors, std::vector<std::string>({entry.logged}));
        else
            EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST(ChangedFileTest, ListsSortByPathThenUnstagedFirstThenChangeType) {
    std::vector<std::shared_ptr<const ChangedFile>> files = {
        file("b.txt", Status::none, Status::modified),
        file("a.txt", Status::modified, Status::none), // staged
        file("a.txt", Status::none, Status::added),    // unstaged, added
        file("a.txt", Status::none, Status::modified), // unstaged, modified
        file("B.txt", Status::none, Status::modified),
    };
    // Paths compare case-sensitively, so "B.txt" comes before "a.txt". Among the three "a.txt"
    // entries the staged one goes last, and of the two unstaged ones modified precedes added,
    // which is not alphabetical order.
    std::sort(files.begin(), files.end(), ChangedFile::PointerLess());
    QStringList order;
    for (const auto& entry : files)
        order << entry->description();
    EXPECT_EQ(order, QStringList({"B.txt [none/modified]", "a.txt [none/modified]", "a.txt [none/added]",
                                  "a.txt [modified/none]", "b.txt [none/modified]"}));
}

TEST(ChangedFileTest, AStagedAndAnUnstagedEntryOfOnePathStayApartInSetsAsInSortedLists) {
    const auto staged = file("a.txt", Status::modified, Status::none);
    const auto unstaged = file("a.txt", Status::none, Status::modified);
    // Path and change type are equal here, so the entries can be told apart only by the side the
    // change is on. Without this check the inequalities below could pass for another reason.
    ASSERT_EQ(staged->changeType(), unstaged->changeType());
    EXPECT_NE(*staged, *unstaged);
    EXPECT_NE(ChangedFile::compare(*staged, *unstaged), std::strong_ordering::equal);

    // The third element is a separate allocation with the content of staged. Three go in and two
    // remain, which holds only if the functors look at the record and not at the pointer's
    // address.
    std::unordered_set<std::shared_ptr<const ChangedFile>, ChangedFile::PointerHash,
                       ChangedFile::PointerEqual>
        hashed{staged, unstaged, file("a.txt", Status::modified, Status::none)};
    std::set<std::shared_ptr<const ChangedFile>, ChangedFile::PointerLess> sorted{
        staged, unstaged, file("a.txt", Status::modified, Status::none)};
    // QSet holds the records by value and relies on their own qHash and operator== in place of the
    // pointer functors.
    QSet<ChangedFile> values{*staged, *unstaged, *file("a.txt", Status::modified, Status::none)};
    EXPECT_EQ(hashed.size(), 2u);
    EXPECT_EQ(sorted.size(), 2u);
    EXPECT_EQ(values.size(), 2);
}

TEST(ChangedFileTest, CanonicallyEquivalentPathsAreOneEntry) {
    // The same visible name in two encodings: é as the single character U+00E9, and as e followed
    // by the combining accent U+0301. Equal records need equal hashes, or a hashed set would keep
    // both.
    const auto composed = file(QString::fromUtf8("caf\xc3\xa9.txt"), Status::none, Status::modified);
    const auto decomposed = file(QString::fromUtf8("cafe\xcc\x81.txt"), Status::none, Status::modified);
    EXPECT_EQ(*composed, *decomposed);
    EXPECT_EQ(qHash(*composed), qHash(*decomposed));
    EXPECT_EQ(ChangedFile::changedFilesCount({composed}, {decomposed}), 1);

    // Code point order: a character beyond the Basic Multilingual Plane sorts after U+FFFD.
    const auto replacement = file(QString::fromUtf8("\xef\xbf\xbd"), Status::none, Status::modified);
    // U+1F600 is stored in UTF-16 as the pair D83D DE00. Comparing code units would place it
    // before U+FFFD, since D83D is smaller than FFFD.
    const auto emoji = file(QString::fromUtf8("\xf0\x9f\x98\x80"), Status::none, Status::modified);
    EXPECT_LT(*replacement, *emoji);
}

// The fields only some records carry are kept apart from the path: each survives a copy, a copy's
// assignment and a move, and a record without them answers absent.
TEST(ChangedFileTest, EveryFieldSurvivesACopyAndAMove) {
    struct Case {
        const char* name;
        std::optional<QString> oldPath;
        QString path;
        std::optional<QString> treeIsh;
        std::optional<QString> fileMode;
    };
    const QString decomposed = QString::fromUtf8("cafe\xcc\x81.txt");
    const Case cases[] = {
        {"plain", std::nullopt, "a/b.txt", std::nullopt, std::nullopt},
        {"renamed", QString("a/old.txt"), "a/new.txt", std::nullopt, std::nullopt},
        {"stored version", std::nullopt, "a/b.txt", QString(40, QLatin1Char('f')), QString("100644")},
        {"decomposed path", std::nullopt, decomposed, std::nullopt, std::nullopt},
        {"everything", decomposed, "x", QString(40, QLatin1Char('0')), QString("000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChangedFile original(c.oldPath, c.path, Status::renamed, Status::none, true, c.treeIsh,
                                   c.fileMode);
        // The path is compared as it was given: QString equality does not normalise, so a record
        // that handed back the composed form would fail the decomposed row. Comparing with
        // original also checks that the hash and the form used for equality came along.
        auto expectSame = [&](const ChangedFile& other) {
            EXPECT_EQ(other.oldPath(), c.oldPath);
            EXPECT_EQ(other.path(), c.path);
            EXPECT_EQ(other.treeIsh(), c.treeIsh);
            EXPECT_EQ(other.fileMode(), c.fileMode);
            EXPECT_EQ(other.indexStatus(), Status::renamed);
            EXPECT_EQ(other.worktreeStatus(), Status::none);
            EXPECT_TRUE(other.isSubmodule());
            EXPECT_EQ(other.changeType(), ChangeType::renamed);
            EXPECT_TRUE(other.staged());
            EXPECT_EQ(other, original);
            EXPECT_EQ(qHash(other), qHash(original));
        };
        expectSame(original);
        ChangedFile copy(original);
        expectSame(copy);
        // Starts with a different path, statuses and submodule flag, so the assignment has to
        // replace them and not merely fill gaps.
        ChangedFile assigned(std::nullopt, "other", Status::none, Status::untracked, false);
        assigned = copy;
        expectSame(assigned);
        // The move comes last because copy is not to be read after it; original stays untouched as
        // the reference.
        const ChangedFile moved(std::move(copy));
        expectSame(moved);
    }
    // The normalised form is what compares, also after a copy.
    const ChangedFile decomposedFile(std::nullopt, decomposed, Status::none, Status::modified, false);
    // The copy is compared with a record built separately from the composed spelling, so it must
    // carry the normalised form and not just the path as given.
    const ChangedFile copy(decomposedFile);
    EXPECT_EQ(copy, *file(QString::fromUtf8("caf\xc3\xa9.txt"), Status::none, Status::modified));
}

TEST(ChangedFileTest, DescriptionAndCountOfDistinctPaths) {
    EXPECT_EQ(file("b.txt", Status::renamed, Status::none, QString("a.txt"))->description(),
              "a.txt -> b.txt [renamed/none]");
    EXPECT_EQ(file("c.txt", Status::none, Status::modified)->description(), "c.txt [none/modified]");
    // The words are not the enumerator names: typeChanged reads "changed", and unmerged reads
    // "modified" just as a real modification does. The text therefore cannot identify a status.
    EXPECT_EQ(file("d", Status::typeChanged, Status::unmerged)->description(), "d [changed/modified]");

    // One path with changes on both sides counts once, and "y" adds the second.
    const auto bothStaged = file("x", Status::modified, Status::none);
    const auto bothUnstaged = file("x", Status::none, Status::modified);
    EXPECT_EQ(
        ChangedFile::changedFilesCount({bothStaged}, {bothUnstaged, file("y", Status::none, Status::added)}),
        2);
}

TEST(ChangedFileTest, CountOfDistinctPathsOverListsInOrderOrNot) {
    const auto staged = [](const QString& path) { return file(path, Status::modified, Status::none); };
    const auto unstaged = [](const QString& path) { return file(path, Status::none, Status::modified); };
    const QString folder = QStringLiteral("src/module/part/");
    // Paths are counted across both lists, with repeats inside a list removed too: a, c against b,
    // c, d gives 4. In b, a, b the equal paths are not neighbours, so skipping adjacent repeats
    // would give 3 where 2 is right. The rows with a folder differ in the last character alone.
    const struct {
        std::vector<std::shared_ptr<const ChangedFile>> staged;
        std::vector<std::shared_ptr<const ChangedFile>> unstaged;
        int64_t count;
    } cases[] = {
        {{}, {}, 0},
        {{staged("a"), staged("b")}, {}, 2},
        {{}, {unstaged("a"), unstaged("a"), unstaged("b")}, 2},
        {{staged("a"), staged("c")}, {unstaged("b"), unstaged("c"), unstaged("d")}, 4},
        {{staged(folder + "x1"), staged(folder + "x2")}, {unstaged(folder + "x1")}, 2},
        // Out of order (a list's new files after its changes): counted all the same.
        {{staged("b"), staged("a"), staged("b")}, {}, 2},
        {{staged("a"), staged("z")}, {unstaged("m"), unstaged("b"), unstaged("z")}, 4},
        {{staged("c")}, {unstaged("d"), unstaged("a"), unstaged("c")}, 3},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(ChangedFile::changedFilesCount(testCase.staged, testCase.unstaged), testCase.count)
            << testCase.staged.size() << " " << testCase.unstaged.size();
}

TEST(ChangedFileTest, ParsesStatusLettersFromGitAndTheLibrary) {
    tarn::test::LogCapture log;
    // Git appends a similarity score to R and C, as in R087; the letter alone decides the status.
    EXPECT_EQ(ChangedFile::parseStatus("R087"), Status::renamed);
    EXPECT_EQ(ChangedFile::parseStatus("C100"), Status::copied);
    EXPECT_EQ(ChangedFile::parseStatus("T"), Status::typeChanged);
    // Checked before the first unknown letter is parsed, because the capture keeps collecting
    // until the end of the test.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(ChangedFile::parseStatus("X1"), Status::unknown);
    EXPECT_EQ(log.linesContaining("Unknown changed file status: X1").size(), 1u);

    // The byte variant reports an unknown letter as an empty optional, where the text variant
    // returns Status::unknown. It logs the byte as a number, so 'X' appears as 88.
    EXPECT_EQ(ChangedFile::parseStatusByte('U'), Status::unmerged);
    EXPECT_EQ(ChangedFile::parseStatusByte('X'), std::nullopt);
    EXPECT_EQ(log.linesContaining("Unknown changed file status: 88").size(), 1u);

    EXPECT_EQ(ChangedFile::changeTypeFromStatusLetter("R100"), ChangeType::renamed);
    EXPECT_EQ(ChangedFile::changeTypeFromStatusLetter("?"), ChangeType::unknown);
    // The upper bounds are pinned from both sides: 11 and 8 are the last accepted raw values, 12
    // and 9 are refused. Reordering or extending either enum shows up here.
    EXPECT_EQ(ChangedFile::statusFromRawValue(11), Status::none);
    EXPECT_EQ(ChangedFile::statusFromRawValue(12), std::nullopt);
    EXPECT_EQ(ChangedFile::changeTypeFromRawValue(8), ChangeType::unknown);
    EXPECT_EQ(ChangedFile::changeTypeFromRawValue(9), std::nullopt);
}

TEST(ChangedFileTest, ImageNamesComeFromTheTheme) {
    const Theme& theme = Theme::shared();
    // Names are compared with the theme's own fields, so a theme may change an image without
    // breaking this test. What is fixed is the mapping: untracked shares the add image, and
    // unmerged shares the edit image.
    EXPECT_EQ(statusImageName(Status::untracked), theme.resourceStatusAdd);
    EXPECT_EQ(statusImageName(Status::unmerged), theme.resourceStatusEdit);
    EXPECT_EQ(statusImageName(Status::none), theme.resourceStatusUnknown);
    // The overload for ChangeType has its own mapping, in which ignored files also get the add
    // image.
    EXPECT_EQ(statusImageName(ChangeType::ignored), theme.resourceStatusAdd);
    EXPECT_EQ(statusImageName(ChangeType::typeChanged), theme.resourceStatusTypeChange);
}

} // namespace
