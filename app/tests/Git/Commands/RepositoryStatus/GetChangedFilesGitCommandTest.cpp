/*
 * Checks that a working tree's changes come out the same whether they are parsed from git's status
 * text or converted from a library's status record. The parsing, conversion and cross-check tests
 * feed hand-made input straight to the command, while the scenario tests build real repositories
 * and use a separate reading of porcelain v2 as the reference. Entries are mostly compared as text
 * rows, staged ones first and then unstaged ones, so a failure shows its order, paths and statuses
 * at once. The last tests cover literal paths, the choice of reader, cancelation and the time
 * limit on git.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QStringList>
#include <gtest/gtest.h>

#include "Git/ChildProcess.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Git/GitSystemConfig.h"
#include "GitRunSupport.h"
#include "Utils/FileNameBytes.h"
#include "bt.h"

namespace {

using Command = GetChangedFilesGitCommand;
using Status = ChangedFile::Status;
using Files = Command::Files;

// Decodes as UTF-8, so it suits only test texts and paths that are valid UTF-8; names with other
// bytes reach the tests through the library record or a shell script instead.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A name's bytes.
std::string bytes(const QString& name) {
    // Rows are compared as bytes because two names that are not UTF-8 must stay distinct, and a
    // lossy conversion to text could make them look alike.
    return FileNameBytes::encode(name).toStdString();
}

// One entry as a line: which list, old path, path (as their bytes) and both statuses.
std::string row(const ChangedFile& file) {
    // A staged rename reads "S old.txt -> new.txt renamed/none", and a changed submodule "U sm
    // none/modified sub". The letter comes from the entry's own staged(), not from the list that
    // holds it.
    return (file.staged() ? "S " : "U ") + (file.oldPath() ? bytes(*file.oldPath()) + " -> " : "") +
           bytes(file.path()) + " " + ChangedFile::caseName(file.indexStatus()).toStdString() + "/" +
           ChangedFile::caseName(file.worktreeStatus()).toStdString() + (file.isSubmodule() ? " sub" : "");
}

// Nothing is sorted here: the rows keep the order of the two lists, so an equality check on them
// also checks the order the reader produced.
std::vector<std::string> rows(const Command::ChangedFilesCollection& collection) {
    std::vector<std::string> lines;
    for (const auto& file : collection.staged)
        lines.push_back(row(*file));
    for (const auto& file : collection.unstaged)
        lines.push_back(row(*file));
    return lines;
}

// Takes the staged list as the first of the pair and the unstaged list as the second, so that
// parsed lists are flattened by the same code as whole collections.
std::vector<std::string> rows(const std::pair<Files, Files>& lists) {
    return rows(Command::ChangedFilesCollection(lists.first, lists.second));
}

// Each element stands for one separate field of git's output, so a rename takes two elements: the
// status with the new path, then the old path alone.
QStringList records(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts)
        list << qs(text);
    return list;
}

// --- parsing git's records ---

TEST(GetChangedFilesParseTest, RecordsBecomeSortedStagedAndUnstagedEntries) {
    // The input is out of path order on purpose. "MM c.txt" has to give one entry in each list,
    // "UU u1" a single unstaged one with both statuses. "y-old" belongs to the rename of y.~LOCAL,
    // so it must be consumed together with that dropped entry and not be read as a record of its
    // own.
    const Command command;
    // Git's short records do not say what a submodule is, so the parser gets the list. The match
    // is on the whole path: "sm" is flagged, "sm/inner" is not.
    const std::vector<Submodule> submodules = {Submodule("sm", true)};
    const auto lists = command.parseLines(
        records({"M  a.txt", " M b.txt", "MM c.txt", "R  new.txt", "old.txt", "?? dir/file", "!! build/",
                 "UU u1", "AA u2", "DD u3", "AM added.txt", " M sm", " M sm/inner", "?? x.txt.~BASE",
                 "R  y.~LOCAL", "y-old", " T t.txt"}),
        submodules);
    EXPECT_EQ(rows(lists), (std::vector<std::string>{
                               "S a.txt modified/none",
                               "S added.txt added/none",
                               "S c.txt modified/none",
                               "S old.txt -> new.txt renamed/none",
                               "U added.txt none/modified",
                               "U b.txt none/modified",
                               "U build/ ignored/ignored",
                               "U c.txt none/modified",
                               "U dir/file untracked/untracked",
                               "U sm none/modified sub",
                               "U sm/inner none/modified",
                               "U t.txt none/typeChanged",
                               "U u1 unmerged/unmerged",
                               "U u2 added/added",
                               "U u3 deleted/deleted",
                           }));
    for (const auto& file : lists.second) {
        // Only the three conflicts have paths beginning with "u". Their change type must be
        // unmerged even where the status pair reads added/added or deleted/deleted.
        if (file->path().startsWith(QLatin1String("u"))) {
            EXPECT_EQ(file->changeType(), ChangedFile::ChangeType::unmerged);
        }
    }
}

TEST(GetChangedFilesParseTest, RecordsThatCannotBeReadAreSkipped) {
    const Command command;
    // Too short, no space at the third place, no letter, a letter a side cannot take; then a good one.
    const auto lists = command.parseLines(records({"MMx", "MMx a", "   a", " U a", "M  ok"}), {});
    // The good record stands last, which shows that a skipped record neither ends the parsing nor
    // swallows the one after it.
    EXPECT_EQ(rows(lists), (std::vector<std::string>{"S ok modified/none"}));
    EXPECT_TRUE(rows(command.parseLines({}, {})).empty());
    // A rename without its old-path record at the very end keeps the entry without an old path.
    EXPECT_EQ(rows(command.parseLines(records({"R  last"}), {})),
              (std::vector<std::string>{"S last renamed/none"}));
}

// --- converting the library's record ---

struct LibraryRecord {
    // These vectors own the entries, while the path pointers inside the entries are borrowed from
    // literals or from strings kept elsewhere.
    std::vector<BtChangedFile> staged;
    std::vector<BtChangedFile> unstaged;
    std::vector<BtConflict> conflicts;

    // The result points into the vectors, so it holds only while this object lives and none of
    // them grows. Call it again after adding entries.
    BtStatus status() {
        BtStatus record{};
        record.staged = staged.data();
        record.staged_len = staged.size();
        record.unstaged = unstaged.data();
        record.unstaged_len = unstaged.size();
        record.conflicts = conflicts.data();
        record.conflicts_len = conflicts.size();
        return record;
    }
};

// The record as the command's library read converts it.
GitResult<Command::Collection> converted(const Command& command, const BtStatus& status) {
    // Conversion takes two steps: the raw record becomes plain lists, with temporary copies left
    // out, and the lists then become a collection. An error in the first step is passed on
    // unchanged, which lets the tests check its text.
    GitResult<LibraryStatusLists> lists = libraryStatusLists(status, command.temporaryCopies());
    if (!lists)
        return gitFailure(lists.error());
    return Command::makeCollection(std::move(*lists));
}

// The same mode is used for both sides of the change. The casts only satisfy the C structure's
// plain char pointers; the texts are literals or borrowed strings, so nobody may write to them or
// free them.
BtChangedFile change(char letter, const char* path, uint16_t mode = 0100644, const char* oldPath = nullptr) {
    return BtChangedFile{static_cast<uint8_t>(letter), mode, mode, BtOid{}, const_cast<char*>(path),
                         const_cast<char*>(oldPath)};
}

// Only the middle one of the three modes can be chosen. Setting it to 0160000, git's mode for a
// submodule, is enough to have the conflict flagged as one, as "subc" shows below.
BtConflict conflict(uint8_t mask, const char* path, uint32_t oursMode = 0100644) {
    return BtConflict{mask, const_cast<char*>(path), 0100644, {}, oursMode, {}, 0100644, {}};
}

TEST(GetChangedFilesConversionTest, LibraryRecordMatchesTheParsedForm) {
    const Command command;
    LibraryRecord record;
    // "new.txt" stands before "a.txt", yet the result must be sorted by path. The temporary copies
    // in all three lists have to disappear, whatever their letter or mask.
    record.staged = {change('R', "new.txt", 0100644, "old.txt"), change('M', "a.txt"),
                     change('A', "a.~REMOTE")};
    // Both "sm2" and "sm" carry the submodule mode, but only the modified one is to be flagged; an
    // untracked entry stays a plain one.
    record.unstaged = {change('?', "sm2", 0160000), change('M', "sm", 0160000), change('!', "build/"),
                       change('D', "b.txt"), change('?', "c.txt.~LOCAL")};
    // The mask's bits decide the status pair: 6 is 2 + 4 without 1 and gives added/added, 1 alone
    // gives deleted/deleted, and 7 has all three and gives unmerged/unmerged. Conflicts join the
    // unstaged list and are sorted among its other entries.
    record.conflicts = {conflict(6, "both"), conflict(1, "gone"), conflict(7, "subc", 0160000),
                        conflict(3, "x.~BASE")};
    BtStatus status = record.status();
    const auto collection = converted(command, status);
    ASSERT_TRUE(collection.has_value()) << collection.error().description().toStdString();
    EXPECT_EQ(rows(**collection), (std::vector<std::string>{
                                      "S a.txt modified/none",
                                      "S old.txt -> new.txt renamed/none",
                                      "U b.txt none/deleted",
                                      "U both added/added",
                                      "U build/ ignored/ignored",
                                      "U gone deleted/deleted",
                                      "U sm none/modified sub",
                                      "U sm2 untracked/untracked",
                                      "U subc unmerged/unmerged sub",
                                  }));

    // A zeroed record has null pointers with zero lengths, and must convert to two empty lists and
    // not to an error.
    BtStatus empty{};
    const auto nothing = converted(command, empty);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(rows(**nothing).empty());
}

TEST(GetChangedFilesConversionTest, UnknownLettersAndMasksFailTheConversion) {
    const Command command;
    // Letters are reported by their character code: 'B' is 66 and 'Q' is 81. The 'B' entry is a
    // temporary copy, so a bad letter must fail the conversion even where the entry itself would
    // have been left out. Masks 0 and 8 lie just outside the range 1 to 7.
    const struct {
        LibraryRecord record;
        std::string message;
    } cases[] = {
        {{{}, {change('B', "b.~REMOTE")}, {}}, "parse status 66"},
        {{{}, {}, {conflict(0, "zero")}}, "Unknown conflict stage mask 0 for 'zero'"},
        {{{}, {}, {conflict(8, "eight")}}, "Unknown conflict stage mask 8 for 'eight'"},
        {{{change('Q', "q")}, {}, {}}, "parse status 81"},
    };
    // Taken by value because the cases are const and status() needs an object it may hand out
    // writable pointers to.
    for (auto testCase : cases) {
        BtStatus status = testCase.record.status();
        const auto result = converted(command, status);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), ResultError::Kind::generic);
        EXPECT_EQ(result.error().message().toStdString(), testCase.message);
    }
}

// A record of a large tree: count paths in byte order (every fifth one a temporary copy, one in seven not
// UTF-8), each side's records spread over several threads.
struct LargeRecord {
    // Keeps the path strings alive for the record below, whose entries point straight into them. A
    // copy of this object would therefore still point into the strings of the original.
    std::vector<std::string> paths;
    LibraryRecord record;
    std::vector<std::string> expected; // the rows it gives

    LargeRecord(size_t staged, size_t unstaged, size_t conflicts) {
        const size_t total = staged + unstaged + conflicts;
        for (size_t i = 0; i < total; ++i) {
            // Index 3 gives dir3/file100003 plus the bytes FF and C3, index 2 gives
            // dir2/file100002.~BASE, and index 17 meets both conditions and gets the two bytes
            // followed by .~LOCAL. Adding 100000 keeps all the numbers six digits long, so within
            // a directory they sort as text the way they count.
            std::string path = "dir" + std::to_string(i % 7) + "/file" + std::to_string(100000 + i);
            if (i % 7 == 3)
                path += "\xff\xc3";
            if (i % 5 == 2)
                path += i % 2 ? ".~LOCAL" : ".~BASE";
            paths.push_back(std::move(path));
        }
        // Each of the three ranges is sorted alone, as each list of the record is in order only
        // within itself. This has to be finished before the loop below takes pointers, because
        // sorting moves the strings.
        std::sort(paths.begin(), paths.begin() + staged);
        std::sort(paths.begin() + staged, paths.begin() + staged + unstaged);
        std::sort(paths.begin() + staged + unstaged, paths.end());
        std::vector<std::string> unstagedRows;
        for (size_t i = 0; i < total; ++i) {
            const char* path = paths[i].c_str();
            // Temporary copies do go into the record but get no expected row, so the conversion
            // has to drop them and close the gaps.
            const bool copy = paths[i].ends_with(".~LOCAL") || paths[i].ends_with(".~BASE");
            if (i < staged) {
                record.staged.push_back(change('D', path));
                if (!copy)
                    expected.push_back("S " + paths[i] + " deleted/none");
            } else if (i < staged + unstaged) {
                record.unstaged.push_back(change('M', path));
                if (!copy)
                    unstagedRows.push_back("U " + paths[i] + " none/modified");
            } else {
                record.conflicts.push_back(conflict(7, path));
                if (!copy)
                    unstagedRows.push_back("U " + paths[i] + " unmerged/unmerged");
            }
        }
        // The conflicts come after the work tree's changes in the record, and their paths with them in the
        // list.
        std::sort(unstagedRows.begin(), unstagedRows.end(), [](const std::string& a, const std::string& b) {
            // The key is the path, cut from behind "U " up to the next space: "U dir0/file100000
            // none/modified" compares as "dir0/file100000". This works because the generated paths
            // contain no spaces.
            return a.substr(2, a.find(' ', 2) - 2) < b.substr(2, b.find(' ', 2) - 2);
        });
        // Staged rows first, then the merged unstaged ones, which is the order rows() gives.
        expected.insert(expected.end(), unstagedRows.begin(), unstagedRows.end());
    }
};

TEST(GetChangedFilesConversionTest, LargeRecordsKeepTheirOrderAndLeaveOutTemporaryCopies) {
    const Command command;
    const struct {
        size_t staged;
        size_t unstaged;
        size_t conflicts;
    } cases[] = {
        {100000, 0, 0},    // one list over all the threads
        {30000, 25000, 9}, // stretches that end inside a list and lists that end inside a stretch
        {0, 40000, 30000},
        {5, 7, 3}, // on the calling thread alone
    };
    for (const auto& testCase : cases) {
        LargeRecord large(testCase.staged, testCase.unstaged, testCase.conflicts);
        BtStatus status = large.record.status();
        const auto collection = converted(command, status);
        ASSERT_TRUE(collection.has_value()) << collection.error().description().toStdString();
        // Compared without sorting, so an entry misplaced at the border between two threads' parts
        // fails the test just like a lost or doubled one.
        EXPECT_EQ(rows(**collection), large.expected) << testCase.staged << " " << testCase.unstaged;
    }
}

TEST(GetChangedFilesConversionTest, ARecordOutOfOrderIsSorted) {
    const Command command;
    LargeRecord large(60000, 20000, 0);
    // The expected rows stay in ascending order although the record now lists its staged entries
    // backwards, so the conversion cannot simply trust the order it is given.
    std::reverse(large.record.staged.begin(), large.record.staged.end());
    // The work tree's new files come after its changes.
    large.record.unstaged.push_back(change('?', "a-new-file"));
    // Must come after the added entry: push_back may move the vector's storage and changes its
    // length, and the record copies both.
    BtStatus status = large.record.status();
    const auto collection = converted(command, status);
    ASSERT_TRUE(collection.has_value()) << collection.error().description().toStdString();
    // "a-new-file" sorts before all the "dir..." paths, so its row belongs at the very front of
    // the unstaged part, directly after the last staged row.
    const auto firstUnstaged = std::find_if(large.expected.begin(), large.expected.end(),
                                            [](const std::string& line) { return line.starts_with("U "); });
    large.expected.insert(firstUnstaged, "U a-new-file untracked/untracked");
    EXPECT_EQ(rows(**collection), large.expected);
}

TEST(GetChangedFilesConversionTest, TheFirstRecordThatCannotBeConvertedFailsALargeRecord) {
    const Command command;
    struct Fault {
        // Together with index this picks one entry of the large record: from the staged list if
        // true, otherwise from the unstaged one.
        bool staged;
        size_t index;
        bool nullPath; // else a letter that names no status
    };
    // Record order means all staged entries before the unstaged ones. In the first case staged
    // entry 70000 therefore wins over unstaged entry 35000, though the latter has the lower index,
    // and the bad letter is reported instead of the null path. The last case puts its fault in the
    // final one of the 40000 unstaged entries, so the end of the last part is checked too.
    const struct {
        std::vector<Fault> faults;
        std::string message;
    } cases[] = {
        // Each pair on two threads, or in one stretch; the record's order decides.
        {{{true, 70000, false}, {false, 35000, true}}, "parse status 81"},
        {{{false, 5000, true}, {false, 39999, false}}, "null path in status"},
        {{{true, 5, false}, {true, 79999, true}}, "parse status 81"},
        {{{false, 39999, false}}, "parse status 81"},
    };
    for (const auto& testCase : cases) {
        LargeRecord large(80000, 40000, 0);
        for (const Fault& fault : testCase.faults) {
            BtChangedFile& record = (fault.staged ? large.record.staged : large.record.unstaged)[fault.index];
            if (fault.nullPath) {
                record.path = nullptr;
            } else {
                record.status = 'Q';
                // A name without a temporary suffix, so the case does not depend on whether the
                // generated path at this index was a temporary copy.
                record.path = const_cast<char*>("failing");
            }
        }
        BtStatus status = large.record.status();
        const auto result = converted(command, status);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message().toStdString(), testCase.message);
    }
}

TEST(GetChangedFilesConversionTest, APathKeptAloneOutlivesTheOthersConvertedWithIt) {
    const Command command;
    LargeRecord large(20000, 0, 0);
    BtStatus status = large.record.status();
    // Both strings are declared outside the block so that they outlive the collection, and with it
    // the other paths converted at the same time.
    QString kept;
    QString copied;
    {
        const auto collection = converted(command, status);
        ASSERT_TRUE(collection.has_value());
        kept = (*collection)->staged[1000]->path();
        // An ordinary QString copy, which shares its characters with the first until one of them
        // is changed.
        copied = kept;
        // Looks one place past the last character: the text must end in a zero even if it was
        // converted together with many others.
        EXPECT_EQ(kept.utf16()[kept.size()], 0);
        // Without unstaged entries, row 1000 and staged entry 1000 are the same. The path is cut
        // out from behind "S " up to the next space.
        EXPECT_EQ(bytes(kept), large.expected[1000].substr(2, large.expected[1000].find(' ', 2) - 2));
    }
    // A third holder of the same characters. The two appends must each move to storage of their
    // own; if one wrote in place, it would spoil this text or the other string.
    const QString before = kept;
    copied.append(QStringLiteral("-more"));
    kept.append(QStringLiteral("-other"));
    EXPECT_EQ(copied, before + QStringLiteral("-more"));
    EXPECT_EQ(kept, before + QStringLiteral("-other"));
}

// --- the cross-check ---

std::shared_ptr<const ChangedFile> file(const char* path, Status index, Status worktree) {
    // An entry without an old path and without the submodule flag; tests that need either build
    // the object themselves.
    return std::make_shared<const ChangedFile>(std::nullopt, path, index, worktree, false);
}

Command::Collection collection(Files staged, Files unstaged) {
    return std::make_shared<const Command::ChangedFilesCollection>(std::move(staged), std::move(unstaged));
}

TEST(GetChangedFilesCrossCheckTest, SamplingSkipsRenamesAndMixedAddDeleteInOneList) {
    const auto added = file("a", Status::added, Status::none);
    const auto deleted = file("d", Status::deleted, Status::none);
    const auto unstagedDeleted = file("d", Status::none, Status::deleted);
    const auto renamed =
        std::make_shared<const ChangedFile>(QString("o"), "r", Status::renamed, Status::none, false);
    // Sample value 0 selects a collection for checking and 1 does not. An addition and a deletion
    // are acceptable in separate lists, but side by side in one list they rule the check out, as
    // does a rename.
    EXPECT_TRUE(Command::shouldValidate(*collection({added}, {unstagedDeleted}), 0));
    EXPECT_FALSE(Command::shouldValidate(*collection({added}, {unstagedDeleted}), 1));
    EXPECT_FALSE(Command::shouldValidate(*collection({added, deleted}, {}), 0));
    EXPECT_FALSE(Command::shouldValidate(*collection({renamed}, {}), 0));
}

TEST(GetChangedFilesCrossCheckTest, MismatchTexts) {
    const auto a = file("a", Status::none, Status::modified);
    const auto z = file("z.txt", Status::none, Status::modified);
    // The first list is git's, the second the library's. The shared part agrees here, so the
    // difference in length is reported, along with the entry that only one side has.
    const auto count = Command::compareFiles({a}, {a, z}, "unstaged");
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(count->message(), "different unstaged files count 1 != 2, only in bt: " + z->description());
    // The lengths differ again, 1 against 2, but the first pair already disagrees, z.txt against
    // a, and that mismatch takes precedence over the count.
    const auto first = Command::compareFiles({z}, {a, z}, "staged");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->message(), "Invalid staged file: " + z->description() + " != " + a->description());
    // The submodule flag is not compared.
    const auto sub =
        std::make_shared<const ChangedFile>(std::nullopt, "a", Status::none, Status::modified, true);
    EXPECT_FALSE(Command::compareFiles({a}, {sub}, "unstaged").has_value());
}

TEST(GetChangedFilesCrossCheckTest, SecondReadsDecide) {
    const Command command;
    const auto a = file("a", Status::none, Status::modified);
    const auto z = file("z.txt", Status::none, Status::modified);
    // Git sees one entry and the library one more. The further collections below repeat these
    // contents in separate objects, so that the results can be told apart by pointer.
    const auto git1 = collection({}, {a});
    const auto btExtra = collection({}, {a, z});
    const auto git2Changed = collection({}, {a, z});
    int libraryReads = 0;
    int gitReads = 0;
    // Builds a reader that returns a fixed collection and counts its calls. The counter is held by
    // reference, so it has to outlive the reader.
    const auto reader = [](int& reads, Command::Collection value) -> Command::Reader {
        return [&reads, value]() -> GitResult<Command::Collection> {
            ++reads;
            return value;
        };
    };
    // Equal sides: git's collection, no second read.
    auto result = command.validate(git1, git1, reader(libraryReads, git1), reader(gitReads, git1));
    ASSERT_TRUE(result.has_value());
    // Collections are shared pointers, so this compares identity and not contents: it has to be
    // the very object passed in, not merely an equal one.
    EXPECT_EQ(*result, git1);
    EXPECT_EQ(libraryReads + gitReads, 0);
    // Not reproduced: the second git read is returned.
    const auto git2Same = collection({}, {a});
    result = command.validate(git1, btExtra, reader(libraryReads, git1), reader(gitReads, git2Same));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, git2Same);
    EXPECT_EQ(libraryReads, 1);
    EXPECT_EQ(gitReads, 1);
    // The working tree changed between the reads: the second git read.
    result = command.validate(git1, btExtra, reader(libraryReads, btExtra), reader(gitReads, git2Changed));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, git2Changed);
    // A lasting mismatch is logged; git's good read is kept rather than replaced by an error.
    result = command.validate(git1, btExtra, reader(libraryReads, btExtra), reader(gitReads, git2Same));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, git2Same);
    // The library failing in the sample keeps git's read; canceled stays canceled.
    result = command.validate(git1, gitFailure(ResultError::btError("boom")), {}, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, git1);
    result = command.validate(git1, gitFailure(ResultError::unsupported()), {}, {});
    ASSERT_TRUE(result.has_value());
    result = command.validate(git1, gitFailure(ResultError::canceled()), {}, {});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ResultError::Kind::canceled);
}

// --- both roads against git's porcelain v2, on real repositories ---

std::string statusName(char letter) {
    // The names must match what ChangedFile::caseName gives for the same status. An unlisted
    // letter turns into "?" plus the letter, which shows up as a differing row instead of passing
    // unnoticed.
    switch (letter) {
    case 'A':
        return "added";
    case 'C':
        return "copied";
    case 'D':
        return "deleted";
    case 'M':
        return "modified";
    case 'R':
        return "renamed";
    case 'T':
        return "typeChanged";
    case 'U':
        return "unmerged";
    default:
        return "?" + std::string(1, letter);
    }
}

bool temporary(const std::string& path) {
    // The reference has to leave out the same names as the readers, otherwise a scenario that
    // creates such files could never agree.
    for (const char* suffix : {".~LOCAL", ".~BASE", ".~REMOTE"})
        if (path.ends_with(suffix))
            return true;
    return false;
}

// git status --porcelain=v2 -z read on its own: the rows the readers must give, in any order.
std::vector<std::string> porcelainV2Rows(const std::string& output,
                                         const std::vector<std::string>& submodules) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < output.size()) {
        // With -z git ends each field with a NUL, the last one included, and the loop relies on
        // that to move forward. Paths arrive as raw bytes without quoting, so they need no
        // decoding.
        const size_t end = output.find('\0', start);
        fields.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    const auto sub = [&](const std::string& path) {
        return std::find(submodules.begin(), submodules.end(), path) != submodules.end() ? " sub" : "";
    };
    // Skips a given number of spaces and returns all the rest. The record is not split at spaces
    // because the path comes last and may contain some itself.
    const auto after = [](const std::string& record, int spaces) {
        size_t at = 0;
        for (int i = 0; i < spaces; ++i)
            at = record.find(' ', at) + 1;
        return record.substr(at);
    };
    std::vector<std::string> rows;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& record = fields[i];
        if (record.empty())
            continue;
        const char kind = record[0];
        // These records have no status letters or modes, only the mark, a space and the path, so
        // they must be dealt with before positions 2 and 3 are read as letters.
        if (kind == '?' || kind == '!') {
            const std::string path = record.substr(2);
            if (!temporary(path))
                rows.push_back("U " + path + (kind == '?' ? " untracked/untracked" : " ignored/ignored"));
            continue;
        }
        const char x = record[2];
        const char y = record[3];
        // A conflict gives one unstaged row with both letters, "UU" becoming unmerged/unmerged,
        // where other records give a row for each side that changed.
        if (kind == 'u') {
            const std::string path = after(record, 10);
            if (!temporary(path))
                rows.push_back("U " + path + " " + statusName(x) + "/" + statusName(y) + sub(path));
            continue;
        }
        // The path's position depends on the kind: a rename or copy record has one more field in
        // front of it than an ordinary change, hence 9 spaces and not 8.
        const std::string path = after(record, kind == '1' ? 8 : 9);
        std::string oldPath;
        // The old path is the next NUL-separated field. It has to be taken before the check for
        // temporary copies, or skipping the entry would leave the old path to be read as a record.
        if (kind == '2')
            oldPath = fields[++i];
        if (temporary(path))
            continue;
        // A dot means that this side is unchanged. A renamed file edited afterwards has the
        // letters R and M and gives two rows, "S a.txt -> moved.txt renamed/none" and "U moved.txt
        // none/modified"; only the staged one names the old path.
        if (x != '.')
            rows.push_back("S " + (oldPath.empty() ? "" : oldPath + " -> ") + path + " " + statusName(x) +
                           "/none" + sub(path));
        if (y != '.')
            rows.push_back("U " + path + " none/" + statusName(y) + sub(path));
    }
    // Sorted as whole text because git's order is not the readers' order; the test sorts the
    // readers' rows the same way before comparing.
    std::sort(rows.begin(), rows.end());
    return rows;
}

struct Scenario {
    std::string name;
    std::string script;
    // When set, the script and all reads run in a second worktree of the repository instead of the
    // main one.
    bool linkedWorktree = false;
};

// GoogleTest finds this by its argument's type, so it must stay in the namespace of Scenario.
// Failures then print the scenario's name and not the raw contents of the structure.
void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

// Meant to be put in front of a scenario's own commands, hence the trailing separator. The file
// protocol is allowed explicitly because git may refuse to clone a submodule from a local path.
// Committing the submodule leaves a clean tree, so only the later commands show up in the status.
const std::string kSubmodule = "git init -q -b main ../subsrc; echo one > ../subsrc/s.txt; "
                               "git -C ../subsrc add s.txt; git -C ../subsrc commit -q -m sub; "
                               "git -c protocol.file.allow=always submodule add -q ../subsrc sm; "
                               "git commit -q -m submodule; ";

class ChangedFilesScenarioTest : public tarn::test::GitRunTest,
                                 public ::testing::WithParamInterface<Scenario> {};

TEST_P(ChangedFilesScenarioTest, BothRoadsAgreeWithGit) {
    const Scenario& scenario = GetParam();
    const std::string repo = init_repository();
    write_file("repo/a.txt", "alpha\nline two\n");
    write_file("repo/b.txt", "bravo\n");
    write_file("repo/dir/c.txt", "charlie\n");
    write_file("repo/dir/sub/d.txt", "delta\n");
    write_file("repo/.gitignore", "*.log\nbuild/\n");
    git(repo, {"add", "-A"});
    git(repo, {"commit", "-q", "-m", "base"});
    std::string where = repo;
    if (scenario.linkedWorktree) {
        git(repo, {"worktree", "add", "-q", path("wt")});
        where = path("wt");
    }
    // With these bash options a failing command, an unset variable or a failure inside a pipe ends
    // the script, so a scenario that was only half set up stops at the assertion below with the
    // script's error text.
    const auto changed = tarn::test::run_process({"bash", "-euo", "pipefail", "-c", scenario.script}, where,
                                                 git_environment());
    ASSERT_EQ(changed.exit_code, 0) << changed.err;

    const auto module = OpenRepositoryGitCommand::execute(qs(where));
    ASSERT_TRUE(module.has_value());
    // The git reader and the reference both need this list to flag submodules, while the library
    // reader is not given it and goes by its own record.
    const auto submodules = readSubmodules((*module)->gitModulesUrl());
    ASSERT_TRUE(submodules.has_value());
    std::vector<std::string> submodulePaths;
    for (const auto& submodule : *submodules)
        submodulePaths.push_back(submodule.path().toStdString());

    const Command command;
    for (const bool showIgnored : {false, true}) {
        // Untracked files are listed one by one, so a new directory gives tmp/deep/c and not just
        // tmp/.
        std::vector<std::string> args = {"status", "--porcelain=v2", "-z", "--untracked-files=all"};
        if (showIgnored)
            args.push_back("--ignored");
        const auto expected = porcelainV2Rows(git(where, args), submodulePaths);

        const auto byGit = command.readWithGit(**module, *submodules, false, showIgnored, nullptr);
        ASSERT_TRUE(byGit.has_value()) << byGit.error().description().toStdString();
        const auto byLibrary = command.readWithLibrary(**module, false, showIgnored, nullptr);
        ASSERT_TRUE(byLibrary.has_value()) << byLibrary.error().description().toStdString();

        auto gitRows = rows(**byGit);
        auto libraryRows = rows(**byLibrary);
        // Compared in the order delivered, so both readers must agree on sorting as well. This
        // also covers the submodule flag, which the comparison on the next line leaves out.
        EXPECT_EQ(gitRows, libraryRows) << "ignored shown: " << showIgnored;
        EXPECT_FALSE(Command::compareCollections(**byGit, **byLibrary).has_value());
        // From here on the order no longer counts, since the reference rows are sorted as plain
        // text.
        std::sort(gitRows.begin(), gitRows.end());
        EXPECT_EQ(gitRows, expected) << "ignored shown: " << showIgnored;
    }
}

const Scenario kScenarios[] = {
    {"Clean", "true"},
    {"ModifiedAndAdded", "echo more >> a.txt; echo new > new.txt; git add new.txt; echo newer >> new.txt"},
    {"DeletedInIndexAndTree", "git rm -q --cached b.txt; rm dir/sub/d.txt"},
    {"RenamedInIndex", "git mv dir/c.txt dir/renamed.txt; git mv a.txt moved.txt; echo x >> moved.txt"},
    {"TypeChanged", "rm b.txt; ln -s a.txt b.txt; git add b.txt; chmod +x a.txt"},
    {"UntrackedIgnoredAndTemporary", "mkdir -p tmp/deep build; echo 1 > tmp/deep/c; echo 2 > x.log; "
                                     "echo 3 > build/out; echo 4 > a.txt.~BASE; echo 5 > a.txt.~REMOTE"},
    {"ConflictFromMerge", "git checkout -q -b side; echo side > b.txt; git rm -q a.txt; echo n > n.txt; "
                          "git add -A; git commit -q -m side; git checkout -q main; echo main > b.txt; "
                          "echo m >> a.txt; echo o > n.txt; git add -A; git commit -q -m main; "
                          "git merge side >/dev/null || true"},
    {"SubmoduleChanged", kSubmodule + "echo changed > sm/s.txt; echo u > sm/u.txt"},
    {"SubmoduleNewCommit", kSubmodule + "echo two > sm/s.txt; git -C sm commit -q -am two"},
    {"LinkedWorktree", "echo wt >> a.txt; echo n > wt-new.txt; git rm -q --cached b.txt", true},
    // Names that are not UTF-8, two of them differing only in those bytes, one tracked and modified, one
    // renamed in the index.
    {"NamesThatAreNotUtf8",
     "m=$(printf 'bad\\377\\376m.txt'); echo 1 > \"$m\"; git add \"$m\"; git commit -q -m m; echo 2 >> "
     "\"$m\"; "
     "printf x > \"$(printf 'bad\\377\\376name.txt')\"; printf y > \"$(printf 'bad\\376\\377name.txt')\"; "
     "git mv a.txt \"$(printf 'moved\\200.txt')\""},
};

// The scenario's name becomes part of the test's name, so it must be unique and made up only of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Scenarios, ChangedFilesScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return info.param.name; });

class GetChangedFilesGitCommandTest : public tarn::test::GitRunTest {};

TEST_F(GetChangedFilesGitCommandTest, PathsAreLiteral) {
    const std::string repo = init_repository();
    commit_file(repo, "base.txt", "b\n", "base");
    // A file really named "*". Read as a pattern, that path would also match the two files below.
    write_file("repo/*", "star\n");
    write_file("repo/x", "plain x\n");
    write_file("repo/other.txt", "o\n");
    const auto module = OpenRepositoryGitCommand::execute(qs(repo));
    ASSERT_TRUE(module.has_value());
    const Command command;
    // Taken literally, ":(top)x" names a file that does not exist, so nothing is listed; read as
    // git's pathspec syntax it would find x. Both readers have to treat the two paths alike.
    for (const QString& path : {QString("*"), QString(":(top)x")}) {
        const auto byGit = command.readWithGit(**module, QStringList{path}, {}, false);
        ASSERT_TRUE(byGit.has_value());
        const auto byLibrary = command.readWithLibrary(**module, QStringList{path}, false);
        ASSERT_TRUE(byLibrary.has_value());
        const std::vector<std::string> expected =
            path == "*" ? std::vector<std::string>{"U * untracked/untracked"} : std::vector<std::string>{};
        EXPECT_EQ(rows(**byGit), expected) << path.toStdString();
        EXPECT_EQ(rows(**byLibrary), expected) << path.toStdString();
    }
    // The library read limited to paths refuses an empty list with an error, unlike execute below.
    const auto empty = command.readWithLibrary(**module, QStringList{}, false);
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().description(), "[Internal bug] empty file path");
    // An empty list reads the whole working tree.
    const auto all = command.execute(**module, QStringList{}, {}, false);
    ASSERT_TRUE(all.has_value());
    // The three untracked files; base.txt is committed and unchanged.
    EXPECT_EQ(rows(**all).size(), 3u);
}

TEST_F(GetChangedFilesGitCommandTest, ReaderModeFollowsTheRepositoryFiles) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    const auto module = OpenRepositoryGitCommand::execute(qs(repo));
    ASSERT_TRUE(module.has_value());
    // Whether git's system configuration has been resolved depends on the surroundings of the test
    // run, so the expected mode is worked out here. Without it the mode is git, whatever files the
    // repository has.
    const auto expectedWithoutFiles =
        GitSystemConfig::isResolved() ? Command::ReaderMode::libraryFirst : Command::ReaderMode::git;
    EXPECT_EQ(Command::readerMode(**module), expectedWithoutFiles);
    // The file is empty: its mere presence moves the library from first place to second.
    write_file("repo/.gitattributes", "");
    EXPECT_EQ(Command::readerMode(**module),
              GitSystemConfig::isResolved() ? Command::ReaderMode::gitFirst : Command::ReaderMode::git);
    // Added next to the attributes file, so this also shows that .gitmodules takes precedence and
    // leaves git as the only reader.
    write_file("repo/.gitmodules", "");
    EXPECT_EQ(Command::readerMode(**module), Command::ReaderMode::git);
}

TEST_F(GetChangedFilesGitCommandTest, CanceledJobEndsTheLibraryRead) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    write_file("repo/a.txt", "changed\n");
    const auto module = OpenRepositoryGitCommand::execute(qs(repo));
    ASSERT_TRUE(module.has_value());
    const Command command;
    auto monitor = JobMonitor::create();
    // Canceled before the read begins, so the outcome does not depend on timing.
    monitor->cancel();
    const auto result = command.readWithLibrary(**module, false, false, monitor.get());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ResultError::Kind::canceled);
    // No cancel action may stay behind on the monitor once the read has returned, since it would
    // belong to a read that is already over.
    EXPECT_FALSE(monitor->cancelationAction());
    // Untracked files hidden: mode 0, nothing new listed.
    write_file("repo/new.txt", "n\n");
    // The first flag hides untracked files and the second shows ignored ones. The new file must
    // stay out of the list while the tracked change is still reported, and git's reader must
    // agree.
    const auto hidden = command.readWithLibrary(**module, true, true, nullptr);
    ASSERT_TRUE(hidden.has_value());
    EXPECT_EQ(rows(**hidden), (std::vector<std::string>{"U a.txt none/modified"}));
    const auto hiddenGit = command.readWithGit(**module, {}, true, true, nullptr);
    ASSERT_TRUE(hiddenGit.has_value());
    EXPECT_EQ(rows(**hiddenGit), rows(**hidden));
}

// A configuration that never ends (a FIFO that nobody writes) holds git's status read open for as long
// as it waits; a refresh job runs the read, so only the read's own bound ends it, with an error that says
// why. The library refuses the FIFO, so both readers end at git.
TEST_F(GetChangedFilesGitCommandTest, StatusReadOfAConfigurationThatNeverEndsIsEndedAtItsBound) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    write_file("repo/a.txt", "changed\n");
    // Opened while the configuration is still an ordinary file, so that only the status reads
    // below meet the FIFO.
    const auto module = OpenRepositoryGitCommand::execute(qs(repo));
    ASSERT_TRUE(module.has_value());
    const std::string config = path("repo/.git/config");
    ASSERT_EQ(::unlink(config.c_str()), 0);
    // Opening a FIFO for reading blocks until somebody opens it for writing, which never happens
    // here, so git hangs on reading its configuration.
    ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0);
    Command command;
    // Shortened to keep the test quick, as each of the two calls below has to wait until the limit
    // ends it.
    command.gitTimeLimit = std::chrono::milliseconds(1500);
    // Built by the same function and from the same limit as the command's own message, so the
    // check follows changes to the wording.
    const std::string ended = timeLimitText(QStringLiteral("git"), command.gitTimeLimit).toStdString();
    auto monitor = JobMonitor::create();
    const auto whole = command.execute(**module, {}, false, false, monitor.get());
    ASSERT_FALSE(whole.has_value());
    // Searched for as a part of the description, which may say more than the reason alone.
    EXPECT_NE(whole.error().description().toStdString().find(ended), std::string::npos)
        << whole.error().description().toStdString();
    // The read limited to paths must be bound by the same limit as the read of the whole tree.
    const auto paths = command.execute(**module, QStringList{"a.txt"}, {}, false);
    ASSERT_FALSE(paths.has_value());
    EXPECT_NE(paths.error().description().toStdString().find(ended), std::string::npos)
        << paths.error().description().toStdString();
}

} // namespace
