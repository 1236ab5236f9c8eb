// The display model against git: texts built from diffs that git wrote, of files with the shapes that make
// diffs awkward, show exactly the two versions that git stores, at the line numbers the rulers print.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "GitFixture.h"
#include "Models/Diff/LineNumbersMap.h"
#include "Models/Diff/VisualPatch.h"

namespace {

using namespace tarn::test;
using Type = VisualLine::LineType;

// The literal is split before "ame" because "a" is a hex digit and would be taken into the \xb1
// escape.
const std::string kNonAsciiName = "\xc3\xa4\xc3\xb6\xc3\xbc \xc3\xb1"
                                  "ame.txt";

// Gives each test a fresh repository with two commits, tagged A and B, that differ in fifteen
// files. The tests read diffs with diffs() and the stored contents with version(), both through
// git, so the expected text never passes through the display model.
class VisualPatchFixtureTest : public GitFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the repository, since put() and commit() write
        // into it.
        GitFixture::SetUp();
        repository_ = init_repository();
        const std::string many = numbered(1, 30);
        put("renamed-old.txt", numbered(1, 12));
        put("mode.sh", "#!/bin/sh\necho one\necho two\n");
        put("newline-lost.txt", "one\ntwo\nthree\n");
        put("newline-gained.txt", "one\ntwo\nthree");
        put("newline-never.txt", "one\ntwo\nthree");
        put("newline-never-unchanged.txt", "one\ntwo\nthree");
        put("crlf.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
        put("emptied.txt", "one\ntwo\n");
        put("filled.txt", "");
        put("deleted.txt", "gone\nfor good\n");
        put("long.txt", many);
        put(kNonAsciiName, "gr\xc3\xb6\xc3\x9f"
                           "e\nsame\n\xe6\x97\xa5\xe6\x9c\xac\n");
        commit("A");

        std::filesystem::remove(path("repo/renamed-old.txt"));
        // One changed line out of twelve keeps the two files alike enough for git to see a rename.
        // The tests count on that: a separate deletion and addition would give sixteen diffs.
        put("renamed-new.txt", numbered(1, 5) + "changed six\n" + numbered(7, 12));
        put("mode.sh", "#!/bin/sh\necho one\necho 2\n", true);
        put("newline-lost.txt", "one\ntwo\nthree");
        put("newline-gained.txt", "one\ntwo\nthree\n");
        put("newline-never.txt", "one\ntwo\nthree!");
        put("newline-never-unchanged.txt", "one\n2\nthree");
        put("crlf.txt", "one\r\n2\r\nthree\r\nfour\r\nfive\r\n");
        put("emptied.txt", "");
        put("filled.txt", "now\nfilled\n");
        std::filesystem::remove(path("repo/deleted.txt"));
        put("long.txt",
            numbered(1, 3) + "changed four\n" + numbered(5, 24) + "inserted\n" + numbered(25, 30));
        put(kNonAsciiName, "gr\xc3\xb6\xc3\x9f"
                           "er\nsame\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n");
        put("added.txt", "new\nlines\n");
        // A diff without any hunk; its new version has no lines, so no numbers are expected.
        put("empty-new.txt", "");
        put("exec-new.sh", "#!/bin/sh\ntrue\n", true);
        commit("B");
    }

    // Both ends are included: numbered(5, 24) gives twenty lines.
    static std::string numbered(int first, int last) {
        std::string text;
        for (int line = first; line <= last; ++line)
            text += "line " + std::to_string(line) + "\n";
        return text;
    }

    // The mode is set on each call, so the one from an earlier version of the file or from the
    // umask does not carry over.
    void put(const std::string& name, const std::string& content, bool executable = false) {
        write_file("repo/" + name, content);
        std::filesystem::permissions(path("repo/" + name), executable ? std::filesystem::perms(0755)
                                                                      : std::filesystem::perms(0644));
    }

    void commit(const std::string& tag) {
        // -A also stages removals, which the deleted and the renamed file need.
        git(repository_, {"add", "-A"});
        git(repository_, {"commit", "-q", "-m", tag});
        git(repository_, {"tag", tag});
    }

    std::shared_ptr<const Patch> diffs(bool entireFile) {
        std::vector<std::string> arguments = gitDiffArguments();
        // No file here comes near 100000 lines, so with this much context a diff has a single hunk
        // that covers the whole file.
        if (entireFile) {
            arguments.push_back("--unified=100000");
            arguments.push_back("--inter-hunk-context=100000");
        }
        arguments.push_back("A");
        arguments.push_back("B");
        return parsedPatch(decoded(git(repository_, arguments)));
    }

    // No path means that the file does not exist in that revision, which equals an empty text. The
    // contents go through the same decoding as the patch, so the two can be compared as strings.
    QString version(const std::string& revision, const std::optional<QString>& path) {
        return path ? decoded(git(repository_, {"show", revision + ":" + path->toStdString()})) : QString();
    }

    std::string repository_;
};

// The file text a content line shows: a line before a pragma line has no line break in its file.
QString shownLine(const VisualPatch& patch, const VisualChunk& chunk, size_t index) {
    QString text = textOf(patch, chunk.visualLines[index].charRange);
    if (index + 1 < chunk.visualLines.size() && chunk.visualLines[index + 1].type == Type::pragma)
        text.chop(1);
    return text;
}

