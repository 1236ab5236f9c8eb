/*
 * Reads the references of a real clone in two ways, through execute() and executeOld(), and holds
 * both against git's own for-each-ref. The references come back as parallel lists, with commit ids
 * as handles that a shared CommitStore turns back into hashes; local and remote branches are then
 * derived from these lists. The remaining tests feed the parsers directly, with hand-built byte
 * records and for-each-ref lines, to fix what is refused, what is skipped and in which order
 * results come.
 */
#include <map>
#include <memory>
#include <sstream>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitConfigFile.h"
#include "GitFixture.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class GetReferencesGitCommandTest : public tarn::test::GitFixture {
protected:
    // A clone with two local branches (one tracking), a remote branch and the remote's HEAD, a
    // lightweight and an annotated tag.
    std::string makeRepository() {
        const std::string origin = init_repository("origin");
        commit_file(origin, "a.txt", "a\n", "first");
        commit_file(origin, "b.txt", "b\n", "second");
        git(root(), {"clone", "--quiet", origin, path("clone")});
        const std::string clone = path("clone");
        // Cloning already made main with its upstream and the remote's HEAD. This branch starts
        // from a commit and not from a remote branch, so it gets no upstream. HEAD~1 exists
        // because the origin has two commits.
        git(clone, {"branch", "feature", "HEAD~1"});
        git(clone, {"tag", "light", "HEAD~1"});
        git(clone, {"tag", "-a", "-m", "note", "annotated"});
        return clone;
    }

    std::shared_ptr<const GitModule> open(const std::string& folder) {
        return OpenRepositoryGitCommand::execute(qs(folder)).value();
    }

    // name -> commit id, and the symbolic references, as for-each-ref reports them (tags peeled).
    void forEachRef(const std::string& folder, std::map<QString, QString>& direct,
                    std::map<QString, QString>& symbolic) {
        // Reference names cannot contain spaces, so a space separates the fields without doubt.
        // Empty fields survive the split: a plain branch gives its name, its id and two empty
        // strings, still four fields.
        std::istringstream lines(
            git(folder, {"for-each-ref", "--format=%(refname) %(objectname) %(*objectname) %(symref)"}));
        std::string line;
        while (std::getline(lines, line)) {
            const QStringList fields = qs(line).split(QLatin1Char(' '));
            // A fatal assertion can only stand in a function that returns void, so the results go
            // out through the two reference parameters.
            ASSERT_EQ(fields.size(), 4) << line;
            // A symbolic reference is recorded by its target. Otherwise the third field, the
            // commit behind an annotated tag, wins over the tag object's own id.
            if (!fields[3].isEmpty())
                symbolic[fields[0]] = fields[3];
            else
                direct[fields[0]] = fields[2].isEmpty() ? fields[1] : fields[2];
        }
    }
};

