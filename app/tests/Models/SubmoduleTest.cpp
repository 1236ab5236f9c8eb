/*
 * Checks how submodules are read from a .gitmodules file and held in a storage object. The
 * repository test has git add real submodules, opens the repository, reads the file it names and
 * compares the result with git's own listing. The two tests after it skip git and hand
 * readSubmodules a handwritten, absent or malformed file at the fixture's path. The last test
 * needs no repository and checks the storage's equality and path lookup.
 */
#include <set>

#include <QLocale>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitConfigFile.h"
#include "GitFixture.h"
#include "Models/Submodule.h"
#include "Models/SubmoduleStorage.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class SubmoduleTest : public tarn::test::GitFixture {
protected:
    // Paths are listed in the user's locale; the C locale of a test run has no collation rules.
    void SetUp() override {
        GitFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The default QLocale is shared by the whole process, so leaving US English set would change
    // the collation seen by tests that run later in the same program.
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        GitFixture::TearDown();
    }
};

TEST_F(SubmoduleTest, SubmodulesAgreeWithGitAndSortAsPathsAreListed) {
    const std::string library = init_repository("library");
    commit_file(library, "lib.txt", "lib\n", "library");
    const std::string main = init_repository("main");
    commit_file(main, "README", "readme\n", "first");
    // The paths are added out of their expected order, so the later comparison cannot pass on
    // insertion order alone.
    for (const char* where : {"libs/lib10", "Vendor/a", "libs/lib2"})
        git(main, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", library, where});
    git(main, {"commit", "--quiet", "-m", "submodules"});

    const auto module = OpenRepositoryGitCommand::execute(qs(main));
    ASSERT_TRUE(module.has_value());
    const auto submodules = readSubmodules((*module)->gitModulesUrl());
    ASSERT_TRUE(submodules.has_value()) << submodules.error().description().toStdString();

    std::vector<QString> paths;
    for (const Submodule& submodule : *submodules) {
        paths.push_back(submodule.path());
        EXPECT_TRUE(submodule.isActive());
    }
    // Digits compare by value, so lib2 precedes lib10, and letters compare without regard to case
    // first, so "libs" precedes "Vendor" although 'V' has the lower character code.
    EXPECT_EQ(paths, std::vector<QString>({"libs/lib2", "libs/lib10", "Vendor/a"}));

    // "git submodule status" prints a status character, the commit, the path and a description.
    std::set<QString> ours(paths.begin(), paths.end());
    std::set<QString> gits;
    // For " 1a2b libs/lib2 (heads/main)", mid(1) drops the status character and field 1 of the
    // rest is "libs/lib2". This works only while the test paths contain no spaces.
    for (const QString& line : qs(git(main, {"submodule", "status"})).split('\n', Qt::SkipEmptyParts))
        gits.insert(line.mid(1).section(' ', 1, 1));
    EXPECT_EQ(ours, gits);
}

TEST_F(SubmoduleTest, EntriesOfTheFile) {
    // Only "active = false" turns an entry off: "no" leaves it on, and a later "true" does not
    // undo it. The last path of a section wins, a section without a path gives no entry, and a
    // repeated section gives one entry for each path.
    write_file(".gitmodules",
               "[submodule \"off\"]\n\tpath = off\n\tactive = false\n"
               "[submodule \"on\"]\n\tpath = on\n\tactive = true\n"
               "[submodule \"no\"]\n\tpath = no\n\tactive = no\n"
               "[submodule \"stays-off\"]\n\tpath = stays-off\n\tactive = false\n\tactive = true\n"
               "[submodule \"moved\"]\n\tpath = old\n\tpath = new\n"
               "[submodule \"url-only\"]\n\turl = https://example.com/x.git\n"
               "[submodule \"twice\"]\n\tpath = twice-a\n"
               "[submodule \"twice\"]\n\tpath = twice-b\n"
               "[submodule]\n\tpath = nameless\n"
               "[Submodule \"caps\"]\n\tPath = caps\n\tActive = false\n"
               "[core]\n\tpath = not-a-submodule\n");
    const auto submodules = readSubmodules(qs(path(".gitmodules")));
    ASSERT_TRUE(submodules.has_value()) << submodules.error().description().toStdString();
    // A section's name is the submodule's name, kept where it differs from the path.
    const std::vector<Submodule> expected = {
        {"caps", false},
        {"nameless", true},
        {"new", true, "moved"},
        {"no", true},
        {"off", false},
        {"on", true},
        {"stays-off", false},
        {"twice-a", true, "twice"},
        {"twice-b", true, "twice"},
    };
    EXPECT_EQ(*submodules, expected);
    EXPECT_EQ((*submodules)[2].name(), "moved");
    EXPECT_EQ((*submodules)[3].name(), "no");
}

TEST_F(SubmoduleTest, NoFileIsNoSubmoduleAndABrokenFileIsTheReadersFailure) {
    // This read must come before write_file, while the fixture's folder still has no such file.
    const auto missing = readSubmodules(qs(path(".gitmodules")));
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->empty());

    // The section header lacks its closing bracket, so parsing fails instead of giving an empty
    // list.
    write_file(".gitmodules", "[submodule \"x\"\n\tpath = x\n");
    const auto broken = readSubmodules(qs(path(".gitmodules")));
    ASSERT_FALSE(broken.has_value());
    EXPECT_EQ(broken.error().kind(), ResultError::Kind::btError);
}

TEST(SubmoduleStorageTest, EqualWhenItemsAndUpdateTimeAre) {
    const std::vector<Submodule> items = {{"a", true}};
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000);
    // Both times are the same instant at different UTC offsets, which QDateTime compares as equal.
    EXPECT_EQ(SubmoduleStorage(items, time), SubmoduleStorage(items, time.toOffsetFromUtc(3600)));
    EXPECT_NE(SubmoduleStorage(items, time), SubmoduleStorage(items, std::nullopt));
    EXPECT_NE(SubmoduleStorage(items, time), SubmoduleStorage({{"a", false}}, time));
    EXPECT_TRUE(SubmoduleStorage::empty()->items().empty());
    EXPECT_FALSE(SubmoduleStorage::empty()->updateTime());
    EXPECT_TRUE(SubmoduleStorage(items, time).containsPath("a"));
    EXPECT_FALSE(SubmoduleStorage(items, time).containsPath("A"));
}

} // namespace
