// Every command that hands a name to git (a path, a branch or tag, a remote, a URL, a message), run on
// real repositories with names that git could read as options ("-n.txt", "--output=x", a branch "-x" made
// by plumbing, a remote "-r"), with a space or a line feed where git allows one, and paths whose bytes are
// not UTF-8 (two that differ only in those bytes). Each row runs one
// command on one name and checks with git itself that the command reached that name, or that it refused
// the name with an error that quotes it. After every run no file may have appeared that an option such as
// "--output=x" or "--upload-pack=touch pwned" would have written. A new command that takes such a name gets
// a row here.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fmt/format.h>

#include "Commands/ErrorWindowCommands.h"
#include "Commands/RepositoryControllerCommands/UpdateTrackingReference.h"
#include "Controllers/Shared/TabCommands.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Blob/GetBlameGitCommand.h"
#include "Git/Commands/Blob/SaveBlobGitCommand.h"
#include "Git/Commands/Branches/CreateBranchGitCommand.h"
#include "Git/Commands/Branches/TrackRemoteBranchGitCommand.h"
#include "Git/Commands/Config/GlobalGitConfig.h"
#include "Git/Commands/GitLfs/LfsLockGitCommand.h"
#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"
#include "Git/Commands/Ignore/IgnorePathsGitCommand.h"
#include "Git/Commands/Ignore/UntrackFilesGitCommand.h"
#include "Git/Commands/Log/CommitMessages.h"
#include "Git/Commands/Log/GetFileHistoryGitCommand.h"
#include "Git/Commands/Log/GetFileLastRevisionGitCommand.h"
#include "Git/Commands/Log/RevisionSearchGitCommand.h"
#include "Git/Commands/Merge/CheckoutUnmergedFileGitCommand.h"
#include "Git/Commands/Merge/GetMergeConflictDiffGitCommand.h"
#include "Git/Commands/Merge/MergeTestGitCommand.h"
#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"
#include "Git/Commands/Operations/RemoteOperations.h"
#include "Git/Commands/Operations/WorktreeOperations.h"
#include "Git/Commands/Patch/ApplyPatchGitCommand.h"
#include "Git/Commands/Rebase/RebaseInteractiveGitCommand.h"
#include "Git/Commands/Rebase/RebaseTestGitCommand.h"
#include "Git/Commands/Remotes/DeleteRemoteBranchGitCommand.h"
#include "Git/Commands/Remotes/DeleteRemoteBranchesGitCommand.h"
#include "Git/Commands/Remotes/DeleteTagsGitCommand.h"
#include "Git/Commands/Remotes/DisableAutomaticFetchGitCommand.h"
#include "Git/Commands/Remotes/FastForwardPullGitCommand.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/ForcePushGitCommand.h"
#include "Git/Commands/Remotes/GetRemoteHeadGitCommand.h"
#include "Git/Commands/Remotes/PullGitCommand.h"
#include "Git/Commands/Remotes/PushBranchRenameGitCommand.h"
#include "Git/Commands/Remotes/PushBranchesGitCommand.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "Git/Commands/Remotes/PushRefspecGitCommand.h"
#include "Git/Commands/Remotes/PushTagsGitCommand.h"
#include "Git/Commands/Repository/CheckPatchGitCommand.h"
#include "Git/Commands/Repository/CheckoutGitCommand.h"
#include "Git/Commands/Repository/CloneGitCommand.h"
#include "Git/Commands/Repository/CommitGitCommand.h"
#include "Git/Commands/Repository/FastForwardLocalBranchGitCommand.h"
#include "Git/Commands/Repository/FastForwardMergeGitCommand.h"
#include "Git/Commands/Repository/GetAnnotatedTagDetailsGitCommand.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Git/Commands/Stashes/RenameStashGitCommand.h"
#include "Git/Commands/Stashes/SaveSnapshotGitCommand.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "Git/Commands/Stashes/StashFilesGitCommand.h"
#include "Git/Commands/Submodules/DiscardSubmoduleChangesGitCommand.h"
#include "Git/Commands/Submodules/GetUnpushedSubmodulesGitCommand.h"
#include "Git/Commands/Submodules/RemoveSubmoduleGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/Commands/WorkingDirectory/DiscardFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/ResetFilesAtRevisionGitCommand.h"
#include "Git/Commands/WorkingDirectory/RestoreFileGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnstageFilesForAmendGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnstageFilesGitCommand.h"
#include "Git/Commands/Worktrees/RemoveWorktreeGitCommand.h"
#include "Jobs/JobMonitor.h"
#include "Models/DiffContent.h"
#include "Models/Reference.h"
#include "Models/Remote.h"
#include "Models/StepsResult.h"
#include "OperationTestSupport.h"
#include "TestPaths.h"
#include "Utils/FileNameBytes.h"

namespace {

// A name as the application holds it: decoded from its bytes as a file name, which is plain UTF-8 for
// every name but the ones that are not UTF-8.
QString qs(const std::string& text) {
    // The size is passed along with the pointer, so the view covers the whole string and does not
    // depend on a terminating zero. The tests write their names as byte strings and pass them
    // through here just before handing them to a command, so both sides of a comparison are in the
    // same decoded form.
    return FileNameBytes::decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

// The bytes of a name the application gives, to find its file.
std::string onDisk(const QString& name) {
    // The way back from qs, needed for paths that a command returns, such as the file written by
    // SaveBlob. QString::toStdString on its own would give UTF-8, in which the byte 0xFF cannot
    // occur, so the file "bad\xff\xfename.txt" would not be found under that text.
    return FileNameBytes::encode(name).toStdString();
}
using Status = ChangedFile::Status;
using Files = std::vector<std::shared_ptr<const ChangedFile>>;

// Paths: names git could read as options, a space, a line feed, and bytes that are not UTF-8.
const std::vector<std::string> kPaths{"-n.txt",   "--output=x",          "a b.txt",
                                      "a\nb.txt", "bad\xff\xfename.txt", "bad\xfe\xffname.txt"};
// Branches and tags: git refuses spaces and line feeds in reference names, but plumbing makes these.
const std::vector<std::string> kReferences{"-x", "--output=x"};
// Remotes: "--upload-pack=..." taken as an option would run the command on a fetch from a local remote.
const std::vector<std::string> kRemotes{"-r", "--upload-pack=touch pwned"};
// Remote locations: the option-like ones as they are, the others as folders of the test.
const std::vector<std::string> kUrls{"-u", "--upload-pack=touch pwned", "re mote.git", "re\nmote.git"};
// Folders made by the command or named to it.
const std::vector<std::string> kFolders{"-d", "--output=x", "a b", "a\nb"};
// Messages typed by the user.
const std::vector<std::string> kMessages{"-m", "--output=x", "a\nb"};
// Submodule folders: git itself refuses paths that begin with "-" in a submodule's entry, so for those
// only git's own refusal, quoting the path, shows that the path reached it.
const std::vector<std::string> kSubmodules{"-sub", "a b"};
// Ignore and tracking patterns (one line each).
const std::vector<std::string> kPatterns{"-n.txt", "--output=x", "a b.txt"};

// Makes a name fit for one line of a failure trace. A line feed becomes a backslash and an "n",
// and each byte from 0x80 up becomes a hexadecimal escape, so the two names that differ only in
// the order of 0xFF and 0xFE print as "bad\xff\xfename.txt" and "bad\xfe\xffname.txt" and can be
// told apart.
std::string printable(const std::string& name) {
    std::string text;
    for (const char c : name) {
        // char may be signed, in which case 0xFF reads as -1 and would fail a comparison with
        // 0x80. Both the test and the formatting below therefore go through unsigned char, which
        // also makes the output two digits.
        if (c == '\n')
            text += "\\n";
        else if (static_cast<unsigned char>(c) >= 0x80)
            text += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            text += c;
    }
    return text;
}

// Rows use this to choose the expected outcome: where git or the command has to turn down a
// leading "-", such names must give a quoted error and the rest must succeed. The emptiness test
// comes first because front() on an empty string is undefined.
bool optionLike(const std::string& name) {
    return !name.empty() && name.front() == '-';
}

// Row and the fixture need each other: Row::run takes the fixture by reference, and the fixture
// inherits from an interface parameterised by Row. Row gets by with this declaration, since a
// reference in a function signature does not need the complete class.
class HostileNamesTest;

// One command and the names to try on it. The test body calls run once for each entry of names, so
// run has to prepare its own repository and must not count on anything an earlier name left
// behind.
struct Row {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and consist
    // of ASCII letters, digits and underscores.
    const char* command;
    // Points to one of the lists above and does not own it. Those lists live for the whole
    // program, so the pointer stays valid however often GoogleTest copies a Row.
    const std::vector<std::string>* names;
    // Holds the preparation, the command and the checks. It returns nothing, which is what lets a
    // row use the ASSERT macros: they leave the function with a plain return.
    std::function<void(HostileNamesTest&, const std::string&)> run;
};

// GoogleTest finds this by argument-dependent lookup when it prints a test parameter. Without it
// the framework would dump the raw bytes of the struct, pointers included.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.command;
}

// GoogleTest builds a new fixture for each row, but all names of that row run on the same object.
// They share its folder, the global git configuration, the job monitor and the counter, which is
// why each helper that makes a repository takes a new number. The parameter interface is mixed in
// separately because the base is already a test fixture.
class HostileNamesTest : public tarn::test::OperationTest, public ::testing::WithParamInterface<Row> {
public:
    // A static member, so that the lambdas in the table have access to the protected helpers
    // below. It is public because the instantiation at the end calls it from outside the class,
    // and it is defined later because it uses the free functions that follow the class.
    static const std::vector<Row>& rows();

protected:
    void SetUp() override {
        // The base goes first: the git calls after it already use root(), which belongs to the
        // base.
        OperationTest::SetUp();
        // The commands' own runs (a merge, a stash) need an identity.
        git(root(), {"config", "--global", "user.name", "Ada Author"});
        // git asks for a name and an address before it writes a commit, so both are set. SetUp
        // writes them again before each row, so the row that changes the global user name does not
        // need to restore it.
        git(root(), {"config", "--global", "user.email", "ada@example.com"});
        // By default git refuses local paths as the source when it clones a submodule on its own
        // account. The submodule rows clone from folders of the test, so this permission is needed
        // for them to get that far. It goes into the global configuration because the setting has
        // to reach the git processes that the commands start.
        git(root(), {"config", "--global", "protocol.file.allow", "always"});
    }

    // A new repository with one commit, for one name.
    std::string repository() {
        // The counter rises before it is used and is shared with fresh, served and submodule, so
        // no two folders of a test collide. In a row that also calls served, the first name gets
        // repo1 and served2.git, the second repo3 and served4.git.
        const std::string repo = init_repository("repo" + std::to_string(++repositories_));
        // Gives rows a HEAD to branch from and one tracked file that is not the hostile name.
        // Several rows compare the complete list of tracked files with "base.txt", so another file
        // committed here would break them.
        commit_file(repo, "base.txt", "base\n", "base");
        return repo;
    }

    // A path in the test's folder that no row used before.
    std::string fresh(const std::string& prefix) { return path(prefix + std::to_string(++repositories_)); }

