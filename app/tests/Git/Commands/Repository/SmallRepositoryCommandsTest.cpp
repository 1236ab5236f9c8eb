// The small repository commands: LFS tracking, the tag message file, the README, the root commit date,
// the automatic-fetch setting, the patch check, fast-forwards and upstream tracking.

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include <QFile>
#include <QFileInfo>

#include "Commands/RepositoryControllerCommands/UpdateTrackingReference.h"
#include "Git/Commands/GitFlow/GitFlowBranchGitCommands.h"
#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"
#include "Git/Commands/Remotes/DisableAutomaticFetchGitCommand.h"
#include "Git/Commands/Repository/CheckPatchGitCommand.h"
#include "Git/Commands/Repository/FastForwardLocalBranchGitCommand.h"
#include "Git/Commands/Repository/FastForwardMergeGitCommand.h"
#include "Git/Commands/Repository/GetRootCommitDateGitCommand.h"
#include "Git/Commands/Repository/ReadmeLoader.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "RemoteTestSupport.h"

namespace {

using tarn::test::RemoteTest;
namespace fs = std::filesystem;

class SmallRepositoryCommandsTest : public RemoteTest {};

TEST_F(SmallRepositoryCommandsTest, LfsTrackAddsEachPatternAsOneArgument) {
    init_repository();
    commit_file("repo", "a.txt", "a\n", "First");
    ASSERT_TRUE(
        LfsTrackGitCommand::execute(*module("repo"), {QStringLiteral("*.psd"), QStringLiteral("my file.bin")})
            .has_value());
    for (const char* file : {"x.psd", "my file.bin"})
        EXPECT_EQ(git("repo", {"check-attr", "filter", "--", file}), std::string(file) + ": filter: lfs\n");
    EXPECT_EQ(git("repo", {"check-attr", "filter", "--", "my"}), "my: filter: unspecified\n");

    const GitResult<> option = LfsTrackGitCommand::execute(*module("repo"), {QStringLiteral("--help")});
    ASSERT_FALSE(option.has_value());
    EXPECT_EQ(option.error().kind(), ResultError::Kind::generic);
}

TEST_F(SmallRepositoryCommandsTest, TagMessageFilesArePrivateUniqueAndRemovedAfterwards) {
    QString firstPath;
    {
        const auto first = GitFlowTagMessageFile::create(QStringLiteral("first \u00fc\nsecond line"));
        const auto second = GitFlowTagMessageFile::create(QString());
        ASSERT_TRUE(first && second);
        firstPath = first->path();
        EXPECT_NE(first->path(), second->path());
        for (const QString& path : {first->path(), second->path()}) {
            EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("tarn-tagMessage-")))
                << path.toStdString();
            EXPECT_TRUE(isPrivateDirectory(QFileInfo(path).path()));
        }
        QFile file(first->path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("first \xc3\xbc\nsecond line"));
        EXPECT_EQ(QFileInfo(second->path()).size(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(firstPath));
}

TEST_F(SmallRepositoryCommandsTest, ReadmeIsRenderedWithRawHtmlEscapedAndCutWhenTooLong) {
    init_repository();
    const auto repo = module("repo");
    EXPECT_EQ(loadReadme(*repo).error().kind(), ResultError::Kind::notFound);
    write_file("repo/readme.md", "# lower case\n");
    EXPECT_EQ(loadReadme(*repo).error().kind(), ResultError::Kind::notFound);

    write_file("repo/README.md", "# Title\n\n<script>alert(1)</script>\n");
    const GitResult<QString> html = loadReadme(*repo);
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->contains(QStringLiteral("<h1>Title</h1>")));
    EXPECT_FALSE(html->contains(QStringLiteral("<script>")));
    EXPECT_TRUE(html->contains(QStringLiteral("&lt;script&gt;")));

    // The limit counts user-perceived characters: "e" with a combining accent is one.
    const std::string accented = "e\xcc\x81";
    std::string exact = "<b>";
    for (qsizetype i = 3; i < kReadmeCharacterLimit; ++i)
        exact += i % 2 ? accented : "a";
    write_file("repo/README.md", exact);
    const GitResult<QString> rendered = loadReadme(*repo);
    ASSERT_TRUE(rendered.has_value());
    EXPECT_TRUE(rendered->startsWith(QStringLiteral("<p>&lt;b&gt;")));

    write_file("repo/README.md", exact + "z");
    const GitResult<QString> cut = loadReadme(*repo);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(*cut, QStringLiteral("<pre>") + QString::fromStdString(exact).toHtmlEscaped() +
                        QStringLiteral("</pre>"));
}

