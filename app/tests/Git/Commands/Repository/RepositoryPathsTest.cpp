#include <sys/stat.h>

#include <filesystem>

#include "Git/Commands/Repository/RepositoryPaths.h"
#include "GitRunSupport.h"

namespace {

using RepositoryPathsTest = tarn::test::GitRunTest;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

TEST_F(RepositoryPathsTest, ShowTopLevelFromASubdirectory) {
    const QString repository = QString::fromStdString(init_repository());
    std::filesystem::create_directories(path("repo/sub/dir"));
    const GitResult<QString> top = showTopLevel(qpath("repo/sub/dir"));
    ASSERT_TRUE(top);
    EXPECT_EQ(*top, repository);
    const GitResult<QString> outside = showTopLevel(qpath(""));
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().kind(), ResultError::Kind::gitUnknownError);
}

TEST_F(RepositoryPathsTest, HooksDirectoryGitsAnswerRelativeToTheWorkingTreeOrAsItIs) {
    const std::string repository = init_repository();
    const GitModule module(qs(repository), qs(repository + "/.git"));
    EXPECT_EQ(hooksDirectory(module).value(), qs(repository + "/.git/hooks"));
    git(repository, {"config", "core.hooksPath", path("elsewhere")});
    EXPECT_EQ(hooksDirectory(module).value(), qs(path("elsewhere")));

    // A stand-in git for the answers git itself does not give.
    write_file("fake/git", "#!/bin/sh\ncat '" + path("answer") + "'\n");
    ::chmod(path("fake/git").c_str(), 0755);
    setGitInstance(defaults(), GitInstanceType::custom(qpath("fake/git")));
    const struct {
        const char* answer;
        std::optional<QString> directory;
    } cases[] = {
        {" relative/hooks \n", qs(repository) + "/relative/hooks"},
        {"/absolute/hooks\n", QString("/absolute/hooks")},
        {"~/hooks\n", QString("~/hooks")},
        {"\n", std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.answer);
        write_file("answer", entry.answer);
        const auto directory = hooksDirectory(module);
        if (entry.directory) {
            EXPECT_EQ(directory.value(), *entry.directory);
        } else {
            ASSERT_FALSE(directory.has_value());
            EXPECT_TRUE(directory.error().is(ResultError::Kind::notFound));
        }
    }

    write_file("fake/git", "#!/bin/sh\necho 'fatal: no' >&2\nexit 128\n");
    const auto failed = hooksDirectory(module);
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is(ResultError::Kind::gitUnknownError));
    EXPECT_EQ(failed.error().stdErr(), QString("fatal: no\n"));
}

} // namespace