    // Opens the repository through the application's own command, so that rows hand the commands
    // the same kind of object as the application does. Most rows dereference the result at once,
    // so the folder must be a repository that can be opened.
    std::shared_ptr<const GitModule> module(const std::string& repo) {
        auto opened = OpenRepositoryGitCommand::execute(qs(repo));
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. The
        // text after << is evaluated only if the check fails, so error() is not called on a
        // successful result; the same holds for the similar checks in the rows.
        EXPECT_TRUE(opened.has_value()) << opened.error().description().toStdString();
        return opened ? *opened : nullptr;
    }

    // Resolves a revision to its id, or to an empty string if it does not exist, and rows compare
    // with "" to show that a reference is gone. Callers pass forms that do not begin with the
    // hostile name, such as "refs/heads/-x" or ":-n.txt" for the path's entry in the index, so
    // rev-parse cannot take the name for an option.
    std::string rev(const std::string& repo, const std::string& revision) {
        // --verify with -q makes an unknown revision a silent non-zero exit, and git_result hands
        // that exit code over so that it can be turned into an empty string.
        const tarn::test::ProcessOutput out = git_result(repo, {"rev-parse", "--verify", "-q", revision});
        return out.exit_code == 0 ? trimmed(out.out) : std::string();
    }

    // A bare copy of repo named by the next number, set as repo's remote "origin" and fetched.
    std::string served(const std::string& repo) {
        // The copy is taken as repo stands now. References that a row creates in repo afterwards
        // are not in it, so finding them there later shows that a push carried them over.
        const std::string bare = path("served" + std::to_string(++repositories_) + ".git");
        git(root(), {"clone", "--quiet", "--bare", repo, bare});
        git(repo, {"remote", "add", "origin", bare});
        // Creates refs/remotes/origin/main in repo. A branch that a row adds to the bare copy
        // later needs a fetch of its own before repo knows it.
        git(repo, {"fetch", "--quiet", "origin"});
        return bare;
    }

    // A remote of that name, by plumbing ("git remote add" refuses it). It has no fetch refspec, which a
    // name with a space would make invalid, so that a fetch that took the name for an option would still
    // run: from "origin", with whatever upload program the name gave.
    Remote hostileRemote(const std::string& repo, const std::string& name, const std::string& url) {
        // A git configuration key keeps everything between its first and last dot as the
        // subsection, so "remote.--upload-pack=touch pwned.url" is a valid key in spite of the
        // dashes and the space. The argument begins with "remote.", so git does not read it as an
        // option. Rows call served first, because the "origin" that the comment above speaks of
        // has to exist.
        git(repo, {"config", "remote." + name + ".url", url});
        return Remote(qs(name), RepositoryUrl(qs(url)));
    }

    std::string staged(const std::string& repo) {
        // With -z git writes names as raw bytes, each ended by a zero byte. Without it a name with
        // a line feed or a byte above 0x7F would come out quoted and escaped, and the comparison
        // with the plain name would fail.
        return git(repo, {"diff", "--cached", "--name-only", "-z"});
    }

    // Uses -z for the same reason as staged. In a repository where only the first commit's file is
    // tracked the result is "base.txt" and one zero byte.
    std::string tracked(const std::string& repo) { return git(repo, {"ls-files", "-z"}); }

    // One conflicted path: base, then "theirs" on a branch and "ours" on main, merged.
    void conflict(const std::string& repo, const std::string& name) {
        // The common ancestor has to hold the file too, so that the index gets all three versions
        // of the path: the base, ours and theirs. The order matters: "theirs" branches off before
        // main changes the same line, otherwise the merge would be a fast-forward. On return main
        // is checked out and the merge is still open.
        commit_file(repo, name, "base\n", "base " + name);
        git(repo, {"checkout", "-q", "-b", "theirs"});
        commit_file(repo, name, "theirs\n", "theirs");
        git(repo, {"checkout", "-q", "main"});
        commit_file(repo, name, "ours\n", "ours");
        // The merge has to fail, since a clean merge would leave the row without a conflict to
        // work on. git_result is used because the exit code is what counts here.
        EXPECT_NE(git_result(repo, {"merge", "-q", "theirs"}).exit_code, 0);
    }

    // A submodule at name, recorded with plumbing ("git submodule add" refuses names like options).
    void submodule(const std::string& repo, const std::string& name) {
        // Builds what "git submodule add" would leave for a plain name: a clone in the folder, an
        // entry in .gitmodules and a commit id in the index. It does not run "git submodule init",
        // so the repository's own configuration does not know the submodule yet, and the
        // SubmoduleInitialised row depends on that.
        const std::string source = init_repository("sub" + std::to_string(++repositories_));
        commit_file(source, "lib.txt", "lib\n", "lib");
        // "--" ends the options, and the target starts with the repository's path, so "-sub" is
        // just its last component. The clone has the source's HEAD checked out, which is the
        // commit recorded below.
        git(repo, {"clone", "--quiet", "--", source, repo + "/" + name});
        git(repo, {"config", "-f", ".gitmodules", "submodule." + name + ".path", name});
        git(repo, {"config", "-f", ".gitmodules", "submodule." + name + ".url", source});
        // Mode 160000 marks an index entry that holds the commit of a submodule instead of file
        // content. Mode, id and path travel as a single argument separated by commas, so the path
        // does not stand at the start of an argument even if it begins with a dash.
        git(repo, {"update-index", "--add", "--cacheinfo", "160000," + rev(source, "HEAD") + "," + name});
        git(repo, {"add", ".gitmodules"});
        // Records .gitmodules and the submodule's commit together, so the repository starts
        // without staged changes and HEAD names the submodule.
        git(repo, {"commit", "-q", "-m", "submodule"});
    }

    // A failure whose text quotes the name: the command refused it, or git named it as a path.
    template <typename T> static void expectQuoted(const GitResult<T>& result, const std::string& name) {
        // Leaves this helper if the command unexpectedly succeeded, because error() below needs a
        // failed result. The return ends the helper alone; the row that called it goes on with its
        // next check.
        ASSERT_FALSE(result.has_value());
        const ResultError& error = result.error();
        // Joins the four texts an error carries, since the name may be quoted in the description,
        // in the message or in what git itself printed.
        const QString text = error.description() + error.message() + error.stdErr() + error.fullOutput();
        // Looks for the name between apostrophes. The bare text "-x" could also turn up inside an
        // unrelated option or path, whereas "'-x'" shows that the name arrived whole and was taken
        // as a name. qs brings it into the decoded form that the error texts use.
        EXPECT_TRUE(text.contains(qs("'" + name + "'"))) << text.toStdString();
    }

    // Uses EXPECT, so a failure is recorded with the command's description and the row still goes
    // on to its checks with git, which show what state the command left behind.
    template <typename T> static void expectSucceeded(const GitResult<T>& result) {
        EXPECT_TRUE(result.has_value()) << result.error().description().toStdString();
    }
    // Lets rows check operations made of several steps in the same way as single commands. What
    // counts is the overall result inside.
    static void expectSucceeded(const StepsResult& steps) { expectSucceeded(steps.result); }

    // No file that an option taken from a name would have written ("--output=x", "touch pwned").
    void expectNoStrayFiles() {
        // Both the constructor and increment get an error code, so a folder that cannot be read
        // does not throw; the iterator then becomes the end iterator and the walk stops there.
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root(), error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // Compares the last path component alone and in full. The test's own file "--output=x"
            // and a loose reference "-x" inside .git are therefore not reported. In return, no row
            // may itself create a file or folder called "x" or "pwned" below the root.
            const std::string file = it->path().filename().string();
            EXPECT_TRUE(file != "x" && file != "pwned") << it->path();
        }
    }

    // Shared by all names of a row. Commands take it by reference, so it has to stay alive until
    // each of them has returned, which the fixture guarantees.
    std::shared_ptr<JobMonitor> monitor_ = JobMonitor::create();

private:
    // Number of the last folder made. Helpers raise it before use, so the first folder ends in 1.
    int repositories_ = 0;
};

// Builds the entry that the application would have in its file list. The index status comes before
// the working tree status: a staged change is (modified, none), an edit that is not staged (none,
// modified), and a new file carries untracked in both.
std::shared_ptr<const ChangedFile> changed(const std::string& path, Status index, Status worktree) {
    return std::make_shared<const ChangedFile>(std::nullopt, qs(path), index, worktree, false);
}

// Carries both the full reference and the short name, so a command can use whichever form it
// needs; with "-x" these are "refs/heads/-x" and "-x". The first argument is 0 here, while
// RebaseTrialRun builds its own branch in order to pass a handle from its commit store. The
// upstream, where given, is a full reference such as "refs/heads/main".
LocalBranch localBranch(const std::string& name, bool active, std::optional<QString> upstream = {}) {
    return LocalBranch(0, qs("refs/heads/" + name), qs(name), QDateTime(), active, std::move(upstream));
}

// Returned as a shared pointer to const, which is the form the tag commands take in their lists.
// As with branches, the full reference and the short name are both filled in.
std::shared_ptr<const Tag> tag(const std::string& name) {
    return std::make_shared<Tag>(0, qs("refs/tags/" + name), qs(name), QDateTime());
}

// Gives UpdateTrackingReference what it expects from its caller without any window. Errors are
// collected instead of shown, so the row can check at the end that none was reported, and a
// refresh does nothing because the row reads the outcome from git.
class TrackingController : public UpdateTrackingReference::Controller {
public:
    explicit TrackingController(std::shared_ptr<const GitModule> gitModule)
        : gitModule_(std::move(gitModule)) {}
    std::shared_ptr<const GitModule> gitModule() const override { return gitModule_; }
    void showErrorSheet(const ResultError& error) override { errors.push_back(error.description()); }
    void refreshAll() override {}
    QStringList errors;

private:
    // Shares ownership, since the row passes the opened module as a temporary and the controller
    // has to keep it alive across both calls.
    std::shared_ptr<const GitModule> gitModule_;
};