// The README is read as the repository's own regular file, and never more of it than can be shown: a FIFO
// there neither blocks nor fails loudly, a huge file shows its beginning, and a link is followed only to a
// file of the working tree.
TEST_F(SmallRepositoryCommandsTest, ReadmeIsReadOnlyAsABoundedFileOfTheWorkingTree) {
    init_repository();
    const auto repo = module("repo");
    ASSERT_EQ(::mkfifo(path("repo/README.md").c_str(), 0600), 0);
    EXPECT_EQ(loadReadme(*repo).error().kind(), ResultError::Kind::notFound);
    std::filesystem::remove(path("repo/README.md"));

    // Eight gibibytes, nearly all of them a hole: only the beginning is read.
    write_file("repo/README.md", "# Big\n");
    std::filesystem::resize_file(path("repo/README.md"), std::uintmax_t(8) << 30);
    const GitResult<QString> huge = loadReadme(*repo);
    ASSERT_TRUE(huge.has_value());
    EXPECT_TRUE(huge->startsWith(QStringLiteral("<pre># Big\n")));
    EXPECT_LE(huge->size(), kReadmeCharacterLimit + 11);
    std::filesystem::remove(path("repo/README.md"));

    write_file("secret.md", "# Secret\n");
    write_file("repo/docs/README.md", "# Docs\n");
    const struct {
        const char* target;
        bool shown;
    } links[] = {{"docs/README.md", true}, {"../secret.md", false}};
    for (const auto& link : links) {
        std::filesystem::remove(path("repo/README.md"));
        std::filesystem::create_symlink(link.target, path("repo/README.md"));
        const GitResult<QString> html = loadReadme(*repo);
        EXPECT_EQ(html.has_value(), link.shown) << link.target;
        if (link.shown && html)
            EXPECT_TRUE(html->contains(QStringLiteral("<h1>Docs</h1>"))) << link.target;
    }
}

// The first commit of a history that merged an unrelated one is its oldest root, whichever root git lists
// first: here the root made later (and listed first) is dated 2009, the older one 2005.
TEST_F(SmallRepositoryCommandsTest, RootCommitDateIsTheOldestRoot) {
    init_repository();
    EXPECT_FALSE(GetRootCommitDateGitCommand::execute(*module("repo")).has_value());
    const auto commitAt = [this](const std::string& file, const std::string& date,
                                 const std::string& message) {
        write_file("repo/" + file, message + "\n");
        git("repo", {"add", "--", file});
        std::map<std::string, std::string> environment = git_environment();
        environment["GIT_AUTHOR_DATE"] = environment["GIT_COMMITTER_DATE"] = date;
        const tarn::test::ProcessOutput done =
            tarn::test::run_process({"git", "commit", "--quiet", "-m", message}, path("repo"), environment);
        EXPECT_EQ(done.exit_code, 0) << done.err;
    };
    commitAt("a.txt", "2005-04-07T22:13:13Z", "First root");
    git("repo", {"checkout", "--quiet", "--orphan", "other"});
    commitAt("b.txt", "2009-04-24T18:13:34Z", "Second root");
    git("repo", {"checkout", "--quiet", "main"});
    git("repo", {"merge", "--quiet", "--allow-unrelated-histories", "-m", "Join", "other"});
    ASSERT_EQ(git("repo", {"log", "--max-parents=0", "--format=%s", "HEAD"}), "Second root\nFirst root\n");
    // A file named like the revision must not turn it into a path.
    write_file("repo/HEAD", "not a revision\n");
    const std::optional<QDateTime> date = GetRootCommitDateGitCommand::execute(*module("repo"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->toSecsSinceEpoch(),
              QDateTime::fromString("2005-04-07T22:13:13Z", Qt::ISODate).toSecsSinceEpoch());
    EXPECT_EQ(date->timeSpec(), Qt::UTC);
}

TEST_F(SmallRepositoryCommandsTest, AutomaticFetchSettingAndPatchCheck) {
    makeRemote();
    const auto local = module("local");
    const Remote origin = remote(QStringLiteral("origin"));
    ASSERT_TRUE(DisableAutomaticFetchGitCommand::execute(*local, origin, true).has_value());
    EXPECT_EQ(git("local", {"config", "remote.origin.disableimplicitfetch"}), "true\n");
    ASSERT_TRUE(DisableAutomaticFetchGitCommand::execute(*local, origin, false).has_value());
    EXPECT_EQ(git("local", {"config", "remote.origin.disableimplicitfetch"}), "false\n");

    write_file("local/a.txt", "changed\n");
    const std::string patch = git("local", {"diff"});
    git("local", {"checkout", "--", "a.txt"});
    write_file("good.patch", patch);
    EXPECT_FALSE(CheckPatchGitCommand::execute(*local, qpath("good.patch")));
    EXPECT_TRUE(CheckPatchGitCommand::execute(*local, qpath("missing.patch")));
    EXPECT_FALSE(CheckPatchGitCommand::execute(*local, QByteArray::fromStdString(patch)));
    git("local", {"apply", qpath("good.patch").toStdString()});
    EXPECT_TRUE(CheckPatchGitCommand::execute(*local, QByteArray::fromStdString(patch)));
    EXPECT_EQ(read_file("local/a.txt"), "changed\n");
}

TEST_F(SmallRepositoryCommandsTest, FastForwardMergeReportsWhatMoved) {
    makeRemote();
    const std::string next = advanceRemote("b.txt", "b\n");
    git("local", {"fetch", "--quiet"});
    const auto upstream = remoteBranch(QStringLiteral("origin/main"));

    auto monitor = JobMonitor::create();
    ASSERT_TRUE(FastForwardMergeGitCommand::execute(*module("local"), *upstream, *monitor).has_value());
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("Fast-forwarded"));
    EXPECT_EQ(head("local"), next);
    monitor = JobMonitor::create();
    ASSERT_TRUE(FastForwardMergeGitCommand::execute(*module("local"), *upstream, *monitor).has_value());
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("Up to date"));

    advanceRemote("b.txt", "remote\n");
    git("local", {"fetch", "--quiet"});
    write_file("local/b.txt", "mine\n");
    const GitResult<> blocked = FastForwardMergeGitCommand::execute(*module("local"), *upstream, *monitor);
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().kind(), ResultError::Kind::mergeLocalChangesWouldBeOverwritten);
    EXPECT_EQ(read_file("local/b.txt"), "mine\n");
}