// Every display line with a number shows that line of its file, and every line of each file shown by the
// text is numbered exactly once.
void expectNumbersAgree(const VisualPatch& patch, const QString& oldVersion, const QString& newVersion,
                        bool showsOld, bool showsNew, const std::string& name) {
    LineNumbersMap map;
    map.update(&patch.visualDiff);
    // The map holds one entry for each display line, hunk headers included, and is indexed by
    // lineNumber below. A fatal failure in this helper ends only the helper; the calling test goes
    // on with its next step.
    ASSERT_EQ(static_cast<int64_t>(map.visualLines().size()), patch.visualDiff.lineCount) << name;
    // The line ends are kept, so a lost "\r" or a missing final line break shows up as a
    // difference.
    const QStringList oldLines = linesKeepingEnds(oldVersion);
    const QStringList newLines = linesKeepingEnds(newVersion);
    // Multisets, so that a line numbered twice is still visible afterwards.
    std::multiset<int64_t> oldSeen, newSeen;
    for (const VisualChunk& chunk : patch.visualDiff.visualChunks) {
        for (size_t index = 0; index < chunk.visualLines.size(); ++index) {
            const VisualLine& line = chunk.visualLines[index];
            const LineNumbersMap::SourceLineNumbers numbers = map.visualLines()[line.lineNumber];
            const QString text = shownLine(patch, chunk, index);
            if (line.type == Type::alignment || line.type == Type::pragma) {
                EXPECT_FALSE(numbers.src || numbers.dst) << name;
                continue;
            }
            // Context lines pass through both this block and the next one, since they have a
            // number on each side. The numbers start at 1, and the range checks protect the list
            // access.
            if (line.type != Type::added) {
                ASSERT_TRUE(numbers.src) << name;
                ASSERT_GE(*numbers.src, 1) << name;
                ASSERT_LE(*numbers.src, oldLines.size()) << name;
                EXPECT_EQ(text, oldLines[*numbers.src - 1]) << name << " old line " << *numbers.src;
                oldSeen.insert(*numbers.src);
            } else {
                EXPECT_FALSE(numbers.src) << name;
            }
            if (line.type != Type::deleted) {
                ASSERT_TRUE(numbers.dst) << name;
                ASSERT_GE(*numbers.dst, 1) << name;
                ASSERT_LE(*numbers.dst, newLines.size()) << name;
                EXPECT_EQ(text, newLines[*numbers.dst - 1]) << name << " new line " << *numbers.dst;
                newSeen.insert(*numbers.dst);
            } else {
                EXPECT_FALSE(numbers.dst) << name;
            }
        }
    }
    // The numbers are already known to lie between 1 and the line count. The right count without
    // duplicates then means that each line was seen exactly once: for three lines, {1, 2, 2} has
    // the right size but only two distinct values.
    if (showsOld) {
        EXPECT_EQ(oldSeen.size(), static_cast<size_t>(oldLines.size())) << name;
        EXPECT_EQ(std::set<int64_t>(oldSeen.begin(), oldSeen.end()).size(), oldSeen.size()) << name;
    }
    if (showsNew) {
        EXPECT_EQ(newSeen.size(), static_cast<size_t>(newLines.size())) << name;
        EXPECT_EQ(std::set<int64_t>(newSeen.begin(), newSeen.end()).size(), newSeen.size()) << name;
    }
}

TEST_F(VisualPatchFixtureTest, EntireFileTextsShowBothVersionsExactly) {
    const auto patch = diffs(true);
    std::set<QString> names;
    for (const std::shared_ptr<const Diff>& diff : patch->diffs()) {
        // A deleted file has no new path, so its old one names it.
        const std::string name = diff->newFilepath().value_or(diff->oldFilepath().value_or("")).toStdString();
        names.insert(QString::fromStdString(name));
        const QString oldVersion = version("A", diff->oldFilepath());
        const QString newVersion = version("B", diff->newFilepath());

        const VisualPatch splitPatch = splitVisualPatch(diff, true, VisualDiff::Location::revision);
        EXPECT_EQ(shownVersions(splitPatch), std::make_pair(oldVersion, newVersion)) << name;
        expectNumbersAgree(splitPatch, oldVersion, newVersion, true, true, name);

        // One column shows one version in full, hence one flag each. Both versions are still
        // passed, because context lines carry the numbers of both sides.
        const auto [left, right] = sideBySideVisualPatches(diff, true, VisualDiff::Location::revision);
        EXPECT_EQ(shownVersions(left).first, oldVersion) << name;
        EXPECT_EQ(shownVersions(right).second, newVersion) << name;
        expectNumbersAgree(left, oldVersion, newVersion, true, false, name);
        expectNumbersAgree(right, oldVersion, newVersion, false, true, name);
        for (const VisualChunk& chunk : left.visualDiff.visualChunks)
            EXPECT_FALSE(chunk.headerCharRange) << name;
    }
    // Fifteen different names also show that no file was reported twice.
    EXPECT_EQ(names.size(), 15u);
    EXPECT_TRUE(names.contains(QString::fromStdString(kNonAsciiName)));
    EXPECT_TRUE(names.contains("renamed-new.txt"));
}

TEST_F(VisualPatchFixtureTest, HunkTextsNumberTheirLinesAsTheFiles) {
    const auto patch = diffs(false);
    ASSERT_EQ(patch->diffs().size(), 15u);
    for (const std::shared_ptr<const Diff>& diff : patch->diffs()) {
        const std::string name = diff->newFilepath().value_or(diff->oldFilepath().value_or("")).toStdString();
        const QString oldVersion = version("A", diff->oldFilepath());
        const QString newVersion = version("B", diff->newFilepath());
        // Both flags are off, because lines between hunks are not shown. Only the lines that are
        // there get checked against the files.
        expectNumbersAgree(splitVisualPatch(diff, false, VisualDiff::Location::revision), oldVersion,
                           newVersion, false, false, name);
        const auto [left, right] = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
        expectNumbersAgree(left, oldVersion, newVersion, false, false, name);
        expectNumbersAgree(right, oldVersion, newVersion, false, false, name);
    }
}

} // namespace
