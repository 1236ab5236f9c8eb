/*
 * Checks the list of files that an amend would commit, compared with the parent of HEAD. The first
 * test builds a repository with additions, edits, a deletion, a rename, a symbolic link and a
 * gitlink, then holds each entry from readAmendChangedFiles() against git's own raw diff of the
 * index. The others pass single hand-made records to amendChangedFile(), to pin the formatting of
 * modes and ids and the refusal of broken records.
 */
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Extensions/Bt/AmendChangedFiles.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// What git's raw index diff against HEAD's parent says of one path.
struct RawChange {
    // The first character of git's status field. oldPath stays empty unless this is "R".
    QString letter;
    QString oldPath;
    QString oldId;
    QString oldMode;
};

class AmendChangedFilesTest : public tarn::test::GitFixture {
protected:
    // Every entry of "git diff-index --cached -M --raw -z HEAD^", by path.
    std::map<QString, RawChange> rawChanges(const std::string& repository) {
        // With -z the paths come unquoted and separated by NUL; otherwise git would by default
        // escape the accented name and it would not match. --no-abbrev keeps the ids at full
        // length for the comparison.
        const std::string out =
            git(repository, {"diff-index", "--cached", "-M", "--raw", "--no-abbrev", "-z", "HEAD^"});
        // The length is passed because the output contains NUL bytes, at which a plain C string
        // would end. The empty part after the last NUL is skipped.
        const QStringList fields = QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()))
                                       .split(QChar(0), Qt::SkipEmptyParts);
        std::map<QString, RawChange> changes;
        // The body advances index itself: an entry takes two fields, or three for a rename.
        for (qsizetype index = 0; index < fields.size();) {
            // ":oldmode newmode oldid newid status", then one path, or two for a rename.
            const QStringList header = fields[index++].mid(1).split(' ');
            // For ":100644 100644 <old id> <new id> R100", mid(1) drops the colon and left(1) the
            // similarity score, giving letter "R", old mode "100644" and the old id.
            RawChange change{header[4].left(1), {}, header[2], header[0]};
            // A rename lists its old path first. It has to be consumed here, or it would become
            // the key below and the new path would be read as the next header.
            if (change.letter == "R")
                change.oldPath = fields[index++];
            changes[fields[index++]] = change;
        }
        return changes;
    }
};

TEST_F(AmendChangedFilesTest, EntriesAgreeWithGitsRawIndexDiff) {
    const std::string repository = init_repository();
    write_file("repo/gone.txt", "gone\n");
    write_file("repo/old.txt", "a file that moves to a new name\nwith enough lines\nto be a rename\n");
    // Tracked as an ordinary file, so its mode says nothing of a submodule; just the list given to
    // the reader does.
    write_file("repo/vendor/lib", "a plain file listed as a submodule\n");
    std::filesystem::create_symlink("gone.txt", path("repo/link"));
    git(repository, {"add", "."});
    git(repository, {"commit", "--quiet", "-m", "base"});
    // Taken before the next commit, so this is HEAD's parent later on, the commit the amend is
    // compared with.
    const std::string base = git(repository, {"rev-parse", "HEAD"});
    // HEAD's own changes belong to the amend list too.
    commit_file(repository, "head.txt", "head\n", "head");

    write_file("repo/new.txt", "new\n");
    // The two bytes are the composed form of the accented letter in UTF-8, U+00E9.
    write_file("repo/caf\xc3\xa9.txt", "composed\n");
    write_file("repo/vendor/lib", "changed\n");
    std::filesystem::remove(path("repo/link"));
    std::filesystem::create_symlink("new.txt", path("repo/link"));
    git(repository, {"rm", "--quiet", "gone.txt"});
    git(repository, {"mv", "old.txt", "moved.txt"});
    git(repository, {"add", "."});
    // A gitlink that no submodule entry names.
    git(repository, {"update-index", "--add", "--cacheinfo", "160000," + base.substr(0, 40) + ",fake-sub"});

    auto module = OpenRepositoryGitCommand::execute(qs(repository));
    ASSERT_TRUE(module.has_value());
    // The second one is written decomposed: "e" and a combining acute accent.
    const std::vector<Submodule> submodules{Submodule("vendor/lib", true),
                                            Submodule(QString("cafe") + QChar(0x301) + ".txt", true)};
    const auto files = readAmendChangedFiles(**module, submodules);
    ASSERT_TRUE(files.has_value()) << files.error().description().toStdString();

    const std::map<QString, RawChange> expected = rawChanges(repository);
    // Equal sizes and a lookup for each path do not rule out a duplicate by themselves. The
    // comparison of submoduleFlags at the end does, since a repeated path would leave that map one
    // entry short.
    ASSERT_EQ(files->size(), expected.size());
    std::map<QString, bool> submoduleFlags;
    for (const std::shared_ptr<const ChangedFile>& file : *files) {
        SCOPED_TRACE(file->path().toStdString());
        const auto found = expected.find(file->path());
        ASSERT_NE(found, expected.end());
        const RawChange& raw = found->second;
        EXPECT_EQ(file->indexStatus(), ChangedFile::parseStatus(raw.letter));
        // An amend is read from the index, so no entry has a state for the working tree.
        EXPECT_EQ(file->worktreeStatus(), ChangedFile::Status::none);
        EXPECT_EQ(file->changeType(),
                  ChangedFile::newChangeType(file->indexStatus(), ChangedFile::Status::none));
        EXPECT_TRUE(file->staged());
        // An entry without an old path becomes an empty string here, the same as in RawChange.
        EXPECT_EQ(file->oldPath().value_or(QString()), raw.oldPath);
        EXPECT_EQ(file->treeIsh(), raw.oldId);
        EXPECT_EQ(file->fileMode(), raw.oldMode);
        submoduleFlags[file->path()] = file->isSubmodule();
    }
    // These look at git's side alone. They make sure the repository really produced a rename, a
    // link and an addition, as the agreement above would also hold if it had not.
    EXPECT_EQ(expected.at("moved.txt").letter, "R");
    EXPECT_EQ(expected.at("link").oldMode, "120000");
    EXPECT_EQ(expected.at("gone.txt").oldMode, "100644");
    EXPECT_EQ(expected.at("new.txt").oldMode, "000000");
    // An added file has no old side, which git writes as mode 000000 and an id of forty zeros.
    EXPECT_EQ(expected.at("new.txt").oldId, QString(40, '0'));
    // The accented file is flagged although the list spells it decomposed, so the two spellings
    // count as one name. vendor/lib is flagged in spite of its plain mode, and fake-sub is not in
    // spite of its gitlink mode.
    EXPECT_EQ(submoduleFlags, (std::map<QString, bool>{{"caf\u00e9.txt", true},
                                                       {"fake-sub", false},
                                                       {"gone.txt", false},
                                                       {"head.txt", false},
                                                       {"link", false},
                                                       {"moved.txt", false},
                                                       {"new.txt", false},
                                                       {"vendor/lib", true}}));
}