TEST_F(GetReferencesGitCommandTest, BothRoadsAgreeWithForEachRef) {
    const std::string clone = makeRepository();
    const auto module = open(clone);
    const auto config = readGitConfig(module->gitConfigUrl()).value();
    // Both readers get the same store, so the handles in either result can be looked up in it.
    CommitStore store(*module);

    std::map<QString, QString> direct;
    std::map<QString, QString> symbolic;
    forEachRef(clone, direct, symbolic);
    // Guards the comparison below: without a symbolic reference in the clone, two empty maps would
    // agree and prove nothing.
    ASSERT_EQ(symbolic.count("refs/remotes/origin/HEAD"), 1u);

    const auto library = GetReferencesGitCommand::execute(*module, *config, false, store).value();
    const auto old = GetReferencesGitCommand::executeOld(*module, false, store).value();
    for (const auto& storage : {library, old}) {
        std::map<QString, QString> read;
        // refs() and oidHandles() run in parallel, so one index serves both. HEAD is left out
        // because for-each-ref lists only names under refs/.
        for (qsizetype i = 0; i < storage->refs().size(); ++i) {
            if (storage->refs()[i] != QLatin1String("HEAD"))
                read[storage->refs()[i]] =
                    store.sha(storage->oidHandles()[static_cast<size_t>(i)]).hexString();
        }
        EXPECT_EQ(read, direct);
        std::map<QString, QString> readSymbolic;
        for (qsizetype i = 0; i < storage->symrefs().size(); ++i) {
            if (storage->symrefs()[i] != QLatin1String("HEAD"))
                readSymbolic[storage->symrefs()[i]] = storage->symrefTargets()[i];
        }
        EXPECT_EQ(readSymbolic, symbolic);
    }
    // Only the old road delivers committer dates, one for each reference; execute() leaves the
    // list empty.
    EXPECT_TRUE(library->committerDates().empty());
    ASSERT_EQ(old->committerDates().size(), static_cast<size_t>(old->refs().size()));
    const qsizetype light = old->refs().indexOf("refs/tags/light");
    EXPECT_EQ(old->committerDates()[static_cast<size_t>(light)].toSecsSinceEpoch(),
              qs(git(clone, {"log", "-1", "--format=%ct", "HEAD~1"})).trimmed().toLongLong());

    // HEAD on main: a symbolic HEAD, main active with its upstream, the remote's HEAD left out.
    ASSERT_TRUE(library->symrefs().contains("HEAD"));
    // The branches come in name order, so feature stands before main.
    const auto locals = GetReferencesGitCommand::localBranches(*library);
    ASSERT_EQ(locals.size(), 2u);
    EXPECT_EQ(locals[0]->name(), "feature");
    EXPECT_FALSE(locals[0]->isActive());
    EXPECT_EQ(locals[0]->upstreamFullReference(), std::nullopt);
    EXPECT_EQ(locals[1]->name(), "main");
    EXPECT_TRUE(locals[1]->isActive());
    EXPECT_EQ(locals[1]->upstreamFullReference(), std::optional<QString>("refs/remotes/origin/main"));
    // No dates were read on this road, so the branch falls back to second 0 of the epoch.
    EXPECT_EQ(locals[1]->committerDate().toSecsSinceEpoch(), 0);
    const auto remotes = GetReferencesGitCommand::remoteBranches(*library);
    ASSERT_EQ(remotes.size(), 1u);
    EXPECT_EQ(remotes[0]->name(), "origin/main");
    EXPECT_EQ(remotes[0]->remote(), "origin");
    EXPECT_EQ(remotes[0]->shortName(), "main");

    const auto hidden = GetReferencesGitCommand::execute(*module, *config, true, store).value();
    for (const QString& name : hidden->refs())
        EXPECT_FALSE(name.startsWith("refs/tags")) << name.toStdString();
    // Leaving out the tags changes the hash although the repository itself is the same.
    EXPECT_NE(hidden->refsHash(), library->refsHash());

    // Detached: HEAD is an ordinary reference and no branch is active.
    git(clone, {"checkout", "--quiet", "--detach", "HEAD~1"});
    // HEAD moves from the symbolic list to the ordinary one, where it has a commit id of its own.
    const auto detached = GetReferencesGitCommand::execute(*module, *config, false, store).value();
    EXPECT_FALSE(detached->symrefs().contains("HEAD"));
    ASSERT_TRUE(detached->refs().contains("HEAD"));
    for (const auto& branch : GetReferencesGitCommand::localBranches(*detached))
        EXPECT_FALSE(branch->isActive());
}