TEST_F(SmallRepositoryCommandsTest, FastForwardLocalBranchMovesOnlyForward) {
    makeRemote();
    const std::string base = head("local");
    git("local", {"branch", "dev", "--track", "origin/main"});
    git("local", {"branch", "held", "--track", "origin/main"});
    git("local", {"worktree", "add", "--quiet", path("held-tree"), "held"});
    const std::string next = advanceRemote("b.txt", "b\n");
    git("local", {"fetch", "--quiet"});
    const auto local = module("local");
    const QString upstream = QStringLiteral("refs/remotes/origin/main");
    auto monitor = JobMonitor::create();

    const GitResult<> noUpstream =
        FastForwardLocalBranchGitCommand::execute(*local, localBranch("dev", false), *monitor);
    ASSERT_FALSE(noUpstream.has_value());
    EXPECT_EQ(noUpstream.error().kind(), ResultError::Kind::bug);
    EXPECT_EQ(
        noUpstream.error().message(),
        QStringLiteral("Fast-forward can be used only for local branches with a remote tracking reference"));

    ASSERT_TRUE(
        FastForwardLocalBranchGitCommand::execute(*local, localBranch("dev", false, upstream), *monitor));
    EXPECT_EQ(head("local", "dev"), next);
    EXPECT_EQ(head("local"), base);
    ASSERT_TRUE(
        FastForwardLocalBranchGitCommand::execute(*local, localBranch("main", true, upstream), *monitor));
    EXPECT_EQ(head("local"), next);

    const GitResult<> elsewhere =
        FastForwardLocalBranchGitCommand::execute(*local, localBranch("held", false, upstream), *monitor);
    ASSERT_FALSE(elsewhere.has_value());
    EXPECT_TRUE(elsewhere.error().message().contains(qpath("held-tree")));
    EXPECT_EQ(head("local", "held"), base);

    git("local", {"checkout", "--quiet", "dev"});
    git("local", {"reset", "--quiet", "--hard", base});
    commit_file("local", "d.txt", "d\n", "Only on dev");
    const std::string diverged = head("local");
    git("local", {"checkout", "--quiet", "main"});
    const GitResult<> sideways =
        FastForwardLocalBranchGitCommand::execute(*local, localBranch("dev", false, upstream), *monitor);
    ASSERT_FALSE(sideways.has_value());
    EXPECT_EQ(sideways.error().kind(), ResultError::Kind::generic);
    EXPECT_EQ(head("local", "dev"), diverged);
}

class RecordingController : public UpdateTrackingReference::Controller {
public:
    std::shared_ptr<const GitModule> module;
    std::vector<ResultError> errors;
    int refreshes = 0;

    std::shared_ptr<const GitModule> gitModule() const override { return module; }
    void showErrorSheet(const ResultError& error) override { errors.push_back(error); }
    void refreshAll() override { ++refreshes; }
};

TEST_F(SmallRepositoryCommandsTest, UpdateTrackingReferenceSetsAndRemovesTheUpstream) {
    makeRemote();
    git("local", {"branch", "--quiet", "--no-track", "dev"});
    RecordingController controller;
    UpdateTrackingReference::shared().execute(controller, localBranch("dev", false), nullptr);
    EXPECT_EQ(controller.refreshes, 0);

    controller.module = module("local");
    const auto upstream = remoteBranch(QStringLiteral("origin/main"));
    UpdateTrackingReference::shared().execute(controller, localBranch("dev", false), upstream.get());
    EXPECT_EQ(git("local", {"config", "branch.dev.merge"}), "refs/heads/main\n");
    UpdateTrackingReference::shared().execute(controller, localBranch("dev", false), nullptr);
    EXPECT_EQ(git_result("local", {"config", "branch.dev.merge"}).exit_code, 1);
    EXPECT_TRUE(controller.errors.empty());
    EXPECT_EQ(controller.refreshes, 2);

    UpdateTrackingReference::shared().execute(controller, localBranch("dev", false), nullptr);
    ASSERT_EQ(controller.errors.size(), 1u);
    EXPECT_EQ(controller.errors[0].kind(), ResultError::Kind::gitUnknownError);
    EXPECT_EQ(controller.refreshes, 3);
}

} // namespace