TEST(AmendChangedFileTest, OneEntry) {
    char path[] = "file";
    const struct {
        uint8_t status;
        uint16_t oldMode;
        uint16_t newMode;
        ChangedFile::Status indexStatus;
        // The old side's: what unstaging puts back.
        const char* fileMode;
    } cases[] = {
        {'A', 0, 0100644, ChangedFile::Status::added, "000000"},
        {'D', 0100755, 0, ChangedFile::Status::deleted, "100755"},
        {'M', 0120000, 0120000, ChangedFile::Status::modified, "120000"},
        {'T', 0100644, 0120000, ChangedFile::Status::typeChanged, "100644"},
        {'M', 0160000, 0160000, ChangedFile::Status::modified, "160000"},
    };
    // The modes go in as octal numbers and must come out as six octal digits: 0100755 as "100755",
    // and 0 padded to "000000".
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.fileMode);
        const BtChangedFile record{entry.status, entry.oldMode, entry.newMode, BtOid{0xdeadbeef, 0, 0, 0, 1},
                                   path,         nullptr};
        const auto file = amendChangedFile(record, {});
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ((*file)->indexStatus(), entry.indexStatus);
        EXPECT_EQ((*file)->fileMode(), QString(entry.fileMode));
        // The five words of the id are written in order as eight hex digits each: deadbeef, three
        // times 00000000, then 00000001.
        EXPECT_EQ((*file)->treeIsh(), QString("deadbeef00000000000000000000000000000001"));
        EXPECT_EQ((*file)->oldPath(), std::nullopt);
        // A gitlink mode alone does not make a submodule.
        EXPECT_FALSE((*file)->isSubmodule());
    }
}

TEST(AmendChangedFileTest, ABrokenEntryIsNoChangedFile) {
    char path[] = "file";
    const BtChangedFile noPath{'M', 0100644, 0100644, BtOid{}, nullptr, nullptr};
    const BtChangedFile untracked{'?', 0, 0, BtOid{}, path, nullptr};
    // Each record is broken in one way: the first has a valid status but no path, the second a
    // path but a status that does not occur in such a diff.
    for (const BtChangedFile& record : {noPath, untracked}) {
        const auto file = amendChangedFile(record, {});
        ASSERT_FALSE(file.has_value());
        EXPECT_TRUE(file.error().is(ResultError::Kind::bug));
    }
}

} // namespace
