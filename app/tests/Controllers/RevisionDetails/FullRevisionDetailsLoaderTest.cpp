/*
 * Loads commit details through FullRevisionDetailsLoader from a real repository and compares the
 * changed files with what the git command prints for the same commits. Both sides are turned into
 * sorted "letter path" lines, so the comparison doesn't depend on the order either side uses. A
 * second test covers the failures: commits that don't exist, a target of several commits and a
 * canceled monitor.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/FullRevisionDetailsLoader.h"
#include "RefreshTestSupport.h"
#include "RevisionDetailsFixture.h"

namespace {

using tarn::test::RevisionDetailsRepository;

class FullRevisionDetailsLoaderTest : public RevisionDetailsRepository<tarn::test::GitFixture> {
protected:
    Sha sha(const std::string& name) { return Sha::parsing(std::string_view(ids[name])); }

    // git's name-status lines as "letter path" (a rename: "R old -> new"), sorted.
    static std::vector<std::string> gitList(const std::string& output) {
        std::vector<std::string> lines;
        for (const QString& line : QString::fromStdString(output).split('\n', Qt::SkipEmptyParts)) {
            // Git separates the fields with tabs, and a rename has three: "R100", the old path and
            // the new one. Keeping only the first letter drops the similarity score, so that line
            // becomes "R old -> new".
            const QStringList fields = line.split('\t');
            const QString letter = fields[0].left(1);
            lines.push_back((fields.size() == 3 ? letter + ' ' + fields[1] + " -> " + fields[2]
                                                : letter + ' ' + fields[1])
                                .toStdString());
        }
        std::ranges::sort(lines);
        return lines;
    }

    static std::vector<std::string> ourList(const FullRevisionDetails& details) {
        std::vector<std::string> lines;
        for (const auto& file : details.changedFiles()) {
            // The change type's numeric value is the index into this string, so the letters must
            // stay in the order of the enumerators. A type inserted in the middle needs its letter
            // at the same position.
            static const char letters[] = "MADIRCUTX";
            const QString letter(QChar(letters[static_cast<int>(file->changeType())]));
            // An old path selects the arrow form, matching the three-field lines on git's side.
            lines.push_back((file->oldPath() ? letter + ' ' + *file->oldPath() + " -> " + file->path()
                                             : letter + ' ' + file->path())
                                .toStdString());
        }
        std::ranges::sort(lines);
        return lines;
    }
};

TEST_F(FullRevisionDetailsLoaderTest, ChangedFilesEqualGitsLists) {
    const std::string repository = init_repository();
    makeRepository(repository);
    const auto opened = tarn::test::openRepository(repository);
    const auto monitor = JobMonitor::create();
    struct Case {
        std::shared_ptr<const RevisionDiffTarget> target;
        std::vector<std::string> gitArguments;
        FullRevisionDetails::Kind kind;
    };
    // The root commit has no parent, so git lists its files only with --root. The merge is given
    // with its first parent, since diff-tree prints no plain list for a merge alone; the loader
    // must compare against that parent too. --no-commit-id keeps out the id line, which gitList
    // would take for a file. A range takes the newer commit first, whereas git diff takes the
    // older one first.
    const std::vector<Case> cases = {
        {std::make_shared<RevisionDiffTarget::Revision>(sha("root")),
         {"diff-tree", "-r", "-M", "--name-status", "--root", "--no-commit-id", ids["root"]},
         FullRevisionDetails::Kind::revision},
        {std::make_shared<RevisionDiffTarget::Revision>(sha("second")),
         {"diff-tree", "-r", "-M", "--name-status", "--no-commit-id", ids["second"]},
         FullRevisionDetails::Kind::revision},
        {std::make_shared<RevisionDiffTarget::Revision>(sha("merge")),
         {"diff-tree", "-r", "-M", "--name-status", "--no-commit-id", ids["merge"] + "^", ids["merge"]},
         FullRevisionDetails::Kind::revision},
        {std::make_shared<RevisionDiffTarget::Range>(sha("merge"), sha("root")),
         {"diff", "-M", "--name-status", ids["root"], ids["merge"]},
         FullRevisionDetails::Kind::range},
    };
    for (const Case& entry : cases) {
        const auto loaded =
            FullRevisionDetailsLoader::load(*opened.module, *entry.target, {}, *opened.store, *monitor);
        // The result is dereferenced below, so a failed load has to end the test here, with its
        // description printed.
        ASSERT_TRUE(loaded.has_value()) << loaded.error().description().toStdString();
        EXPECT_EQ((*loaded)->kind(), entry.kind);
        EXPECT_EQ((*loaded)->revisionDetails()->sha(), entry.target->sha());
        EXPECT_EQ(ourList(**loaded), gitList(git(repository, entry.gitArguments)))
            << entry.target->sha().hexString().toStdString();
        // Only a range is checked for source details; they belong to the older commit, the second
        // argument of the range.
        if (entry.kind == FullRevisionDetails::Kind::range) {
            EXPECT_EQ((*loaded)->srcRevisionDetails()->sha(), sha("root"));
        } else {
            // One commit's files come in the changed-file order.
            EXPECT_TRUE(std::ranges::is_sorted((*loaded)->changedFiles(), ChangedFile::PointerLess()));
        }
    }
}

TEST_F(FullRevisionDetailsLoaderTest, MissingCommitsAndSeveralCommitsFail) {
    const std::string repository = init_repository();
    makeRepository(repository);
    const auto opened = tarn::test::openRepository(repository);
    const auto monitor = JobMonitor::create();
    // A well-formed id of 40 hex digits that names no commit in this repository, so parsing works
    // and the lookup is what fails.
    const Sha missing = Sha::parsing(std::string_view("00000000000000000000000000000000000000aa"));
    const auto range = FullRevisionDetailsLoader::load(
        *opened.module, RevisionDiffTarget::Range(sha("merge"), missing), {}, *opened.store, *monitor);
    ASSERT_FALSE(range.has_value());
    EXPECT_EQ(range.error().kind(), ResultError::Kind::generic);
    // The message names both ends of the range, although only the second is missing.
    EXPECT_EQ(range.error().message(),
              QString("Commit not found: ") + ids["merge"].c_str() + " or " + missing.hexString());
    const auto one = FullRevisionDetailsLoader::load(*opened.module, RevisionDiffTarget::Revision(missing),
                                                     {}, *opened.store, *monitor);
    ASSERT_FALSE(one.has_value());
    EXPECT_EQ(one.error().message(), "Commit not found: " + missing.hexString());
    const auto several = FullRevisionDetailsLoader::load(
        *opened.module, RevisionDiffTarget::MultipleRevisions({sha("merge"), sha("root"), sha("side")}), {},
        *opened.store, *monitor);
    ASSERT_FALSE(several.has_value());
    // Three commits are reported as a bug, not as a generic failure like the missing commits
    // above.
    EXPECT_EQ(several.error().kind(), ResultError::Kind::bug);
    // Canceling comes last because all loads here share this monitor. The root commit exists, so
    // the cancellation alone makes the next load fail.
    monitor->cancel();
    const auto canceled = FullRevisionDetailsLoader::load(
        *opened.module, RevisionDiffTarget::Revision(sha("root")), {}, *opened.store, *monitor);
    ASSERT_FALSE(canceled.has_value());
    EXPECT_EQ(canceled.error().kind(), ResultError::Kind::canceled);
}

} // namespace
