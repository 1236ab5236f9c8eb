// The palette's row sources without widgets: the sections of the command list and their order, the
// candidates of references with the pinned ones and a pull request's remote, git-flow branches in name
// order, workspaces by the last part of their names, and the tracked files of a repository made by git.

#include <gtest/gtest.h>

#include "Controllers/QuickLaunch/CommandProviders/DefaultCommandProvider.h"
#include "Controllers/QuickLaunch/CommandProviders/GitFlowBranchProvider.h"
#include "Controllers/QuickLaunch/CommandProviders/ReferenceCommandProvider.h"
#include "Controllers/QuickLaunch/CommandProviders/RepositoryFileCommandProvider.h"
#include "Controllers/QuickLaunch/CommandProviders/WorkspaceCommandProvider.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"

namespace {

using Type = CommandDescriptor::ArgumentType;

// Flattens a provider's rows into one list, marking headers with '#', so that a single comparison
// checks the sections, their rows and the order of both. It reads what the last update left, so
// call update on the provider first.
QStringList titles(const CommandProvider& provider) {
    QStringList result;
    for (const CommandProviderItem& item : provider.items())
        result.append(item.isHeader() ? QLatin1Char('#') + item.title : item.title);
    return result;
}

// Only the name is filled in, so a query can match such a command by nothing else. The name is
// read as UTF-8, which keeps the ellipsis of "Push…" whole.
CommandDescriptor command(const char* name) {
    return CommandDescriptor{QString::fromUtf8(name), {}, {}};
}

// The upstream is a full reference name such as "refs/remotes/origin/main", while the branch
// itself is given by its short name. Without one the branch tracks nothing.
std::shared_ptr<const Reference> local(const QString& name, std::optional<QString> upstream = std::nullopt) {
    return std::make_shared<const LocalBranch>(0, QStringLiteral("refs/heads/") + name, name, QDateTime(),
                                               false, std::move(upstream));
}
// The name starts with the remote's own: "fork/theirs" becomes "refs/remotes/fork/theirs".
std::shared_ptr<const Reference> remote(const QString& name) {
    return RemoteBranch::make(QStringLiteral("refs/remotes/") + name, 0, QDateTime());
}
std::shared_ptr<const Reference> tag(const QString& name) {
    return std::make_shared<const Tag>(0, QStringLiteral("refs/tags/") + name, name, QDateTime());
}

TEST(CommandProvidersTest, DefaultSectionsAndTheirOrder) {
    RepositoryManager list(std::nullopt);
    // The first repository has no name of its own and is titled by its folder, "my-pushes"; the
    // second shows "Apples" in place of "other". They are given in the reverse of the order
    // expected in the list.
    list.repositories = {{QStringLiteral("/srv/code/my-pushes"), std::nullopt, 10},
                         {QStringLiteral("/srv/code/other"), QStringLiteral("Apples"), 20}};
    // Without a repository only repositories are listed.
    DefaultCommandProvider none({}, {}, list);
    none.update(QString());
    EXPECT_EQ(titles(none), (QStringList{"#Recent Repositories", "Apples", "my-pushes"}));

    DefaultCommandProvider provider({command("Pull\u2026"), command("Push\u2026"), command("Fetch\u2026")},
                                    {command("deploy"), command("Build")}, list);
    // Read before any update, so the custom commands are already in name order once the provider
    // is built: "deploy" was passed first.
    EXPECT_EQ(provider.allCustomCommands().front().name, QStringLiteral("Build"));
    provider.update(QString());
    EXPECT_EQ(titles(provider),
              (QStringList{"#Recent Repositories", "Apples", "my-pushes", "#Commands", "Fetch\u2026",
                           "Pull\u2026", "Push\u2026", "#Custom Commands", "Build", "deploy"}));
    // "Push…" heads the commands, which rise above the repositories whose best row scores lower.
    provider.update(QStringLiteral("push"));
    // A section that matches nothing loses its header too, as "#Custom Commands" does here. The
    // repositories' header also drops "Recent" once there is a query.
    EXPECT_EQ(titles(provider), (QStringList{"#Commands", "Push\u2026", "#Repositories", "my-pushes"}));
    // A path alone finds a repository.
    provider.update(QStringLiteral("other"));
    EXPECT_EQ(titles(provider), (QStringList{"#Repositories", "Apples"}));
    EXPECT_EQ(
        DefaultCommandProvider::homeRelativePath(QStringLiteral("/home/u/src/p"), QStringLiteral("/home/u")),
        QStringLiteral("~/src/p"));
    // Two steps up from /home/u reach the root, hence "../../" before "srv/x/p".
    EXPECT_EQ(DefaultCommandProvider::homeRelativePath(QStringLiteral("/srv/x/p"), QStringLiteral("/home/u")),
              QStringLiteral("~/../../srv/x/p"));
    // A folder nearer the root than the home folder is shown as it is.
    EXPECT_EQ(DefaultCommandProvider::homeRelativePath(QStringLiteral("/work"), QStringLiteral("/home/u")),
              QStringLiteral("/work"));
}

TEST(CommandProvidersTest, ReferencesWithPinsAndAPullRequestsRemote) {
    // The tag must stay at index 5, where the identity check below looks for it.
    const std::vector<std::shared_ptr<const Reference>> references{
        local(QStringLiteral("alone")),
        local(QStringLiteral("main"), QStringLiteral("refs/remotes/origin/main")),
        local(QStringLiteral("theirs"), QStringLiteral("refs/remotes/fork/theirs")),
        remote(QStringLiteral("fork/theirs")),
        remote(QStringLiteral("origin/main")),
        tag(QStringLiteral("v1")),
    };
    // Pins are full reference names, so this one means the local branch and not origin/main.
    const QStringList pinned{QStringLiteral("refs/heads/main")};
    // Each call builds a new provider, so no query or argument type carries over from the previous
    // check.
    const auto rows = [&](Type type, std::optional<QVariant> tagValue, const QString& query) {
        ReferenceCommandProvider provider(references, pinned, {QStringLiteral("x"), type, tagValue});
        provider.update(query);
        return titles(provider);
    };
    // A pinned branch is listed twice, under its pin and again in its usual place. Local branches
    // come before remote ones, and the tag is left out.
    EXPECT_EQ(rows(Type::branch, std::nullopt, QString()),
              (QStringList{"#Pinned", "main", "#Branches", "alone", "main", "theirs", "fork/theirs",
                           "origin/main"}));
    // The pinned branch is not a tag, so the whole "#Pinned" section is absent.
    EXPECT_EQ(rows(Type::tag, std::nullopt, QString()), (QStringList{"#Tags", "v1"}));
    // With no match the main section keeps its header, while "#Pinned" disappears with its last
    // row.
    EXPECT_EQ(rows(Type::localBranch, std::nullopt, QStringLiteral("zz")), (QStringList{"#Local Branches"}));
    EXPECT_EQ(rows(Type::remoteBranch, std::nullopt, QString()),
              (QStringList{"#Remote Branches", "fork/theirs", "origin/main"}));
    EXPECT_EQ(rows(Type::reference, std::nullopt, QStringLiteral("v1")), (QStringList{"#References", "v1"}));
    // A pull request on origin: no upstream or origin's, then origin's branches.
    const auto origin =
        std::make_shared<const Remote>(QStringLiteral("origin"), RepositoryUrl(QStringLiteral("x")));
    // "alone" has no upstream and "main" tracks origin, so both stay; "theirs" tracks fork and
    // goes, as does "fork/theirs".
    EXPECT_EQ(rows(Type::branch, QVariant::fromValue(origin), QString()),
              (QStringList{"#Pinned", "main", "#Branches", "alone", "main", "origin/main"}));
    // The value handed to a converter is the reference itself.
    ReferenceCommandProvider provider(references, {}, {QStringLiteral("x"), Type::tag, std::nullopt});
    provider.update(QString());
    // Row 0 is the header, so the tag is row 1. Shared pointers compare by address, so an equal
    // copy of the tag would fail here.
    EXPECT_EQ(referenceArgument<Tag>({provider.items()[1].value}), references[5]);
    // Asking for a kind the row does not hold gives an empty result.
    EXPECT_FALSE(referenceArgument<LocalBranch>({provider.items()[1].value}));
    // The prefix test is plain: origin also accepts origin2's upstreams.
    EXPECT_TRUE(ReferenceCommandProvider::tracksRemote(
        LocalBranch(0, "refs/heads/b", "b", QDateTime(), false, QStringLiteral("refs/remotes/origin2/b")),
        *origin));
}

TEST(CommandProvidersTest, GitFlowBranchesInNameOrderAndWorkspacesByLastName) {
    const std::vector<std::shared_ptr<const Reference>> references{
        local(QStringLiteral("release/1.10")), local(QStringLiteral("release/1.9")),
        local(QStringLiteral("main")), remote(QStringLiteral("origin/release/2"))};
    GitFlowSettings settings;
    settings.releasePrefix = QStringLiteral("release/");
    GitFlowBranchProvider releases(references, settings, Type::gitflowRelease);
    releases.update(QString());
    // Numbers in names compare by value: 9 comes before 10, where plain text order would put
    // "1.10" first. The remote branch is left out although its name contains the prefix.
    EXPECT_EQ(titles(releases), (QStringList{"#Git Flow Releases", "release/1.9", "release/1.10"}));
    // An empty prefix keeps every local branch.
    GitFlowBranchProvider features(references, settings, Type::gitflowFeature);
    features.update(QString());
    EXPECT_EQ(titles(features), (QStringList{"#Git Flow Features", "main", "release/1.9", "release/1.10"}));

    Workspace client = Workspace::make(QStringLiteral("Work/Client"));
    WorkspaceCommandProvider workspaces({client, Workspace::make()});
    workspaces.update(QStringLiteral("cl"));
    EXPECT_EQ(titles(workspaces), (QStringList{"#Workspaces", "Client"}));
    // Checked before the value is read, because a QVariant holding an unrelated type would yield a
    // default-made Workspace instead of an error.
    ASSERT_EQ(workspaces.items()[1].value.metaType(), QMetaType::fromType<Workspace>());
    EXPECT_EQ(workspaces.items()[1].value.value<Workspace>().id, client.id);
    workspaces.update(QStringLiteral("work"));
    // "Work" is only the parent part of "Work/Client" and is not searched, so just the header
    // remains.
    EXPECT_EQ(titles(workspaces), (QStringList{"#Workspaces"}));
}

class RepositoryFileProviderTest : public tarn::test::GitRunTest {};

TEST_F(RepositoryFileProviderTest, ListsTrackedFilesUnquotedAndMatchesNameAndPath) {
    const std::string repo = init_repository("repo");
    commit_file(repo, "src/main.c", "int main;\n", "main");
    // Git by default prints a path with such bytes quoted and escaped, so this name shows whether
    // the provider gets the real one.
    commit_file(repo, "caf\xc3\xa9.txt", "x\n", "cafe");
    // Written but never committed, so it must not appear in the list.
    write_file("repo/untracked.txt", "u\n");
    RepositoryFileCommandProvider provider(
        OpenRepositoryGitCommand::execute(QString::fromStdString(repo)).value());
    provider.update(QString());
    EXPECT_EQ(titles(provider),
              (QStringList{"#Repository Files", QString::fromUtf8("caf\xc3\xa9.txt"), "main.c"}));
    // The letters need only occur in order, not side by side: "m" and then "c" are found in
    // "main.c", while the other name has no "m".
    provider.update(QStringLiteral("mc"));
    EXPECT_EQ(titles(provider), (QStringList{"#Repository Files", "main.c"}));
    provider.update(QStringLiteral("src"));
    EXPECT_EQ(titles(provider), (QStringList{"#Repository Files", "main.c"}));
    // "src" is found in the path alone; the row carries that path, relative to the repository,
    // both as its second text and in its value.
    EXPECT_EQ(provider.items()[1].secondaryText, QStringLiteral("src/main.c"));
    EXPECT_EQ(provider.items()[1].value.value<RepositoryFile>().filePath, QStringLiteral("src/main.c"));
}

} // namespace