TEST_F(GetReferencesGitCommandTest, RecordDecoding) {
    uint8_t names[] = {'a', 'b', 0xff, 'c'};
    // End offsets, not lengths: name 0 is bytes 0 to 2, "ab", and name 1 is bytes 2 to 4, which
    // start with 0xff.
    uint64_t nameEnds[] = {2, 4};
    OidHandle targets[] = {7, 9};
    // The ends 1, 3, 4, 5 and 6 cut the text into H, r1, X, t and Z, read in pairs as name and
    // target.
    uint8_t symrefText[] = {'H', 'r', '1', 'X', 't', 'Z'};
    uint64_t symrefEnds[] = {1, 3, 4, 5, 6};
    // The record only points into the local arrays above, so changing an array or a length below
    // changes what the next parse sees.
    BtReferences record{};
    record.names = names;
    record.names_len = 2;
    record.name_ends = nameEnds;
    record.name_ends_len = 1;
    record.targets = targets;
    record.targets_len = 1;
    record.symref_text = symrefText;
    record.symref_text_len = sizeof symrefText;
    record.symref_ends = symrefEnds;

    const auto one = parseReference(record).value();
    EXPECT_EQ(one.first, QStringList{"ab"});
    EXPECT_EQ(one.second, std::vector<OidHandle>{7});

    // The byte 0xff never occurs in UTF-8, so the second name cannot be decoded. One bad name
    // fails the whole record; the readable "ab" is not returned either.
    record.names_len = 4;
    record.name_ends_len = 2;
    const auto bad = parseReference(record);
    ASSERT_FALSE(bad.has_value());
    EXPECT_TRUE(bad.error().is(ResultError::Kind::bug));
    EXPECT_EQ(bad.error().message(), "Failed to decode ref name as utf8");

    // An end offset past the buffer is refused, never read.
    record.names_len = 3;
    record.name_ends_len = 1;
    nameEnds[0] = 5;
    EXPECT_FALSE(parseReference(record).has_value());

    const struct {
        uint64_t ends;
        QStringList names;
        QStringList targets;
    } cases[] = {
        {0, {}, {}},
        {1, {}, {}},
        {5, {"H", "X"}, {"r1", "t"}},
    };
    // Only the number of ends varies. Names and targets need two pieces for a pair, so one end
    // yields nothing, and with five the leftover Z is dropped.
    for (const auto& entry : cases) {
        record.symref_ends_len = entry.ends;
        const auto symbolic = parseSymbolicReference(record).value();
        EXPECT_EQ(symbolic.first, entry.names) << entry.ends;
        EXPECT_EQ(symbolic.second, entry.targets) << entry.ends;
    }
}

TEST_F(GetReferencesGitCommandTest, ForEachRefLinesThatAreSkipped) {
    const std::string repository = init_repository();
    const auto module = open(repository);
    CommitStore store(*module);
    const QString id = QString(40, QLatin1Char('a'));
    // A line needs eight tab-separated fields: "seven" has one too few and "nine" has too many.
    // Also skipped are the id of 39 digits, the upper-case id, FETCH_HEAD and the empty line. In
    // the lines kept, the sixth field is the date and the seventh stands in when the sixth is no
    // number.
    const QString output =
        QStringList{
            id + "\trefs/heads/ok\t\t\t\t100 +0200\t\t",
            id + "\trefs/heads/seven\t\t\t\t\t",
            id + "\trefs/heads/nine\t\t\t\t\t\t\t\t",
            id.left(39) + "\trefs/heads/short\t\t\t\t\t\t",
            id.toUpper() + "\trefs/heads/upper\t\t\t\t\t\t",
            id + "\tFETCH_HEAD\t\t\t\t\t\t",
            "",
            id + "\trefs/heads/letter\t\t\t\t12a\t+5\t",
            id + "\trefs/heads/plus\t\t\t\t+42\t\t",
        }
            .join('\n');
    const auto storage = GetReferencesGitCommand::parseForEachRefOutput(output, store);
    // The result is sorted by name, not in input order, and the dates move along with their names.
    EXPECT_EQ(storage->refs(), (QStringList{"refs/heads/letter", "refs/heads/ok", "refs/heads/plus"}));
    std::vector<int64_t> seconds;
    for (const QDateTime& date : storage->committerDates())
        seconds.push_back(date.toSecsSinceEpoch());
    // "12a" is no number, so "+5" from the next field counts; "100 +0200" gives 100, the zone
    // leaving the seconds unchanged; "+42" is read with its sign.
    EXPECT_EQ(seconds, (std::vector<int64_t>{5, 100, 42}));

    // An empty repository: empty output is no error on either road.
    EXPECT_TRUE(GetReferencesGitCommand::executeOld(*module, false, store).value()->refs().isEmpty());
}

} // namespace