// A row prepares a state with plain git, runs one command, and then asks git or the file system
// what happened. The table is a local static, built on the first call and then reused. It stores
// just the addresses of the name lists; their contents are read when a test runs. Where git needs
// a path in a row's own preparation, the path follows "--" or is joined to a longer text, so that
// the preparation itself does not trip over the name.
const std::vector<Row>& HostileNamesTest::rows() {
    using T = HostileNamesTest;
    static const std::vector<Row> table{
        // Paths of the working tree, the index and commits.
        {"StageFiles", &kPaths,
         [](T& t, const std::string& name) {
             // base.txt is committed and unchanged, so the new file is the one thing that can
             // become staged.
             const std::string repo = t.repository();
             t.write_file(repo + "/" + name, "new\n");
             expectSucceeded(StageFilesGitCommand::execute(
                 *t.module(repo), {changed(name, Status::untracked, Status::untracked)}, *t.monitor_));
             // Exactly one record is expected. For the name with a line feed that is eight bytes,
             // seven of the name and the closing zero, and not two entries "a" and "b.txt".
             EXPECT_EQ(t.staged(repo), name + '\0');
         }},
        {"UnstageFiles", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "add");
             t.write_file(repo + "/" + name, "two\n");
             // Puts "two" into the index, so that there is a staged change to take back. HEAD
             // still holds "one".
             t.git(repo, {"add", "--", name});
             expectSucceeded(UnstageFilesGitCommand::execute(
                 *t.module(repo), {changed(name, Status::modified, Status::none)}, *t.monitor_));
             // Nothing may differ from HEAD in the index any more, while the next line wants the
             // edit to survive in the working tree. A command that restored the file as well would
             // pass here and fail there.
             EXPECT_EQ(t.staged(repo), "");
             EXPECT_EQ(t.read_file(repo + "/" + name), "two\n");
         }},
        {"UnstageFilesForAmend", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // Unstaging for an amend goes back to the parent of HEAD, not to HEAD. With commits
             // "one" and "two", the index has to end up with the content of "one".
             const std::string parent = t.commit_file(repo, name, "one\n", "one");
             t.commit_file(repo, name, "two\n", "two");
             const std::string before = t.rev(repo, parent + ":" + name);
             // The entry carries the blob id and the file mode of the earlier version. That id
             // comes from the parent commit and is the one that the index must show afterwards.
             const auto file = std::make_shared<const ChangedFile>(
                 std::nullopt, qs(name), Status::modified, Status::none, false, qs(before), qs("100644"));
             expectSucceeded(UnstageFilesForAmendGitCommand::execute(*t.module(repo), {file}, *t.monitor_));
             EXPECT_EQ(t.rev(repo, ":" + name), before);
         }},
        {"DiscardFiles", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "add");
             t.write_file(repo + "/" + name, "two\n");
             // The file is changed in the working tree only, so discarding has to bring back the
             // committed "one".
             expectSucceeded(DiscardFilesGitCommand::execute(
                 *t.module(repo), {changed(name, Status::none, Status::modified)}, *t.monitor_));
             EXPECT_EQ(t.read_file(repo + "/" + name), "one\n");
         }},
        {"UntrackFiles", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "add");
             expectSucceeded(UntrackFilesGitCommand::execute(*t.module(repo), {qs(name)}));
             // The path leaves the index and nothing else does; the line after it makes sure that
             // the file itself stays on disk with its content.
             EXPECT_EQ(t.tracked(repo), std::string("base.txt") + '\0');
             EXPECT_EQ(t.read_file(repo + "/" + name), "one\n");
         }},
        {"ResetFilesAtRevision", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string first = t.commit_file(repo, name, "one\n", "one");
             t.commit_file(repo, name, "two\n", "two");
             // HEAD holds "two" and the first commit "one". The revision is passed by id, so the
             // path is the hostile part here; ResetFilesToRevisionNamedLikeAnOption covers the
             // opposite case.
             expectSucceeded(ResetFilesAtRevisionGitCommand::execute(
                 *t.module(repo), {changed(name, Status::none, Status::modified)}, qs(first),
                 *JobMonitor::standalone()));
             EXPECT_EQ(t.read_file(repo + "/" + name), "one\n");
             // The index must follow as well as the working tree. Comparing blob ids shows that
             // the entry has the content of the first commit.
             EXPECT_EQ(t.rev(repo, ":" + name), t.rev(repo, first + ":" + name));
         }},
        {"SearchHistory", &kPatterns,
         [](T& t, const std::string& name) {
             // One commit carries the name as its text, its path, its message and its author, so
             // each kind of search below has exactly one commit to find. The list of patterns is
             // used, as it has neither line feeds nor bytes outside UTF-8.
             const std::string repo = t.repository();
             t.write_file(repo + "/" + name, "text " + name + "\n");
             t.git(repo, {"add", "--", name});
             // -m takes the argument after it as its value even if that begins with a dash, and
             // the author is attached to its option with "=". The name therefore reaches the
             // commit unchanged.
             t.git(repo, {"commit", "-q", "-m", name, "--author=" + name + " <a@example.com>"});
             const std::string id = t.rev(repo, "HEAD");
             const auto gitModule = t.module(repo);
             const CommitStore store(*gitModule);
             // All four kinds run against the same commit. The list of matches is created anew for
             // each, so a match from one search cannot hide a failure of the next.
             for (const RevisionSearchType type :
                  {RevisionSearchType::message, RevisionSearchType::author, RevisionSearchType::diffContent,
                   RevisionSearchType::diffPath}) {
                 // Adds the number of the search kind to a failure, which the name alone would not
                 // reveal.
                 SCOPED_TRACE(static_cast<int>(type));
                 QStringList found;
                 const GitResult<> searched = RevisionSearchGitCommand::execute(
                     *gitModule, {}, RevisionSearchQuery{type, RevisionSearchScope::repository, qs(name)},
                     [&](const auto& match) { found.push_back(match->revision()->sha().hexString()); }, store,
                     *t.monitor_);
                 expectSucceeded(searched);
                 // Exactly one match is allowed. If the name were dropped and the search listed
                 // the whole history, the first commit would appear as well and the lists would
                 // differ.
                 EXPECT_EQ(found, QStringList{qs(id)});
             }
         }},
        {"RestoreFileAtCommit", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string id = t.commit_file(repo, name, "one\n", "one");
             t.commit_file(repo, name, "two\n", "two");
             // Asks for the older of two versions. The row does not create the target folder, so
             // the command has to; the folder contains the commit id, which keeps the names of
             // this row apart.
             const GitResult<QString> written = RestoreFileGitCommand::execute(
                 *t.module(repo), qs(id), qs(name), t.qpath("restored-" + id), *t.monitor_);
             ASSERT_TRUE(written) << written.error().description().toStdString();
             // The whole returned path is compared, so the file must keep its name in the target
             // folder. The next line then opens it through onDisk, as the path is in decoded form.
             EXPECT_EQ(*written, qs(t.path("restored-" + id + "/" + name)));
             EXPECT_EQ(t.read_file(onDisk(*written)), "one\n");
         }},
        {"RestoreStagedFile", &kPaths,
         [](T& t, const std::string& name) {
             // HEAD, index and working tree get three different contents, so the text that is read
             // back tells which of them the command took. This overload has no commit argument and
             // must give the staged one.
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "one");
             t.write_file(repo + "/" + name, "staged\n");
             t.git(repo, {"add", "--", name});
             t.write_file(repo + "/" + name, "worktree\n");
             const GitResult<QString> written = RestoreFileGitCommand::execute(
                 *t.module(repo), qs(name), qs(repo + "-restored"), *t.monitor_);
             ASSERT_TRUE(written) << written.error().description().toStdString();
             EXPECT_EQ(t.read_file(onDisk(*written)), "staged\n");
         }},
        {"SaveBlob", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string id = t.commit_file(repo, name, "one\n", "one");
             // Unlike in the restore rows, the target folder is made beforehand.
             std::filesystem::create_directories(repo + "-saved");
             const std::optional<QString> saved =
                 SaveBlobGitCommand::execute(*t.module(repo), qs(id), qs(name), qs(repo + "-saved"));
             ASSERT_TRUE(saved);
             EXPECT_EQ(t.read_file(onDisk(*saved)), "one\n");
         }},
        {"Blame", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // Both lines come from the same commit, so blame has to join them into one chunk of
             // two lines. Two chunks or another commit would mean that the wrong file or history
             // was read.
             const std::string id = t.commit_file(repo, name, "one\ntwo\n", "one");
             const auto gitModule = t.module(repo);
             const CommitStore store(*gitModule);
             const auto chunks =
                 GetBlameGitCommand(QStringLiteral("<>")).execute(*gitModule, qs(name), qs("HEAD"), store);
             ASSERT_TRUE(chunks) << chunks.error().description().toStdString();
             // ASSERT, since front() on an empty list would be undefined.
             ASSERT_EQ(chunks->size(), 1u);
             EXPECT_EQ(chunks->front().lineCount(), 2);
             EXPECT_EQ(chunks->front().revision()->sha().hexString(), qs(id));
         }},
        {"FileHistory", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string first = t.commit_file(repo, name, "one\n", "one");
             // A commit in between that leaves the file alone. The repository now has four
             // commits, and a history that ignored the path would return all of them instead of
             // two.
             t.commit_file(repo, "other.txt", "other\n", "other");
             const std::string second = t.commit_file(repo, name, "two\n", "two");
             const auto gitModule = t.module(repo);
             const CommitStore store(*gitModule);
             const auto history =
                 GetFileHistoryGitCommand::execute(*gitModule, {}, qs(name), std::nullopt, store);
             ASSERT_TRUE(history) << history.error().description().toStdString();
             ASSERT_EQ(history->size(), 2u);
             // Newest first: index 0 is the commit that wrote "two", index 1 the one that created
             // the file.
             EXPECT_EQ((*history)[0]->revision()->sha().hexString(), qs(second));
             EXPECT_EQ((*history)[1]->revision()->sha().hexString(), qs(first));
         }},
        {"LineHistory", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string first = t.commit_file(repo, name, "one\ntwo\n", "one");
             const std::string second = t.commit_file(repo, name, "one\n2\n", "two");
             const auto gitModule = t.module(repo);
             const CommitStore store(*gitModule);
             const auto history = GetFileHistoryGitCommand::executeWithHeaders(*gitModule, qs(name), 2, 2,
                                                                               std::nullopt, store);
             ASSERT_TRUE(history) << history.error().description().toStdString();
             ASSERT_EQ(history->first.size(), 2u);
             EXPECT_EQ(history->first[0]->revision()->sha().hexString(), qs(second));
             EXPECT_EQ(history->first[1]->revision()->sha().hexString(), qs(first));
         }},
        {"FileLastRevision", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string id = t.commit_file(repo, name, "one\n", "one");
             // Moves HEAD past the commit that is looked for. An answer that ignored the path
             // would give HEAD and fail the comparison.
             t.commit_file(repo, "other.txt", "other\n", "other");
             const GitResult<Sha> last =
                 GetFileLastRevisionGitCommand::execute(*t.module(repo), qs(name), std::nullopt);
             ASSERT_TRUE(last) << last.error().description().toStdString();
             EXPECT_EQ(last->hexString(), qs(id));
         }},
        {"ChangedFilesOfPaths", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "one");
             t.write_file(repo + "/" + name, "two\n");
             // A second changed file that is not asked for. It must be absent from the result,
             // which shows that the path really limits the reading.
             t.write_file(repo + "/base.txt", "changed\n");
             const auto read =
                 GetChangedFilesGitCommand().readWithGit(*t.module(repo), {qs(name)}, {}, false);
             ASSERT_TRUE(read) << read.error().description().toStdString();
             ASSERT_EQ((*read)->unstaged.size(), 1u);
             EXPECT_EQ((*read)->unstaged.front()->path(), qs(name));
         }},
        {"WorkingTreeDiff", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "one");
             t.write_file(repo + "/" + name, "two\n");
             const auto content = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
                 t.module(repo), changed(name, Status::none, Status::modified), nullptr, 3, false, false,
                 false, false);
             ASSERT_TRUE(content) << content.error().description().toStdString();
             // The command returns a general content type. The cast gives null for any other kind
             // of content, so the check after it has to come before diff() is used.
             const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
             ASSERT_TRUE(parsed && parsed->diff());
             // The old side of a diff against the working tree is the version in the index, so its
             // id has to be that of the path's index entry.
             EXPECT_EQ(parsed->diff()->srcObject(), qs(t.rev(repo, ":" + name)));
         }},
        {"UntrackedFileDiff", &kPaths,
         [](T& t, const std::string& name) {
             // The file is in neither the index nor a commit, so there is no recorded blob to
             // compare with; git computes the expected id from the file on disk instead.
             const std::string repo = t.repository();
             t.write_file(repo + "/" + name, "new\n");
             const auto content = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
                 t.module(repo), changed(name, Status::untracked, Status::untracked), nullptr, 3, false,
                 false, false, false);
             ASSERT_TRUE(content) << content.error().description().toStdString();
             const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
             ASSERT_TRUE(parsed && parsed->diff());
             EXPECT_EQ(parsed->diff()->dstObject(),
                       qs(trimmed(t.git(repo, {"hash-object", "--", repo + "/" + name}))));
         }},
        {"StagedPatch", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "one");
             t.write_file(repo + "/" + name, "two\n");
             t.git(repo, {"add", "--", name});
             // The patch is checked by its body, because git escapes unusual names in the header.
             // The line feed before "-one" ties the match to the start of a line.
             const GitResult<QString> patch =
                 GetWorkingDirectoryFileChangesGitCommand::getChangesAsBinaryPatchInternal(
                     *t.module(repo), *changed(name, Status::modified, Status::none), false, std::nullopt);
             ASSERT_TRUE(patch) << patch.error().description().toStdString();
             EXPECT_TRUE(patch->contains(QStringLiteral("\n-one\n+two\n"))) << patch->toStdString();
         }},
        {"CommitFileDiff", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "one");
             const std::string id = t.commit_file(repo, name, "two\n", "two");
             // The optional is dereferenced directly, which is fine as the id comes from the
             // commit just made.
             const RevisionDiffTarget::Revision target(*Sha::fromHexString(qs(id)));
             const auto content = GetRevisionFileChangesGitCommand::execute(
                 t.module(repo), target, changed(name, Status::modified, Status::none), 3, false, false,
                 *t.monitor_);
             ASSERT_TRUE(content) << content.error().description().toStdString();
             const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
             ASSERT_TRUE(parsed && parsed->diff());
             // "~" means the first parent, so for "-n.txt" the text is the commit id followed by
             // "~:-n.txt". The old side must be the parent's blob and the new side the commit's
             // own.
             EXPECT_EQ(parsed->diff()->srcObject(), qs(t.rev(repo, id + "~:" + name)));
             EXPECT_EQ(parsed->diff()->dstObject(), qs(t.rev(repo, id + ":" + name)));
         }},
        {"CommitBinaryVersions", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // The length is given because a string built from the literal alone would end at the
             // zero byte. That zero byte is also what makes git treat the file as binary.
             t.commit_file(repo, name, std::string("one\0", 4), "one");
             const std::string id = t.commit_file(repo, name, std::string("two\0", 4), "two");
             const auto content = GetRevisionFileChangesGitCommand::executeBinary(
                 *t.module(repo), changed(name, Status::modified, Status::none), qs(id), std::nullopt);
             ASSERT_TRUE(content);
             const auto* binary = dynamic_cast<const BinaryDiffContent*>(content->get());
             ASSERT_TRUE(binary);
             // Old content from the parent, new content from the commit, compared with all four
             // bytes, so a version cut off at the zero byte would not match.
             EXPECT_EQ(binary->src(), std::optional<QByteArray>(QByteArray("one\0", 4)));
             EXPECT_EQ(binary->dst(), std::optional<QByteArray>(QByteArray("two\0", 4)));
         }},
        {"CopyConflictSide", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.conflict(repo, name);
             // The remote side is the branch being merged in, hence "theirs". The command returns
             // the path of the copy it made, and that copy is what is read, not the conflicted
             // file.
             const GitResult<QString> copy = CheckoutUnmergedFileGitCommand::execute(
                 *t.module(repo), qs(name), UnmergedFileVersionType::remote);
             ASSERT_TRUE(copy) << copy.error().description().toStdString();
             EXPECT_EQ(t.read_file(onDisk(*copy)), "theirs\n");
         }},
        {"ResolveConflictWithSide", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.conflict(repo, name);
             expectSucceeded(ResolveConflictGitCommand::execute(
                 *t.module(repo), *changed(name, Status::unmerged, Status::unmerged),
                 UnmergedFileVersionType::remote));
             EXPECT_EQ(t.read_file(repo + "/" + name), "theirs\n");
             // Text in the working tree alone does not settle a conflict. The unmerged entries
             // must be gone, and the next line wants a normal entry with the blob of "theirs";
             // while a conflict is open, the form ":path" finds none.
             EXPECT_EQ(t.git(repo, {"ls-files", "--unmerged"}), "");
             EXPECT_EQ(t.rev(repo, ":" + name), t.rev(repo, "theirs:" + name));
         }},
        {"ReadConflictDiff", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.conflict(repo, name);
             const GitResult<MergeConflictText> text =
                 GetMergeConflictDiffGitCommand::execute(*t.module(repo), qs(name));
             ASSERT_TRUE(text) << text.error().description().toStdString();
             // In a diff against two parents each line has two columns, ours and then theirs. A
             // conflict marker is new to both and gets "++". The line "theirs" is new to ours but
             // present in the other side, hence a plus and a space.
             EXPECT_TRUE(text->diff.contains("++<<<<<<<")) << text->diff.toStdString();
             EXPECT_TRUE(text->diff.contains("+ theirs\n")) << text->diff.toStdString();
         }},
        {"ResolveConflictWithMergedText", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.conflict(repo, name);
             expectSucceeded(ResolveMergeConflictGitCommand::execute(
                 *t.module(repo), *changed(name, Status::unmerged, Status::unmerged), qs("merged\n")));
             EXPECT_EQ(t.git(repo, {"ls-files", "--unmerged"}), "");
             // Reads the resolved text from the index, which is what the next commit would take,
             // and not from the working tree.
             EXPECT_EQ(t.git(repo, {"cat-file", "blob", ":" + name}), "merged\n");
         }},
        {"StashFiles", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "one");
             t.write_file(repo + "/" + name, "two\n");
             // Changed too, but not named to the command. It has to keep its change and stay out
             // of the stash, so a stash of everything would fail two of the checks below.
             t.write_file(repo + "/base.txt", "kept\n");
             expectSucceeded(StashFilesGitCommand::execute(*t.module(repo), std::nullopt,
                                                           {changed(name, Status::none, Status::modified)}));
             EXPECT_EQ(t.git(repo, {"stash", "show", "--name-only", "-z", "stash@{0}"}), name + '\0');
             EXPECT_EQ(t.read_file(repo + "/" + name), "one\n");
             EXPECT_EQ(t.read_file(repo + "/base.txt"), "kept\n");
         }},
        {"ApplyPatchFile", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string id = t.commit_file(repo, "f.txt", "one\n", "one");
             // Saves the commit as a mail patch in a file with the hostile name. The file is
             // untracked, so the hard reset after it drops the commit but leaves the patch in
             // place.
             t.write_file(repo + "/" + name, t.git(repo, {"format-patch", "--stdout", "-1", id}));
             t.git(repo, {"reset", "-q", "--hard", "HEAD~"});
             // A path relative to the working tree, where git runs.
             expectSucceeded(
                 ApplyPatchGitCommand::execute(*t.module(repo), qs(name), std::nullopt, *t.monitor_));
             // After the reset HEAD was "base". The subject "one" at the top therefore shows that
             // the patch was applied and committed.
             EXPECT_EQ(t.git(repo, {"log", "-1", "--format=%s"}), "one\n");
         }},
        {"ApplyPatchToWorkingTree", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/base.txt", "changed\n");
             // The difference has to be taken while base.txt is still changed. The next line then
             // restores the file, so that applying the patch has something to do.
             t.write_file(repo + "/" + name, t.git(repo, {"diff"}));
             t.git(repo, {"checkout", "--", "base.txt"});
             expectSucceeded(
                 ApplyPatchGitCommand::applyToWorkingTree(*t.module(repo), qs(name), *t.monitor_));
             EXPECT_EQ(t.read_file(repo + "/base.txt"), "changed\n");
         }},
        {"CheckPatchFile", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/base.txt", "changed\n");
             t.write_file(repo + "/" + name, t.git(repo, {"diff"}));
             // The answer is true while the patch's change is present in base.txt and false once
             // the file has been restored. True thus means that the change is already there, not
             // that the patch could still be applied.
             EXPECT_TRUE(CheckPatchGitCommand::execute(*t.module(repo), qs(name)));
             t.git(repo, {"checkout", "--", "base.txt"});
             EXPECT_FALSE(CheckPatchGitCommand::execute(*t.module(repo), qs(name)));
         }},
        {"ListFilesOfPatterns", &kPatterns,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "one");
             const GitResult<QStringList> files =
                 ListFilesGitCommand::execute(*t.module(repo), {qs(name)}, true);
             ASSERT_TRUE(files) << files.error().description().toStdString();
             // base.txt is tracked as well, so a pattern that was lost on the way would show up as
             // an extra entry.
             EXPECT_EQ(*files, QStringList{qs(name)});
         }},
        {"IgnorePaths", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.commit_file(repo, name, "one\n", "add");
             const GitResult<> ignored = IgnorePathsGitCommand::execute(*t.module(repo), {qs(name)});
             // An ignore file holds one pattern per line, so a path with a line feed has no form
             // in it. The command must refuse it before writing anything, which is why .gitignore
             // may not exist afterwards.
             if (name.find('\n') != std::string::npos) {
                 expectQuoted(ignored, name);
                 EXPECT_FALSE(QFile::exists(qs(repo + "/.gitignore")));
                 return;
             }
             expectSucceeded(ignored);
             // Unquoted: git would quote a name that is not UTF-8.
             EXPECT_EQ(t.git(repo, {"-c", "core.quotepath=false", "check-ignore", "--no-index", "--", name}),
                       name + "\n");
             // The rule must match this path alone. For "-n.txt" the probe is "other-n.txt", which
             // a pattern not tied to the full name would also catch.
             EXPECT_NE(t.git_result(repo, {"check-ignore", "--no-index", "--", "other" + name}).exit_code, 0);
             // The file was tracked before, so ignoring it has to take it out of the index too.
             // The list also shows that .gitignore itself is not added.
             EXPECT_EQ(t.tracked(repo), std::string("base.txt") + '\0');
             EXPECT_EQ(t.read_file(repo + "/" + name), "one\n");
         }},
        {"LfsTrackFile", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/" + name, "big\n");
             const GitResult<> tracked = LfsTrackGitCommand::trackFile(*t.module(repo), qs(name));
             // Attributes are also written one rule per line, so a line feed has to be refused
             // here as in IgnorePaths.
             if (name.find('\n') != std::string::npos) {
                 expectQuoted(tracked, name);
                 return;
             }
             expectSucceeded(tracked);
             // With -z git prints path, attribute and value, each followed by a zero byte. The
             // other names can thus be compared as raw bytes, without git's quoting.
             EXPECT_EQ(t.git(repo, {"check-attr", "-z", "filter", "--", name}),
                       name + '\0' + "filter" + '\0' + "lfs" + '\0');
         }},
        {"LfsTrack", &kPatterns,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const GitResult<> tracked = LfsTrackGitCommand::execute(*t.module(repo), {qs(name)});
             // A pattern is passed on as the user typed it, and one that looks like an option is
             // refused. This differs from trackFile above, which has to accept a file called
             // "-n.txt".
             if (optionLike(name)) {
                 expectQuoted(tracked, name);
                 EXPECT_FALSE(QFile::exists(qs(repo + "/.gitattributes")));
                 return;
             }
             expectSucceeded(tracked);
             t.write_file(repo + "/" + name, "big\n");
             // Reached for "a b.txt" alone, which git prints without quotes, so the readable
             // output can be compared directly: "a b.txt: filter: lfs".
             EXPECT_EQ(t.git(repo, {"check-attr", "filter", "--", name}), name + ": filter: lfs\n");
         }},
        {"LfsLock", &kPaths,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // The test's HTTP server takes LFS locks and writes each locked path as a JSON string.
             const std::string folder = t.fresh("lock-server");
             std::filesystem::create_directories(folder);
             QProcess server;
             // The script gets the folder as an argument and writes its lock log there. Each name
             // has its own folder and its own server, so the log holds no more than the request of
             // this name.
             server.start(QStringLiteral("python3"),
                          {QStringLiteral(TARN_APP_TEST_SCRIPTS_DIR "/git_http_server.py"), qs(folder),
                           QStringLiteral("u"), QStringLiteral("p")});
             ASSERT_TRUE(server.waitForStarted(10000));
             ASSERT_TRUE(server.waitForReadyRead(10000));
             // The first line the server prints is the port it listens on, so the wait above also
             // makes sure that it is ready before the remote's address is built.
             const std::string port = server.readLine().trimmed().toStdString();
             t.git(repo, {"remote", "add", "origin", "http://127.0.0.1:" + port + "/r.git"});
             const GitResult<> locked = LfsLockGitCommand::execute(*t.module(repo), {qs(name)}, *t.monitor_);
             // Stopped before anything is checked, so the early return below leaves no server
             // behind.
             server.kill();
             server.waitForFinished();
             // Two outcomes are allowed: the lock is refused with an error that quotes the name,
             // or it goes through and the server's log must show the right path.
             if (!locked) {
                 expectQuoted(locked, name);
                 return;
             }
             // The lock request is JSON, which holds Unicode only: git-lfs sends a byte that is not UTF-8
             // as U+FFFD (the server writes it "\ufffd"), as Tarn shows the name.
             std::string quoted;
             for (const QChar c : FileNameBytes::displayed(qs(name))) {
                 if (c == QLatin1Char('\n'))
                     quoted += "\\n";
                 else if (c.unicode() >= 0x80)
                     quoted += fmt::format("\\u{:04x}", static_cast<unsigned>(c.unicode()));
                 else
                     quoted += static_cast<char>(c.unicode());
             }
             // The log has to consist of this single line, so a second request or another path
             // would fail as well.
             EXPECT_EQ(t.read_file(folder + "/locks.log"), "\"" + quoted + "\"\n");
         }},
        {"RemoveWorktree", &kFolders,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string folder = t.path("worktrees/" + name);
             // The folder is an absolute path whose last component is the hostile name. Each name
             // has a new repository, so the branch "wt" can be created every time.
             t.git(repo, {"worktree", "add", "-q", "-b", "wt", folder});
             expectSucceeded(RemoveWorktreeGitCommand::execute(*t.module(repo), qs(folder)));
             EXPECT_FALSE(std::filesystem::exists(folder));
             // The folder could be gone while git still lists the worktree, so the list is
             // searched too. With -z a folder name with a line feed stands in it unescaped, and
             // the search can find it.
             EXPECT_EQ(t.git(repo, {"worktree", "list", "--porcelain", "-z"}).find(folder),
                       std::string::npos);
         }},

        // Submodule folders.
        {"RemoveSubmodule", &kSubmodules,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.submodule(repo, name);
             // The operation returns its steps along with the outcome; result is the part that
             // expectQuoted can look into.
             const GitResult<> removed = RemoveSubmoduleGitCommand::execute(*t.module(repo), qs(name)).result;
             if (optionLike(name))
                 return expectQuoted(removed, name);
             expectSucceeded(removed);
             // An empty list means that the submodule's entry has left the index.
             EXPECT_EQ(t.git(repo, {"ls-files", "--", name}), "");
         }},
        {"DiscardSubmoduleChanges", &kSubmodules,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.submodule(repo, name);
             // Changes a file inside the submodule, where the outer repository sees just a
             // modified submodule. The command has to restore the file within the folder.
             t.write_file(repo + "/" + name + "/lib.txt", "changed\n");
             const GitResult<> discarded =
                 DiscardSubmoduleChangesGitCommand::execute(*t.module(repo), qs(name));
             if (optionLike(name))
                 return expectQuoted(discarded, name);
             expectSucceeded(discarded);
             EXPECT_EQ(t.read_file(repo + "/" + name + "/lib.txt"), "lib\n");
         }},
        {"UpdateSubmodules", &kSubmodules,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.submodule(repo, name);
             // Read before the submodule gets a new commit, because this is the commit that the
             // outer repository records and that the update must check out again.
             const std::string recorded = t.rev(repo + "/" + name, "HEAD");
             t.commit_file(repo + "/" + name, "lib.txt", "moved\n", "moved");
             const GitResult<> updated = UpdateSubmodulesGitCommand::update(
                 *t.module(repo), std::vector<Submodule>{Submodule(qs(name), true)}, *t.monitor_);
             if (optionLike(name))
                 return expectQuoted(updated, name);
             expectSucceeded(updated);
             EXPECT_EQ(t.rev(repo + "/" + name, "HEAD"), recorded);
         }},
        {"UpdateSubmodulesBorrowingObjects", &kSubmodules,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.submodule(repo, name);
             const std::string recorded = t.rev(repo + "/" + name, "HEAD");
             t.commit_file(repo + "/" + name, "lib.txt", "moved\n", "moved");
             // The extra argument names a folder that the row does not create. The update must
             // then work as it does without it and still return to the recorded commit.
             const GitResult<> updated = UpdateSubmodulesGitCommand::update(
                 *t.module(repo), std::vector<Submodule>{Submodule(qs(name), true)}, t.qpath("none"),
                 *t.monitor_);
             if (optionLike(name))
                 return expectQuoted(updated, name);
             expectSucceeded(updated);
             EXPECT_EQ(t.rev(repo + "/" + name, "HEAD"), recorded);
         }},
        {"SubmoduleInitialised", &kSubmodules,
         [](T& t, const std::string& name) {
             // Both checks need "git submodule init" to accept the path, and git does not accept
             // one that begins with a dash, so there is nothing to compare for "-sub".
             if (optionLike(name))
                 return;
             const std::string repo = t.repository();
             t.submodule(repo, name);
             const auto gitModule = t.module(repo);
             // submodule() wrote .gitmodules but did not register anything in the repository's own
             // configuration. "git submodule init" does that, and it alone turns the answer from
             // false to true.
             EXPECT_FALSE(UpdateSubmodulesGitCommand::execute(*gitModule, Submodule(qs(name), true)));
             t.git(repo, {"submodule", "init", "--", name});
             EXPECT_TRUE(UpdateSubmodulesGitCommand::execute(*gitModule, Submodule(qs(name), true)));
         }},
        {"UnpushedSubmodules", &kSubmodules,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.submodule(repo, name);
             // Resolves HEAD at each call, so the second call looks at the commit made in between.
             // There is no branch for names like options in this row: both submodules have to be
             // handled.
             const auto unpushed = [&] {
                 return GetUnpushedSubmodulesGitCommand::execute(
                     *t.module(repo), *Sha::fromHexString(qs(t.rev(repo, "HEAD"))), {qs(name)});
             };
             // The recorded commit is on the submodule's remote-tracking branch.
             EXPECT_EQ(unpushed(), QStringList{});
             // This commit exists in the submodule's clone alone. No remote-tracking branch there
             // contains it, so once the outer repository records it, the submodule counts as
             // unpushed.
             const std::string local = t.commit_file(repo + "/" + name, "lib.txt", "local\n", "local");
             // Moves the recorded commit in the index by hand. The entry already exists, so --add
             // is not needed, and the path again stands behind a comma.
             t.git(repo, {"update-index", "--cacheinfo", "160000," + local + "," + name});
             t.git(repo, {"commit", "-q", "-m", "record"});
             EXPECT_EQ(unpushed(), QStringList{qs(name)});
         }},

        // Branches and tags.
        {"CheckoutBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string base = t.rev(repo, "HEAD");
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             // Puts main one commit ahead of the hostile branch, so the two differ and the last
             // check can tell whether HEAD has moved to the branch.
             t.commit_file(repo, "main.txt", "main\n", "main");
             expectQuoted(
                 CheckoutGitCommand::execute(*t.module(repo), localBranch(name, false), false, *t.monitor_),
                 name);
             EXPECT_EQ(t.git(repo, {"symbolic-ref", "HEAD"}), "refs/heads/main\n");
             EXPECT_NE(t.rev(repo, "HEAD"), base);
         }},
        {"CreateBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // Creating with and without a checkout are two cases, and each has to refuse the name
             // and leave no reference behind. HEAD must still be on main afterwards.
             for (const bool checkout : {true, false}) {
                 expectQuoted(CreateBranchGitCommand::execute(*t.module(repo), qs(name),
                                                              qs("refs/heads/main"), checkout, false,
                                                              *t.monitor_),
                              name);
                 EXPECT_NE(
                     t.git_result(repo, {"rev-parse", "--verify", "-q", "refs/heads/" + name}).exit_code, 0);
             }
             EXPECT_EQ(t.git(repo, {"symbolic-ref", "HEAD"}), "refs/heads/main\n");
         }},
        {"TrackRemoteBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // The remote-tracking branch is written directly, with no remote configured. Its own
             // name is harmless; the hostile one is the name asked for the new local branch.
             t.git(repo, {"update-ref", "refs/remotes/origin/topic", "HEAD"});
             const auto remote = RemoteBranch::make(qs("refs/remotes/origin/topic"), 0, QDateTime());
             expectQuoted(
                 TrackRemoteBranchGitCommand::execute(*t.module(repo), *remote, qs(name), false, *t.monitor_),
                 name);
             EXPECT_NE(t.git_result(repo, {"rev-parse", "--verify", "-q", "refs/heads/" + name}).exit_code,
                       0);
             EXPECT_EQ(t.git(repo, {"symbolic-ref", "HEAD"}), "refs/heads/main\n");
         }},
        {"FastForwardMerge", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // The branch gets a commit that main then gives up again with the reset, so main is
             // exactly one commit behind and a fast-forward is possible. The branch exists, so its
             // name must be accepted here, unlike in the rows that create or check out a branch.
             const std::string ahead = t.commit_file(repo, "f.txt", "f\n", "ahead");
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             t.git(repo, {"reset", "-q", "--hard", "HEAD~"});
             expectSucceeded(
                 FastForwardMergeGitCommand::execute(*t.module(repo), localBranch(name, false), *t.monitor_));
             EXPECT_EQ(t.rev(repo, "HEAD"), ahead);
         }},
        {"FastForwardOtherBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             const std::string ahead = t.commit_file(repo, "f.txt", "f\n", "ahead");
             // main is checked out and serves as the upstream, so the hostile branch has to move
             // from the first commit to "ahead" without being the current one.
             expectSucceeded(FastForwardLocalBranchGitCommand::execute(
                 *t.module(repo), localBranch(name, false, qs("refs/heads/main")), *t.monitor_));
             EXPECT_EQ(t.rev(repo, "refs/heads/" + name), ahead);
         }},
        {"FastForwardCheckedOutBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             const std::string ahead = t.commit_file(repo, "f.txt", "f\n", "ahead");
             t.git(repo, {"update-ref", "refs/heads/upstream", "HEAD"});
             // Makes the hostile branch the current one without naming it to checkout. This
             // changes HEAD alone: index and working tree still hold f.txt from main, so the hard
             // reset after it is needed to start from a clean state.
             t.git(repo, {"symbolic-ref", "HEAD", "refs/heads/" + name});
             t.git(repo, {"reset", "-q", "--hard"});
             // The branch is passed as active this time, so its files are in use while it moves.
             // It goes from the first commit to that of "upstream".
             expectSucceeded(FastForwardLocalBranchGitCommand::execute(
                 *t.module(repo), localBranch(name, true, qs("refs/heads/upstream")), *t.monitor_));
             EXPECT_EQ(t.rev(repo, "refs/heads/" + name), ahead);
         }},
        {"ResetFilesToRevisionNamedLikeAnOption", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             t.write_file(repo + "/base.txt", "changed\n");
             // The hostile text is the revision here, not the path. Although a branch of that name
             // exists, the command has to refuse it, and the edit in base.txt must remain.
             expectQuoted(ResetFilesAtRevisionGitCommand::execute(
                              *t.module(repo), {changed("base.txt", Status::none, Status::modified)},
                              qs(name), *JobMonitor::standalone()),
                          name);
             EXPECT_EQ(t.read_file(repo + "/base.txt"), "changed\n");
         }},
        {"InteractiveRebaseOntoBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.git(repo, {"checkout", "-q", "-b", "side"});
             const std::string onto = t.commit_file(repo, "side.txt", "side\n", "side");
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             t.git(repo, {"checkout", "-q", "main"});
             // Gives main a commit that the other side does not have, so the rebase has one commit
             // to replay.
             t.commit_file(repo, "main.txt", "main\n", "main");
             // An editor that keeps git's instruction list as it is.
             const LocalBranch destination = localBranch(name, false);
             expectSucceeded(RebaseInteractiveGitCommand::execute(*t.module(repo), &destination, std::nullopt,
                                                                  qs("pick "), qs("true")));
             // The old main commit now sits directly on the branch's commit, so the parent of HEAD
             // is "onto" and the subject on top is still "main".
             EXPECT_EQ(t.rev(repo, "HEAD~"), onto);
             EXPECT_EQ(t.git(repo, {"log", "-1", "--format=%s"}), "main\n");
         }},
        {"MergeTrialRun", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.git(repo, {"checkout", "-q", "-b", "side"});
             // Both sides change the same line of base.txt, so the trial has to report a conflict.
             t.commit_file(repo, "base.txt", "side\n", "side");
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             t.git(repo, {"checkout", "-q", "main"});
             const std::string main = t.commit_file(repo, "base.txt", "main\n", "main");
             const auto gitModule = t.module(repo);
             const auto source = Reference::make(qs("refs/heads/main"), 0, QDateTime());
             // The destination is a revision text: the branch's short name.
             const auto conflicting = MergeTestGitCommand::execute(*gitModule, *source, qs(name));
             ASSERT_TRUE(conflicting);
             EXPECT_EQ(*conflicting, MergeTestGitCommand::TestResult::conflict);
             // Moves the branch back to the parent of main's commit, an ancestor of main. Nothing
             // can conflict then, and the same call must report success.
             t.git(repo, {"update-ref", "refs/heads/" + name, main + "~"});
             const auto clean = MergeTestGitCommand::execute(*gitModule, *source, qs(name));
             ASSERT_TRUE(clean);
             EXPECT_EQ(*clean, MergeTestGitCommand::TestResult::success);
         }},
        {"RebaseTrialRun", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.git(repo, {"update-ref", "refs/heads/old", "HEAD"});
             t.commit_file(repo, "f.txt", "f\n", "ahead");
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             const auto gitModule = t.module(repo);
             const CommitStore store(*gitModule);
             // Built by hand instead of with localBranch, because this command gets a handle from
             // the commit store, and it has to be the same store that is passed along below.
             const auto old = LocalBranch(store.oidHandle(*Sha::fromHexString(qs(t.rev(repo, "old")))),
                                          qs("refs/heads/old"), qs("old"), QDateTime(), false, std::nullopt);
             // A branch already below the destination rebases onto it cleanly.
             const auto result = RebaseTestGitCommand::execute(*gitModule, old, qs(name), store);
             ASSERT_TRUE(result);
             EXPECT_EQ(*result, RebaseTestGitCommand::TestResult::success);
         }},
        {"RecentMessagesOfBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.git(repo, {"checkout", "-q", "-b", "side"});
             t.commit_file(repo, "f.txt", "f\n", "on the branch");
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             t.git(repo, {"checkout", "-q", "main"});
             // Removes the ordinary name, so the commit can be reached through the hostile branch
             // alone. main is checked out, and a log that fell back to HEAD would return "base" by
             // itself.
             t.git(repo, {"branch", "-q", "-D", "side"});
             const LocalBranch branch = localBranch(name, false);
             EXPECT_EQ(recentCommitMessages(*t.module(repo), &branch),
                       (QStringList{"on the branch", "base"}));
         }},
        {"AnnotatedTagDetails", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // "git tag" would refuse the hostile name, so the tag object is made under a plain
             // one first.
             t.git(repo, {"tag", "-a", "-m", "released", "plain"});
             // The tag object under the hostile name.
             t.git(repo, {"update-ref", "refs/tags/" + name, t.rev(repo, "refs/tags/plain")});
             const auto gitModule = t.module(repo);
             const auto details =
                 GetAnnotatedTagDetailsGitCommand::resolveSha(*gitModule, qs("refs/tags/" + name));
             ASSERT_TRUE(details) << details.error().description().toStdString();
             EXPECT_EQ(details->message, "released");
             // The second way to read the same tag gives a text that ends with the message, so the
             // end of it is what is compared.
             EXPECT_TRUE(GetAnnotatedTagDetailsGitCommand::execute(*gitModule, qs("refs/tags/" + name))
                             .endsWith(QStringLiteral("released")));
         }},
        {"SetAndUnsetUpstream", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             TrackingController controller(t.module(repo));
             const auto upstream = Reference::make(qs("refs/heads/main"), 0, QDateTime());
             // The upstream is a local branch given by pointer. The call has to write it under the
             // hostile name's own section, "branch.-x.merge" for "-x"; the second call passes
             // null, which removes the setting again.
             UpdateTrackingReference::shared().execute(controller, localBranch(name, false), upstream.get());
             EXPECT_EQ(t.git(repo, {"config", "branch." + name + ".merge"}), "refs/heads/main\n");
             UpdateTrackingReference::shared().execute(controller, localBranch(name, false), nullptr);
             // git config exits with an error for a key that does not exist, so the exit code
             // shows that the setting is gone.
             EXPECT_NE(t.git_result(repo, {"config", "branch." + name + ".merge"}).exit_code, 0);
             EXPECT_EQ(controller.errors, QStringList{});
         }},
        {"PushBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             const Remote origin(qs("origin"), RepositoryUrl(qs(bare)));
             // The branch is created after served made its copy, so it reaches the bare repository
             // through this push alone. The check reads it there by its full reference.
             expectSucceeded(PushGitCommand::execute(*t.module(repo), origin, localBranch(name, false),
                                                     nullptr, qs(name), false, false, false, *t.monitor_));
             EXPECT_EQ(t.rev(bare, "refs/heads/" + name), t.rev(repo, "HEAD"));
         }},
        {"PushBranches", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             const Remote origin(qs("origin"), RepositoryUrl(qs(bare)));
             expectSucceeded(PushBranchesGitCommand::execute(
                 *t.module(repo), origin, {std::make_shared<const LocalBranch>(localBranch(name, false))},
                 *t.monitor_));
             EXPECT_EQ(t.rev(bare, "refs/heads/" + name), t.rev(repo, "HEAD"));
             // This command also records where the branch was pushed, under a key that contains
             // the hostile name.
             EXPECT_EQ(t.git(repo, {"config", "branch." + name + ".remote"}), "origin\n");
         }},
        {"PushTags", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             // A lightweight tag: the reference points straight at the commit, so both sides can
             // be compared with HEAD.
             t.git(repo, {"update-ref", "refs/tags/" + name, "HEAD"});
             const Remote origin(qs("origin"), RepositoryUrl(qs(bare)));
             expectSucceeded(PushTagsGitCommand::execute(*t.module(repo), origin, {tag(name)}, *t.monitor_));
             EXPECT_EQ(t.rev(bare, "refs/tags/" + name), t.rev(repo, "HEAD"));
         }},
        {"PushRefspec", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             t.git(repo, {"update-ref", "refs/tags/" + name, "HEAD"});
             const Remote origin(qs("origin"), RepositoryUrl(qs(bare)));
             // The short name would stand alone as an argument and has to be refused, with nothing
             // arriving on the remote. The full reference that follows begins with "refs/" and
             // must work.
             expectQuoted(PushRefspecGitCommand::execute(*t.module(repo), origin, qs(name), *t.monitor_),
                          name);
             EXPECT_EQ(t.rev(bare, "refs/tags/" + name), "");
             expectSucceeded(PushRefspecGitCommand::execute(*t.module(repo), origin, qs("refs/tags/" + name),
                                                            *t.monitor_));
             EXPECT_EQ(t.rev(bare, "refs/tags/" + name), t.rev(repo, "HEAD"));
         }},
        {"ForcePush", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             const std::string old = t.rev(repo, "HEAD");
             t.git(bare, {"update-ref", "refs/heads/" + name, old});
             t.git(repo, {"fetch", "-q", "origin"});
             // The commit that the remote branch must point to in the end. The remote still has
             // the old one, whose id is passed to the command along with the new one.
             const std::string replacement = t.commit_file(repo, "f.txt", "f\n", "replacement");
             const auto branch = RemoteBranch::make(qs("refs/remotes/origin/" + name), 0, QDateTime());
             // Here the name is given as the revision to push and has to be refused. The second
             // call passes a commit id, so the hostile name remains in the target branch alone and
             // is accepted.
             expectQuoted(
                 ForcePushGitCommand::execute(*t.module(repo), *branch, qs(name), qs(old), *t.monitor_),
                 name);
             expectSucceeded(ForcePushGitCommand::execute(*t.module(repo), *branch, qs(replacement), qs(old),
                                                          *t.monitor_));
             EXPECT_EQ(t.rev(bare, "refs/heads/" + name), replacement);
         }},
        {"PushBranchRename", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             const std::string old = t.rev(repo, "HEAD");
             t.git(bare, {"update-ref", "refs/heads/" + name, old});
             t.git(repo, {"fetch", "-q", "origin"});
             const auto branch = RemoteBranch::make(qs("refs/remotes/origin/" + name), 0, QDateTime());
             const auto main = RemoteBranch::make(qs("refs/remotes/origin/main"), 0, QDateTime());
             // Renaming to the hostile name is refused and must leave main where it was. Renaming
             // away from it is allowed, since such a branch can already exist on a remote:
             // "renamed" must appear at the same commit and the old name must go.
             expectQuoted(pushBranchRename(*t.module(repo), *main, qs(name), *t.monitor_), name);
             EXPECT_EQ(t.rev(bare, "refs/heads/main"), old);
             expectSucceeded(pushBranchRename(*t.module(repo), *branch, qs("renamed"), *t.monitor_, qs(old)));
             EXPECT_EQ(t.rev(bare, "refs/heads/renamed"), old);
             EXPECT_EQ(t.rev(bare, "refs/heads/" + name), "");
         }},
        {"DeleteRemoteBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             t.git(bare, {"update-ref", "refs/heads/" + name, "HEAD"});
             t.git(repo, {"fetch", "-q", "origin"});
             const auto branch = RemoteBranch::make(qs("refs/remotes/origin/" + name), 0, QDateTime());
             // The first run deletes the branch on the remote itself. The tracking reference is
             // then written again by hand for the second run, when the remote no longer has the
             // branch.
             expectSucceeded(DeleteRemoteBranchGitCommand::execute(*t.module(repo), *branch, *t.monitor_));
             EXPECT_EQ(t.rev(bare, "refs/heads/" + name), "");
             // Gone on the remote already: the stale remote-tracking branch goes instead.
             t.git(repo, {"update-ref", "refs/remotes/origin/" + name, "HEAD"});
             expectSucceeded(DeleteRemoteBranchGitCommand::execute(*t.module(repo), *branch, *t.monitor_));
             EXPECT_EQ(t.rev(repo, "refs/remotes/origin/" + name), "");
         }},
        {"RemoveRemoteBranchUnsetsUpstreams", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             t.git(bare, {"update-ref", "refs/heads/gone", "HEAD"});
             t.git(repo, {"fetch", "-q", "origin"});
             t.git(repo, {"update-ref", "refs/heads/" + name, "HEAD"});
             // These two settings make origin's "gone" the upstream of the hostile local branch.
             // The model object below carries the same upstream, so git and the application agree
             // before the deletion.
             t.git(repo, {"config", "branch." + name + ".remote", "origin"});
             t.git(repo, {"config", "branch." + name + ".merge", "refs/heads/gone"});
             const auto gone = RemoteBranch::make(qs("refs/remotes/origin/gone"), 0, QDateTime());
             const auto local = std::make_shared<LocalBranch>(
                 0, qs("refs/heads/" + name), qs(name), QDateTime(), false, qs("refs/remotes/origin/gone"));
             const std::vector<Remote> remotes{Remote(QStringLiteral("origin"), RepositoryUrl(QString()))};
             // The two lists are passed as variables because the operation takes them along with
             // the branches to delete. Both are empty here.
             QStringList pinned;
             QStringList filter;
             expectSucceeded(RemoteOperations::deleteRemoteBranches(*t.monitor_, *t.module(repo), {gone},
                                                                    remotes, pinned, filter, {local}));
             // git config exits with 1 for a key that is not set. Asking for exactly that code
             // keeps other failures of git from passing as success.
             EXPECT_EQ(t.git_result(repo, {"config", "branch." + name + ".merge"}).exit_code, 1);
         }},
        {"DeleteRemoteBranches", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             // The branch is added to the remote after served fetched, and there is no further
             // fetch. The repository has no tracking reference for it, so the deletion has to work
             // from the name alone.
             t.git(bare, {"update-ref", "refs/heads/" + name, "HEAD"});
             const Remote origin(qs("origin"), RepositoryUrl(qs(bare)));
             expectSucceeded(DeleteRemoteBranchesGitCommand::execute(
                 *t.module(repo), {RemoteBranch::make(qs("refs/remotes/origin/" + name), 0, QDateTime())},
                 origin, *t.monitor_));
             EXPECT_EQ(t.rev(bare, "refs/heads/" + name), "");
         }},
        {"DeleteTags", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             // The tag exists on both sides, and one call has to remove it from the remote and
             // from the repository.
             t.git(repo, {"update-ref", "refs/tags/" + name, "HEAD"});
             t.git(bare, {"update-ref", "refs/tags/" + name, "HEAD"});
             const Remote origin(qs("origin"), RepositoryUrl(qs(bare)));
             expectSucceeded(
                 DeleteTagsGitCommand::execute(*t.module(repo), {tag(name)}, {origin}, *t.monitor_));
             EXPECT_EQ(t.rev(bare, "refs/tags/" + name), "");
             EXPECT_EQ(t.rev(repo, "refs/tags/" + name), "");
         }},
        {"FastForwardPullOfBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             const std::string base = t.rev(repo, "HEAD");
             t.git(bare, {"update-ref", "refs/heads/" + name, "HEAD"});
             const Remote origin(qs("origin"), RepositoryUrl(qs(bare)));
             const auto branch = RemoteBranch::make(qs("refs/remotes/origin/" + name), 0, QDateTime());
             // The command gets main once as the checked-out branch and once as another one. Both
             // cases have to refuse the remote branch's name and leave HEAD in place.
             for (const bool active : {true, false}) {
                 expectQuoted(FastForwardPullGitCommand::execute(*t.module(repo), origin, *branch,
                                                                 localBranch("main", active), *t.monitor_),
                              name);
             }
             EXPECT_EQ(t.rev(repo, "HEAD"), base);
         }},
        {"PullBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             const std::string base = t.rev(repo, "HEAD");
             const Remote origin(qs("origin"), RepositoryUrl(qs(bare)));
             const auto branch = RemoteBranch::make(qs("refs/remotes/origin/" + name), 0, QDateTime());
             // The branch is hostile and the remote is the harmless "origin", so the quoted name
             // in the error can come from the branch alone.
             expectQuoted(
                 PullGitCommand::execute(t.module(repo), origin, branch.get(), false, false, *t.monitor_),
                 name);
             EXPECT_EQ(t.rev(repo, "HEAD"), base);
         }},

        // Remotes.
        {"FetchRemote", &kRemotes,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             // served comes first, so "origin" exists as a place from which a misread fetch could
             // run. The walk for stray files after the row would then find "pwned".
             const Remote remote = t.hostileRemote(repo, name, bare);
             expectQuoted(FetchGitCommand::execute(t.module(repo), FetchTarget::ofRemote(remote), false, true,
                                                   false, *t.monitor_),
                          name);
         }},
        {"FetchAgainFromTheErrorWindow", &kRemotes,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string bare = t.served(repo);
             const Remote remote = t.hostileRemote(repo, name, bare);
             TabCommands commands;
             // Fills the hooks of the error window, so it has to run before
             // commands.errorWindow.fetch is called. The retry from that window must refuse the
             // name as the direct command does.
             ErrorWindowCommands::installHooks(commands);
             expectQuoted(commands.errorWindow.fetch(t.module(repo), remote, true, true, *t.monitor_), name);
         }},
        {"PullRemote", &kRemotes,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const Remote remote = t.hostileRemote(repo, name, t.served(repo));
             // No branch is given, so the remote's name is the part that has to be refused.
             expectQuoted(PullGitCommand::execute(t.module(repo), remote, nullptr, false, false, *t.monitor_),
                          name);
         }},
        {"FastForwardPullOfRemote", &kRemotes,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const Remote remote = t.hostileRemote(repo, name, t.served(repo));
             // The remote's name is also part of the tracking reference, as in
             // "refs/remotes/-r/main". This builds just the model object and does not create a
             // reference in git.
             const auto branch = RemoteBranch::make(qs("refs/remotes/" + name + "/main"), 0, QDateTime());
             expectQuoted(FastForwardPullGitCommand::execute(*t.module(repo), remote, *branch,
                                                             localBranch("main", true), *t.monitor_),
                          name);
         }},
        {"PushToRemote", &kRemotes,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const Remote remote = t.hostileRemote(repo, name, t.served(repo));
             const auto gitModule = t.module(repo);
             const LocalBranch main = localBranch("main", true);
             // Four ways to push run against the same repository. Each has to refuse the remote
             // before anything changes, so the order in which they run does not matter.
             expectQuoted(PushGitCommand::execute(*gitModule, remote, main, nullptr, std::nullopt, false,
                                                  false, false, *t.monitor_),
                          name);
             expectQuoted(PushBranchesGitCommand::execute(
                              *gitModule, remote, {std::make_shared<const LocalBranch>(main)}, *t.monitor_),
                          name);
             expectQuoted(PushTagsGitCommand::execute(*gitModule, remote, {tag("v1")}, *t.monitor_), name);
             expectQuoted(
                 PushRefspecGitCommand::execute(*gitModule, remote, qs("refs/heads/main"), *t.monitor_),
                 name);
         }},
        {"DeleteOnRemote", &kRemotes,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const Remote remote = t.hostileRemote(repo, name, t.served(repo));
             const auto gitModule = t.module(repo);
             const auto branch = RemoteBranch::make(qs("refs/remotes/" + name + "/main"), 0, QDateTime());
             expectQuoted(DeleteRemoteBranchGitCommand::execute(*gitModule, *branch, *t.monitor_), name);
             expectQuoted(DeleteRemoteBranchesGitCommand::execute(*gitModule, {branch}, remote, *t.monitor_),
                          name);
             // Created so that there is a local tag to lose. The deletion on the remote fails, and
             // the check that follows wants the local tag to be kept in that case.
             t.git(repo, {"tag", "v1"});
             expectQuoted(DeleteTagsGitCommand::execute(*gitModule, {tag("v1")}, {remote}, *t.monitor_),
                          name);
             EXPECT_NE(t.rev(repo, "refs/tags/v1"), "");
             const std::string head = t.rev(repo, "HEAD");
             // Old and new commit are the same, as the push must be refused for its remote, whose
             // name comes from the tracking reference.
             expectQuoted(ForcePushGitCommand::execute(*gitModule, *branch, qs(head), qs(head), *t.monitor_),
                          name);
         }},
        {"SwitchAutomaticFetch", &kRemotes,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const Remote remote = t.hostileRemote(repo, name, t.path("unused"));
             // This command changes configuration alone. It does not need the remote's location,
             // which is a folder that does not exist, and the name is acceptable inside a key, so
             // success is expected.
             expectSucceeded(DisableAutomaticFetchGitCommand::execute(*t.module(repo), remote, true));
             EXPECT_EQ(t.git(repo, {"config", "--get", "remote." + name + ".disableimplicitfetch"}),
                       "true\n");
         }},

        // Remote locations and clone destinations.
        {"CloneFrom", &kUrls,
         [](T& t, const std::string& name) {
             const std::string source = t.repository();
             // Names like options go in exactly as they are. The others become folders below the
             // test's root, where the line after next makes a bare repository to clone from.
             const QString url = qs(optionLike(name) ? name : t.path(name));
             if (!optionLike(name))
                 t.git(t.root(), {"clone", "-q", "--bare", source, t.path(name)});
             // A new destination for each location, since git refuses to clone into a folder that
             // already has content.
             const QString destination = qs(t.fresh("clone"));
             const auto cloned = CloneGitCommand::execute(url, false, destination, *t.monitor_);
             if (optionLike(name)) {
                 expectQuoted(cloned, name);
                 EXPECT_FALSE(QFile::exists(destination));
                 return;
             }
             expectSucceeded(cloned);
             EXPECT_EQ(t.rev(destination.toStdString(), "HEAD"), t.rev(source, "HEAD"));
         }},
        {"CloneInto", &kFolders,
         [](T& t, const std::string& name) {
             const std::string source = t.repository();
             // The destination as typed: a relative one names a folder where the application runs.
             const QString destination = qs(optionLike(name) ? name : t.path(name));
             const auto cloned = CloneGitCommand::execute(qs(source), false, destination, *t.monitor_);
             if (optionLike(name)) {
                 expectQuoted(cloned, name);
                 // The path is relative here and lies outside the test's root, where the search
                 // for stray files does not look. This check covers that place.
                 EXPECT_FALSE(QFile::exists(destination));
                 return;
             }
             expectSucceeded(cloned);
             EXPECT_EQ(t.rev(t.path(name), "HEAD"), t.rev(source, "HEAD"));
         }},
        {"TestConnection", &kUrls,
         [](T& t, const std::string& name) {
             const std::string source = t.repository();
             // This command works on a location without a repository, so the refusal can be
             // checked before anything is prepared on disk.
             if (optionLike(name))
                 return expectQuoted(GetRemoteHeadGitCommand::execute(qs(name)), name);
             t.git(t.root(), {"clone", "-q", "--bare", source, t.path(name)});
             expectSucceeded(GetRemoteHeadGitCommand::execute(qs(t.path(name))));
             // A location that is well formed but does not exist also has to fail with its text
             // quoted. It shows that the success just above came from reaching the repository.
             expectQuoted(GetRemoteHeadGitCommand::execute(qs(t.path(name + "-missing"))),
                          t.path(name + "-missing"));
         }},

        {"AddRemote", &kRemotes,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             expectQuoted(
                 RemoteOperations::addRemote(*t.monitor_, t.module(repo), qs(name), qs(t.path("elsewhere"))),
                 name);
             // The refusal has to come before anything is configured, so the list of remotes is
             // still empty.
             EXPECT_EQ(t.git(repo, {"remote"}), "");
         }},
        {"AddAndEditRemoteUrl", &kUrls,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const QString url = qs(optionLike(name) ? name : t.path(name));
             const GitResult<> added =
                 RemoteOperations::addRemote(*t.monitor_, t.module(repo), qs("origin"), url);
             // Describes the remote as it stands before the edit. Both branches below bring git's
             // configuration to this same location, "first", before they call editRemote.
             const Remote origin(qs("origin"), RepositoryUrl(qs(t.path("first"))));
             if (optionLike(name)) {
                 expectQuoted(added, name);
                 // Works only if the refused attempt left no remote "origin" behind, as git does
                 // not add a name twice.
                 t.git(repo, {"remote", "add", "origin", t.path("first")});
                 expectQuoted(RemoteOperations::editRemote(*t.monitor_, t.module(repo), origin, qs("origin"),
                                                           url, false),
                              name);
                 // The refused edit must leave the earlier location untouched.
                 EXPECT_EQ(t.git(repo, {"config", "remote.origin.url"}), t.path("first") + "\n");
                 return;
             }
             expectSucceeded(added);
             EXPECT_EQ(t.git(repo, {"config", "remote.origin.url"}), url.toStdString() + "\n");
             t.git(repo, {"remote", "set-url", "origin", t.path("first")});
             // Changes the name and the location in a single edit, so the new location has to be
             // found under "remote.renamed".
             expectSucceeded(RemoteOperations::editRemote(*t.monitor_, t.module(repo), origin, qs("renamed"),
                                                          url, false));
             EXPECT_EQ(t.git(repo, {"config", "remote.renamed.url"}), url.toStdString() + "\n");
         }},

        // Messages.
        {"StashChanges", &kMessages,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/base.txt", "changed\n");
             const GitResult<bool> stashed =
                 StashChangesGitCommand::execute(*t.module(repo), qs(name), false);
             ASSERT_TRUE(stashed) << stashed.error().description().toStdString();
             EXPECT_TRUE(*stashed);
             // git puts "On main: " before a stash message. The stored text has no line feed at
             // its end, so the output ends with the single one that log adds. For "-m" that is "On
             // main: -m" and one line feed.
             EXPECT_EQ(t.git(repo, {"log", "-1", "--format=%B", "refs/stash"}), "On main: " + name + "\n");
         }},
        {"StashFilesWithMessage", &kMessages,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/base.txt", "changed\n");
             // Same text as for a stash of everything, but by the way that takes a list of files.
             // The file is harmless here; StashFiles covers hostile paths without a message.
             expectSucceeded(StashFilesGitCommand::execute(
                 *t.module(repo), qs(name), {changed("base.txt", Status::none, Status::modified)}));
             EXPECT_EQ(t.git(repo, {"log", "-1", "--format=%B", "refs/stash"}), "On main: " + name + "\n");
         }},
        {"RenameStash", &kMessages,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/base.txt", "changed\n");
             t.git(repo, {"stash", "push", "-q", "-m", "old"});
             expectSucceeded(RenameStashGitCommand::execute(*t.module(repo), qs("stash@{0}"), qs(name)));
             // The whole list is compared, so there must be exactly one entry and no trace of
             // "old". The first line feed ends the stored message and the second ends the list's
             // record.
             EXPECT_EQ(t.git(repo, {"stash", "list", "--format=%B"}), name + "\n\n");
         }},
        {"SaveSnapshot", &kMessages,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/base.txt", "changed\n");
             const GitResult<bool> saved =
                 SaveSnapshotGitCommand::execute(*t.module(repo), qs(name), false, qs("main"), *t.monitor_);
             ASSERT_TRUE(saved) << saved.error().description().toStdString();
             EXPECT_TRUE(*saved);
             // Looks for the name within the message, as a snapshot may add text of its own around
             // it.
             EXPECT_NE(t.git(repo, {"log", "-1", "--format=%B", "refs/stash"}).find(name), std::string::npos);
             // A snapshot keeps the change in the working tree, whereas a normal stash would have
             // restored "base".
             EXPECT_EQ(t.read_file(repo + "/base.txt"), "changed\n");
         }},
        {"CreateWorktreeBranch", &kReferences,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // The folder and the start commit are harmless, the new branch's name is not. The
             // same folder can be named for both entries, since the refused operation must not
             // create it.
             const WorktreeOperations::CreateWorktreeRequest request{
                 qs(t.path("wt")), qs(name), Sha::parsing(t.rev(repo, "HEAD")), false, {}};
             const auto made = WorktreeOperations::createWorktree(*t.monitor_, *t.module(repo), request,
                                                                  [](const QString&) {});
             expectQuoted(made.result, name);
         }},
        {"CreateWorktreeFolder", &kFolders,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             const std::string folder = t.path("worktrees/" + name);
             const WorktreeOperations::CreateWorktreeRequest request{
                 qs(folder), qs("wt"), Sha::parsing(t.rev(repo, "HEAD")), false, {}};
             const auto made = WorktreeOperations::createWorktree(*t.monitor_, *t.module(repo), request,
                                                                  [](const QString&) {});
             ASSERT_TRUE(made) << made.result.error().description().toStdString();
             // A worktree with files in it shows that git checked out the commit in the right
             // folder, which the folder's mere existence would not.
             EXPECT_TRUE(std::filesystem::exists(folder + "/base.txt"));
         }},
        {"AddSubmodule", &kSubmodules,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             // Named by a hash, so the source's path has digits in place of the hostile text. The
             // name under test then enters the operation by one way only, as the submodule's
             // folder.
             const std::string source =
                 t.init_repository("added-" + std::to_string(std::hash<std::string>{}(name)));
             t.commit_file(source, "lib.txt", "lib\n", "lib");
             // Success is wanted for both names, "-sub" included, unlike in the rows that act on a
             // submodule recorded by the helper.
             expectSucceeded(WorktreeOperations::addSubmodule(*t.monitor_, *t.module(repo), qs(source),
                                                              qs(name), false, [](const QString&) {}));
             EXPECT_EQ(t.read_file(repo + "/" + name + "/lib.txt"), "lib\n");
         }},
        {"Commit", &kMessages,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/base.txt", "changed\n");
             t.git(repo, {"add", "base.txt"});
             expectSucceeded(CommitGitCommand::execute(t.module(repo), qs(name), std::nullopt, false, false,
                                                       false, false, *t.monitor_));
             // git commit ends the stored message with a line feed and log adds another, hence
             // two. A stash message gets just one.
             EXPECT_EQ(t.git(repo, {"log", "-1", "--format=%B"}), name + "\n\n");
         }},
        {"CommitAgainFromTheErrorWindow", &kMessages,
         [](T& t, const std::string& name) {
             const std::string repo = t.repository();
             t.write_file(repo + "/base.txt", "changed\n");
             t.git(repo, {"add", "base.txt"});
             // Only the module and the message are set; the other fields keep their defaults. As
             // in the fetch row, the hooks have to be installed before commit is called.
             ErrorWindowHooks::Commit commit;
             commit.gitModule = t.module(repo);
             commit.message = qs(name);
             TabCommands commands;
             ErrorWindowCommands::installHooks(commands);
             expectSucceeded(commands.errorWindow.commit(commit, *t.monitor_));
             EXPECT_EQ(t.git(repo, {"log", "-1", "--format=%B"}), name + "\n\n");
         }},
        {"GlobalUserName", &kMessages,
         [](T& t, const std::string& name) {
             // Needs no repository, since it writes the user's global configuration. The value is
             // checked twice, once with git and once through the application's own reader, so an
             // error made equally in writing and reading would still show up.
             expectSucceeded(writeGlobalUserName(qs(name)));
             EXPECT_EQ(t.git(t.root(), {"config", "--global", "user.name"}), name + "\n");
             const GitResult<QString> read = readGlobalUserName();
             ASSERT_TRUE(read);
             EXPECT_EQ(*read, qs(name));
         }},
    };
    return table;
}

TEST_P(HostileNamesTest, ReachesGitAsTheNameOrIsRefused) {
    // One test covers all names of a row. An ASSERT that fails inside run returns from run alone,
    // so the search for stray files and the remaining names still follow.
    for (const std::string& name : *GetParam().names) {
        SCOPED_TRACE(printable(name));
        GetParam().run(*this, name);
        // Checked after each name, so that the trace names the one that caused a file to appear.
        // Such a file stays in the folder and is reported for later names too, so the first report
        // is the one to follow.
        expectNoStrayFiles();
    }
}

// Makes one test of each row. The second argument gives the parameters, and the lambda turns a row
// into the last part of the test's name, as in
// "Commands/HostileNamesTest.ReachesGitAsTheNameOrIsRefused/StageFiles".
INSTANTIATE_TEST_SUITE_P(Commands, HostileNamesTest, ::testing::ValuesIn(HostileNamesTest::rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // Without a name of its own a test would be known by its index in the
                             // table, and that changes whenever a row is inserted before it.
                             return std::string(info.param.command);
                         });

} // namespace
