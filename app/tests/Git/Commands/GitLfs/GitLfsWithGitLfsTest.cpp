// What the LFS pieces make, checked against the real git-lfs: the pointer text byte for byte, the
// tracking patterns in ".gitattributes", and the set-up flag after "git lfs install", also where
// core.hooksPath sends git's hooks elsewhere.

#include <filesystem>

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"
#include "Git/Commands/GitLfs/GitLfsInitialization.h"
#include "Git/Commands/GitLfs/LfsInstallGitCommand.h"
#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"
#include "OperationTestSupport.h"

namespace {

namespace fs = std::filesystem;

class GitLfsWithGitLfsTest : public tarn::test::IndexOperationTest {};

TEST_F(GitLfsWithGitLfsTest, PointerTextIsWhatGitLfsWrites) {
    // (git-lfs makes no pointer of an empty file.)
    for (const std::string& content : {std::string("a"), std::string("image bytes \x01\x02\n", 15)}) {
        // The file must be on disk before the comparison, because git-lfs reads it there by its
        // name. The second content is made with an explicit length of 15: twelve characters of
        // text, two control bytes and a newline, all of which count in the pointer's size.
        write_file(inRepository("big.bin"), content);
        const QByteArray bytes = QByteArray::fromStdString(content);
        // A pointer is the lower-case hex SHA-256 of the content and its size in bytes, so "a"
        // gives size 1. Hashing here with Qt keeps the expectation free of what git-lfs computes.
        const LfsPointer pointer{
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
            int64_t(bytes.size())};
        EXPECT_EQ(lfsPointerText(pointer).toStdString(),
                  git(repository(), {"lfs", "pointer", "--file=big.bin"}));
    }
}

TEST_F(GitLfsWithGitLfsTest, TrackingWritesThePatternsIntoGitattributes) {
    commit_file(repository(), "a.txt", "a\n", "First");
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    ASSERT_TRUE(LfsTrackGitCommand::execute(*gitModule, {QStringLiteral("*.psd"), QStringLiteral("art/**")}));
    const std::string attributes = read_file(inRepository(".gitattributes"));
    // Each pattern must be a whole entry up to its newline. Searching for it instead of comparing
    // the file leaves room for other lines.
    EXPECT_NE(attributes.find("*.psd filter=lfs diff=lfs merge=lfs -text\n"), std::string::npos)
        << attributes;
    EXPECT_NE(attributes.find("art/** filter=lfs diff=lfs merge=lfs -text\n"), std::string::npos)
        << attributes;
}

TEST_F(GitLfsWithGitLfsTest, SetUpShowsAfterInstallWhereGitRunsHooks) {
    // A null hooksPath leaves git's default folder. The relative "custom-hooks" is taken from the
    // top of the repository, as the expected paths show.
    const struct {
        const char* hooksPath;
        const char* hookFile;
    } cases[] = {{nullptr, ".git/hooks/pre-push"}, {"custom-hooks", "custom-hooks/pre-push"}};
    for (const auto& item : cases) {
        const std::string repo = init_repository(item.hooksPath ? "hooked" : "plain");
        if (item.hooksPath)
            git(repo, {"config", "core.hooksPath", item.hooksPath});
        // Opened after core.hooksPath is set, so the module never sees the repository without it.
        const auto opened = open(item.hooksPath ? "hooked" : "plain");
        ASSERT_TRUE(opened);
        // Checked before the install, so that the true result further down can only come from it.
        EXPECT_FALSE(isGitLfsInitialized(*opened));
        // The path is known before the hook exists. Comparing as fs::path goes by path elements,
        // not by the raw text.
        EXPECT_EQ(fs::path(lfsPrePushHookPath(*opened).toStdString()), fs::path(repo) / item.hookFile);
        ASSERT_TRUE(LfsInstallGitCommand::execute(*opened));
        EXPECT_TRUE(fs::exists(fs::path(repo) / item.hookFile)) << item.hookFile;
        EXPECT_TRUE(isGitLfsInitialized(*opened)) << item.hookFile;
        if (item.hooksPath) {
            // With hooks sent elsewhere, a hook in the default folder would never run, so none may
            // be left there.
            EXPECT_FALSE(fs::exists(fs::path(repo) / ".git/hooks/pre-push"));
        }
    }
}

} // namespace
