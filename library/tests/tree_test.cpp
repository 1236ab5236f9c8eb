/*
 * Checks tree parsing, tree order, recursive walks, rename detection and object peeling, partly
 * against fixed values and partly against what git prints for the same objects. The first group
 * feeds hand-made bytes to the entry parser through a cursor and needs no repository. The second
 * group writes objects with git's plumbing, opens the object database afterwards, peels ids to
 * trees and walks them. Its results are formatted as ls-tree or raw diff-tree lines, so a mismatch
 * shows up as a plain text difference. Errors are compared by their full text, which makes the
 * wording of the library's messages part of what is tested.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "object_db/rename_detection.h"
#include "object_db/tree.h"
#include "tree_fixture.h"

namespace {

using object_db::FileChange;
using object_db::TreeObject;
using object_db::tree::TreeEntry;
using parsing::ByteCursor;
using tarn::test::oid;
using tarn::test::raw_lines;
using tarn::test::TreeFile;

// Standard output of a plumbing run that must succeed, without its final line feed.
std::string output_of(const tarn::test::ProcessOutput& result) {
    // A failed run is reported with git's error output but does not stop the test, since a
    // function that returns a value cannot use ASSERT.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return tarn::test::without_newline(result.out);
}

// A success becomes a fixed text, so a test that expects an error fails with a readable difference
// and never asks a successful result for its error.
template <typename T> std::string error_text(const Result<T>& result) {
    return result ? std::string("(success)") : result.error().to_string();
}

// A binary id as a tree entry stores it: 20 raw bytes, not 40 hex digits. 'A' is 0x41, so its hex
// form is "41" twenty times.
const std::string kId(20, 'A');

TEST(TreeEntries, ModesNamesAndIds) {
    // Three entries back to back, as a tree object holds them: mode, space, name, zero byte, 20 id
    // bytes, with nothing between entries. The zero bytes are added as separate strings because
    // one inside a literal would end it there. The third entry has an empty name.
    const std::string bytes = "100644 file.txt" + std::string(1, '\0') + kId + "40000 dir" +
                              std::string(1, '\0') + kId + "100644 " + std::string(1, '\0') + kId;
    // One cursor serves all four calls below, so each call must leave it exactly behind the entry
    // it read.
    ByteCursor cursor{bytes, 0};
    auto first = object_db::tree::parse_tree_entry(cursor);
    // The outer value says that parsing succeeded, the inner one that there was an entry to parse.
    ASSERT_TRUE(first.has_value() && first->has_value()) << error_text(first);
    EXPECT_EQ((*first)->name, "file.txt");
    EXPECT_EQ((*first)->mode, 0100644u);
    std::string hex;
    for (int i = 0; i < 20; ++i)
        hex += "41";
    EXPECT_EQ((*first)->id.to_hex(), hex);
    auto second = object_db::tree::parse_tree_entry(cursor);
    ASSERT_TRUE(second.has_value() && second->has_value());
    EXPECT_EQ((*second)->name, "dir");
    EXPECT_TRUE((*second)->is_tree());
    auto empty_name = object_db::tree::parse_tree_entry(cursor);
    ASSERT_TRUE(empty_name.has_value() && empty_name->has_value()) << "an empty name is accepted";
    EXPECT_EQ((*empty_name)->name, "");
    // The end of the data is a success that holds no entry, which is how a caller tells it from a
    // damaged tree.
    auto end = object_db::tree::parse_tree_entry(cursor);
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->has_value());
}

TEST(TreeEntries, MalformedEntries) {
    const std::string zero(1, '\0');
    struct Case {
        std::string bytes;
        std::string error;
    };
    // Each case breaks the entry at a later point: mode, space, name, zero byte, id. A bad first
    // character ("x", a space, "9") is a mode that cannot be read, while an 8 after valid octal
    // digits, as in 100648, is a malformed one. The last case stops at 19 of the 20 id bytes.
    const Case cases[] = {
        {"x100644 a" + zero + kId, "read file mode"},
        {" a" + zero + kId, "read file mode"},
        {"100648 a" + zero + kId, "malformed mode in tree entry"},
        {"9 a" + zero + kId, "read file mode"},
        {"100644", "advance whitespace"},
        {"100644_a" + zero + kId, "advance whitespace"},
        {"100644 ", "find end of file name"},
        {"100644 name-without-end", "advance \\0"},
        {"100644 name" + zero + kId.substr(0, 19), "find end tree-ish"},
    };
    for (const auto& [bytes, error] : cases) {
        ByteCursor cursor{bytes, 0};
        EXPECT_EQ(error_text(object_db::tree::parse_tree_entry(cursor)), error) << bytes;
    }
}

TEST(TreeEntries, LegacyModesReadAsGitReadsThem) {
    const std::string zero(1, '\0');
    // The file type is taken from the bits under 0170000, and for regular files only the owner's
    // execute bit counts: 100664 becomes 0100644, 100744 becomes 0100755. A type that is neither
    // file, directory nor link reads as a submodule, which covers 170000, 0 and 644. In 1006440
    // the extra digit shifts the type bits to zero, so it is a submodule too. The last mode has
    // more digits than 32 bits can hold, and its low digits decide.
    const std::pair<const char*, uint32_t> cases[] = {
        {"100664", 0100644},  {"100640", 0100644}, {"100600", 0100644},  {"100000", 0100644},
        {"0100644", 0100644}, {"100775", 0100755}, {"100700", 0100755},  {"100744", 0100755},
        {"040000", 040000},   {"40755", 040000},   {"120777", 0120000},  {"170000", 0160000},
        {"0", 0160000},       {"644", 0160000},    {"1006440", 0160000}, {"777777777777100644", 0100644},
    };
    for (const auto& [mode, expected] : cases) {
        const std::string bytes = std::string(mode) + " a" + zero + kId;
        ByteCursor cursor{bytes, 0};
        auto entry = object_db::tree::parse_tree_entry(cursor);
        ASSERT_TRUE(entry.has_value() && entry->has_value()) << mode << ": " << error_text(entry);
        EXPECT_EQ((*entry)->mode, expected) << mode;
    }
}

TEST(TreeEntries, TreeOrder) {
    using object_db::tree::compare_tree_order;
    // A directory compares as if its name ended in a slash. The bytes run '.' 0x2E, '/' 0x2F, '0'
    // 0x30, so directory a falls between a.txt and a0, while file a comes before all of them.
    EXPECT_LT(compare_tree_order("a", false, "a.txt", false), 0);
    EXPECT_GT(compare_tree_order("a", true, "a.txt", false), 0) << "a directory a sorts after a.txt";
    EXPECT_LT(compare_tree_order("a", true, "a0", false), 0) << "and before a0";
    EXPECT_LT(compare_tree_order("a", false, "a", true), 0) << "a file and a directory of one name differ";
    EXPECT_EQ(compare_tree_order("a", true, "a", true), 0);
    EXPECT_EQ(compare_tree_order("a", false, "a", false), 0);
    // 0xC3 is 195 and 'z' is 122. Compared as signed characters, 0xC3 would be negative and sort
    // first.
    EXPECT_GT(compare_tree_order("\xC3\xA9", false, "z", false), 0) << "bytes compare unsigned";
    EXPECT_LT(compare_tree_order("", false, "a", false), 0);
}

TEST(TreeEntries, ModeKinds) {
    using object_db::tree::modes_of_same_kind;
    // The two regular file modes are one kind, so gaining the execute bit is a modification (M in
    // the raw format). Moving between file, link and submodule is a type change (T).
    EXPECT_TRUE(modes_of_same_kind(0100644, 0100755));
    EXPECT_TRUE(modes_of_same_kind(0120000, 0120000));
    EXPECT_TRUE(modes_of_same_kind(0160000, 0160000));
    EXPECT_FALSE(modes_of_same_kind(0100644, 0120000));
    EXPECT_FALSE(modes_of_same_kind(0100644, 0160000));
    EXPECT_FALSE(modes_of_same_kind(0120000, 0160000));
}

// Adds peeling and diffing to the repository fixture. Both return their errors instead of
// asserting, so the failure tests can compare the error text.
class Trees : public tarn::test::TreeFixture {
protected:
    // Shared by all the object reads of one test; googletest builds a new fixture object for each
    // test.
    Inflater inflater;

    // The id must be bare hex without a line feed, because oid unwraps the parsed id without
    // checking it.
    Result<TreeObject> peel(const ObjectDb& db, const std::string& id) {
        return object_db::peel_to_tree(db, oid(id), inflater);
    }

    // Both ids are peeled first, so commits can be passed as well as trees. An error from either
    // peel or from the walk ends the function and becomes its result.
    Result<std::vector<FileChange>> diff(const ObjectDb& db, const std::string& old_id,
                                         const std::string& new_id) {
        BT_ASSIGN_OR_RETURN(const TreeObject old_tree, peel(db, old_id));
        BT_ASSIGN_OR_RETURN(const TreeObject new_tree, peel(db, new_id));
        std::vector<FileChange> changes;
        // The walk extends this one buffer with directory names on the way down and must cut it
        // back on the way up. A leftover part would end up in the paths of later entries, hence
        // the check after the walk.
        std::string path;
        BT_TRY(object_db::tree::walk_tree_recursive(db, inflater, old_tree, new_tree, path, changes));
        EXPECT_EQ(path, "") << "the path buffer is cut back";
        return changes;
    }

    // A real commit whose tree holds every kind of entry, for the walks.
    std::string full_tree() {
        // The names are chosen for their order: a, a.txt and a0 are plain neighbours, whereas
        // dir.txt sorts before the directory dir. The submodule id names no object in the
        // repository, so a walk that tried to open it would fail. The accented name covers bytes
        // above 127.
        return make_tree({
            {"a", "file a\n"},
            {"a.txt", "a dot txt\n"},
            {"a0", "a zero\n"},
            {"b/c/deep.txt", "deep\n"},
            {"b/c/run.sh", "#!/bin/sh\n", 0100755},
            {"b/link", "../a", 0120000},
            {"b/sub", std::string(40, 'e'), 0160000},
            {"dir/x", "x\n"},
            {"dir.txt", "dir dot txt\n"},
            {"\xC3\xA9t\xC3\xA9 name", "accented\n"},
        });
    }
};

TEST_F(Trees, RecursiveListingIsLsTreeRecursive) {
    const std::string tree = full_tree();
    ObjectDb db = open_db();
    auto peeled = peel(db, tree);
    ASSERT_TRUE(peeled.has_value()) << peeled.error().to_string();
    auto listed = object_db::tree::list_tree_recursive(db, inflater, *peeled);
    ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
    std::string ours;
    for (const auto& entry : *listed) {
        // An entry carries no type of its own here, so the word ls-tree prints is derived from the
        // mode. Files and symbolic links are both blobs.
        const char* type = entry.mode == 040000 ? "tree" : entry.mode == 0160000 ? "commit" : "blob";
        ours += fmt::format("{:06o} {} {}\t{}\n", entry.mode, type, entry.id.to_hex(), entry.path);
    }
    // With -t git lists the directories too, as the library's listing does. Without
    // core.quotePath=false git would print the accented name quoted and escaped.
    EXPECT_EQ(ours, git(repo, {"-c", "core.quotePath=false", "ls-tree", "-r", "-t", tree}));
}

TEST_F(Trees, EmptyTreeAgainstATreeAddsEveryFileInTreeOrder) {
    const std::string tree = full_tree();
    ObjectDb db = open_db();
    auto stored = object_db::find_object(db, object_db::empty_tree_id(), inflater);
    ASSERT_TRUE(stored.has_value()) << stored.error().to_string();
    // This proves that the diff below cannot have read the empty tree from the repository: peeling
    // has to supply it for its well-known id.
    ASSERT_FALSE(stored->has_value()) << "the empty tree is not stored in this repository";
    auto changes = diff(db, object_db::empty_tree_id().to_hex(), tree);
    ASSERT_TRUE(changes.has_value()) << changes.error().to_string();
    std::string listed;
    for (const auto& change : *changes) {
        const auto* added = change.get_if<FileChange::Added>();
        ASSERT_NE(added, nullptr);
        // The walk reports files, links and submodules but not the directories that hold them, so
        // there is no tree case here and ls-tree runs without -t.
        const char* type = added->mode == 0160000 ? "commit" : "blob";
        listed += fmt::format("{:06o} {} {}\t{}\n", added->mode, type, added->id.to_hex(), added->path);
    }
    EXPECT_EQ(listed, git(repo, {"-c", "core.quotePath=false", "ls-tree", "-r", tree}));

    auto same = diff(db, tree, tree);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(same->empty()) << "a tree compared with itself";
}

TEST_F(Trees, DiffsAgreeWithGitDiffTree) {
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += fmt::format("shared line number {:02}\n", i);
    // Keeps the first lines of the shared text and gives the rest a tag that matches nothing else.
    // variant(17, "changed") shares 17 lines of 22 bytes, 374 of its 443 bytes, or about 84
    // percent.
    const auto variant = [](int keep, const std::string& tag) {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += i < keep ? fmt::format("shared line number {:02}\n", i)
                             : fmt::format("{} line number {:02}\n", tag, i);
        return text;
    };
    struct Case {
        const char* name;
        std::vector<TreeFile> before, after;
    };
    // The rename cases sit around git's default limit of 50 percent similarity. Among the three
    // candidates c2.txt wins, with 18 shared lines (396 of 440 bytes, 90 percent) against 60
    // percent for c1.txt and 70 for c3.txt. The last case shares 8 lines, 176 of 440 bytes or 40
    // percent, and must stay a deletion and an addition.
    const std::vector<Case> cases = {
        {"add", {{"a.txt", "a\n"}}, {{"a.txt", "a\n"}, {"b/c.txt", "c\n"}, {"b/d.txt", "d\n"}}},
        {"delete", {{"a.txt", "a\n"}, {"dir/x", "x\n"}, {"dir/y/z", "z\n"}}, {{"a.txt", "a\n"}}},
        {"modify beside an unchanged subtree",
         {{"a.txt", "one\n"}, {"keep/k", "k\n"}},
         {{"a.txt", "two\n"}, {"keep/k", "k\n"}}},
        {"mode change", {{"run.sh", "echo\n"}}, {{"run.sh", "echo\n", 0100755}}},
        {"type changes",
         {{"f", "target\n"}, {"g", "g\n"}, {"h", "h\n", 0120000}},
         {{"f", "target\n", 0120000}, {"g", std::string(40, '1'), 0160000}, {"h", "h\n"}}},
        {"submodule moved",
         {{"sub", std::string(40, '1'), 0160000}},
         {{"sub", std::string(40, '2'), 0160000}}},
        {"file to directory and back", {{"a", "a\n"}, {"b/c", "c\n"}}, {{"a/b", "a\n"}, {"b", "c\n"}}},
        {"names around a directory",
         {{"a.txt", "1\n"}, {"a/x", "1\n"}, {"a0", "1\n"}},
         {{"a.txt", "2\n"}, {"a/x", "2\n"}, {"a0", "2\n"}}},
        {"exact rename",
         {{"old/name.txt", lines}, {"stay", "s\n"}},
         {{"new/place/name.txt", lines}, {"stay", "s\n"}}},
        {"similar rename", {{"src/main.c", lines}}, {{"lib/core.c", variant(17, "changed")}}},
        {"rename among several candidates",
         {{"c1.txt", variant(12, "one")}, {"c2.txt", variant(18, "two")}, {"c3.txt", variant(14, "three")}},
         {{"x/target.txt", lines}}},
        {"renamed and modified", {{"b/x", lines}, {"c", "old\n"}}, {{"a/x", lines}, {"c", "new\n"}}},
        {"too different to pair", {{"p.txt", lines}}, {{"q.txt", variant(8, "other")}}},
    };
    // All cases share one repository, but make_tree uses a new index file for each tree, so no
    // files carry over from one case to the next. The database is opened after both trees are
    // written.
    for (const auto& [name, before, after] : cases) {
        SCOPED_TRACE(name);
        const std::string old_tree = make_tree(before);
        const std::string new_tree = make_tree(after);
        ObjectDb db = open_db();
        auto changes = diff(db, old_tree, new_tree);
        // A failure here ends the whole test, not just this case; the trace above names the case
        // that caused it.
        ASSERT_TRUE(changes.has_value()) << changes.error().to_string();
        // Plain diff-tree does not look for renames, so this compares the walk alone, including
        // the order of its changes.
        EXPECT_EQ(raw_lines(*changes),
                  git(repo, {"diff-tree", "-r", "--raw", "--no-abbrev", old_tree, new_tree}));

        // Rename detection works on the walk's list, so its result means something only if the
        // comparison above holds. The similarity is printed as part of each line and must equal
        // git's number exactly.
        auto renamed = object_db::tree::detect_renames(db, inflater, *changes, utils::CancelFlag());
        ASSERT_TRUE(renamed.has_value()) << renamed.error().to_string();
        EXPECT_EQ(raw_lines(*renamed),
                  git(repo, {"diff-tree", "-r", "-M", "--raw", "--no-abbrev", old_tree, new_tree}));
    }
}

TEST_F(Trees, PeelAndReadBlob) {
    const std::string commit = commit_file("repo", "f.txt", "content\n", "first");
    git(repo, {"tag", "-a", "-m", "tag", "v1"});
    // The tag is annotated, so v1 resolves to the id of a tag object and not to the commit it
    // points at.
    const std::string tag = tarn::test::without_newline(git(repo, {"rev-parse", "v1"}));
    const std::string tree = tarn::test::without_newline(git(repo, {"rev-parse", "HEAD^{tree}"}));
    const std::string file = tarn::test::without_newline(git(repo, {"rev-parse", "HEAD:f.txt"}));
    const std::string missing(40, '9');
    ObjectDb db = open_db();

    // A commit and its own tree must peel to the same object: the id returned is the tree's even
    // when a commit was asked for, and the data is the raw tree content.
    for (const std::string& id : {commit, tree}) {
        auto peeled = peel(db, id);
        ASSERT_TRUE(peeled.has_value()) << peeled.error().to_string();
        EXPECT_EQ(peeled->id.to_hex(), tree);
        EXPECT_EQ(peeled->data, git(repo, {"cat-file", "tree", tree}));
    }
    EXPECT_EQ(error_text(peel(db, file)), "Invalid object kind " + file + " blob");
    EXPECT_EQ(error_text(peel(db, tag)), "Invalid object kind " + tag + " tag") << "tags are not followed";
    EXPECT_EQ(error_text(peel(db, missing)), "find obj " + missing);
    // The empty tree peels to a tree without data, whereas the unknown id above is an error.
    auto empty = peel(db, object_db::empty_tree_id().to_hex());
    ASSERT_TRUE(empty.has_value()) << empty.error().to_string();
    EXPECT_TRUE(empty->data.empty());

    auto content = object_db::read_blob(db, oid(file), inflater);
    ASSERT_TRUE(content.has_value()) << content.error().to_string();
    EXPECT_EQ(*content, "content\n");
    // An object of the wrong kind and an id that is not found give different errors.
    EXPECT_EQ(error_text(object_db::read_blob(db, oid(commit), inflater)), commit + " is not a blob");
    EXPECT_EQ(error_text(object_db::read_blob(db, oid(missing), inflater)), "find obj " + missing);
}

TEST_F(Trees, CommitsWhoseTreeIsMissingOrNotATree) {
    const std::string blob_id = blob("not a tree\n");
    // With --literally git stores the commit without checking it, so its tree line may name a blob
    // or an object that does not exist.
    const auto commit_with_tree = [&](const std::string& tree) {
        return output_of(tarn::test::run_process(
            {"git", "hash-object", "-t", "commit", "-w", "--literally", "--stdin"}, repo, git_environment(),
            "tree " + tree + "\nauthor A <a@x> 1 +0000\ncommitter A <a@x> 1 +0000\n\nm\n"));
    };
    const std::string to_blob = commit_with_tree(blob_id);
    const std::string to_missing = commit_with_tree(object_db::empty_tree_id().to_hex());
    // The same kind of commit, but starting at the author line, so the header that should come
    // first is absent.
    const std::string no_tree = output_of(
        tarn::test::run_process({"git", "hash-object", "-t", "commit", "-w", "--literally", "--stdin"}, repo,
                                git_environment(), "author A <a@x> 1 +0000\n\nm\n"));
    ObjectDb db = open_db();
    EXPECT_EQ(error_text(peel(db, to_blob)),
              "Condition failed: `tree_obj.kind == ObjectKind::Tree` (blob vs tree)");
    // The same id peels without trouble when it is asked for directly; behind a commit it has to
    // be found like any other tree.
    EXPECT_EQ(error_text(peel(db, to_missing)), "find obj " + object_db::empty_tree_id().to_hex())
        << "no empty-tree exception behind a commit";
    EXPECT_EQ(error_text(peel(db, no_tree)), "parse tree header");
}

// Trees written by old tools hold modes such as 100664: git lists them as the modes it means, and so does
// the library, in a listing and in a diff against the same tree written with the usual modes.
TEST_F(Trees, LegacyModesAgreeWithGit) {
    const std::string zero(1, '\0');
    const std::string file = blob("x\n");
    const std::string sub = make_tree({{"inner", "i\n"}});
    // Turns 40 hex digits into the 20 bytes a tree entry holds, two digits at a time: "41" becomes
    // 'A'.
    const auto raw = [](const std::string& hex) {
        std::string bytes;
        for (size_t i = 0; i < 40; i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    };
    // Entries in tree order, each with a mode git reads as another.
    const std::string legacy = output_of(tarn::test::run_process(
        {"git", "hash-object", "-t", "tree", "-w", "--literally", "--stdin"}, repo, git_environment(),
        "100664 a" + zero + raw(file) + "100640 b" + zero + raw(file) + "100775 c" + zero + raw(file) +
            "040000 d" + zero + raw(sub) + "120777 e" + zero + raw(file)));
    // The same files with the modes git writes today. The bytes of the two top trees differ and so
    // do their ids, so the walk has to compare entries and cannot stop at equal ids.
    const std::string usual = make_tree(
        {{"a", "x\n"}, {"b", "x\n"}, {"c", "x\n", 0100755}, {"d/inner", "i\n"}, {"e", "x\n", 0120000}});
    ObjectDb db = open_db();
    auto peeled = peel(db, legacy);
    ASSERT_TRUE(peeled.has_value()) << peeled.error().to_string();
    auto listed = object_db::tree::list_tree_recursive(db, inflater, *peeled);
    ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
    std::string ours;
    for (const auto& entry : *listed) {
        const char* type = entry.mode == 040000 ? "tree" : entry.mode == 0160000 ? "commit" : "blob";
        ours += fmt::format("{:06o} {} {}\t{}\n", entry.mode, type, entry.id.to_hex(), entry.path);
    }
    EXPECT_EQ(ours, git(repo, {"ls-tree", "-r", "-t", legacy}));
    auto changes = diff(db, legacy, usual);
    ASSERT_TRUE(changes.has_value()) << changes.error().to_string();
    EXPECT_EQ(raw_lines(*changes), git(repo, {"diff-tree", "-r", "--raw", "--no-abbrev", legacy, usual}));
    // Agreeing with git is not enough here: both could report the same mode changes. The diff has
    // to be empty.
    EXPECT_TRUE(changes->empty());
}

TEST_F(Trees, MalformedTreesFailTheWalk) {
    const std::string zero(1, '\0');
    // Stores any bytes as a tree object, which git would refuse without --literally.
    const auto literal_tree = [&](const std::string& bytes) {
        return output_of(
            tarn::test::run_process({"git", "hash-object", "-t", "tree", "-w", "--literally", "--stdin"},
                                    repo, git_environment(), bytes));
    };
    const std::string good_blob = blob("x\n");
    std::string raw_id;
    for (size_t i = 0; i < 20; ++i)
        raw_id += static_cast<char>(std::stoi(good_blob.substr(2 * i, 2), nullptr, 16));
    const std::string bad_mode = literal_tree("100648 a" + zero + raw_id);
    // The entry ends after its name, with neither a zero byte nor an id.
    const std::string no_zero = literal_tree("100644 a");
    // A good tree that holds the bad one, so the failure comes from a subtree.
    const std::string parent = make_tree({{"ok", "x\n"}});
    std::string parent_bytes = git(repo, {"cat-file", "tree", parent});
    std::string bad_id;
    for (size_t i = 0; i < 20; ++i)
        bad_id += static_cast<char>(std::stoi(no_zero.substr(2 * i, 2), nullptr, 16));
    // The damaged subtree d is put in front of the good entry ok, which keeps the entries in tree
    // order. The good tree's bytes can simply be appended, as a tree has no header or count of its
    // own.
    const std::string holder = literal_tree("40000 d" + zero + bad_id + parent_bytes);

    ObjectDb db = open_db();
    const std::string empty = object_db::empty_tree_id().to_hex();
    // Comparing with the empty tree makes every entry an addition, so the walk has to parse the
    // other tree.
    EXPECT_EQ(error_text(diff(db, empty, bad_mode)), "malformed mode in tree entry");
    EXPECT_NE(git_result(repo, {"ls-tree", bad_mode}).exit_code, 0) << "git refuses it too";
    EXPECT_EQ(error_text(diff(db, empty, no_zero)), "advance \\0");
    // The error from inside the subtree arrives unchanged, without the path of the directory it
    // came from.
    EXPECT_EQ(error_text(diff(db, empty, holder)), "advance \\0");

    // Built by hand and given to the walk directly, because peel would already refuse a blob. The
    // walk has its own check of the kind.
    TreeObject blob_object{oid(good_blob), ObjectKind::Blob, "x\n"};
    TreeObject empty_tree{object_db::empty_tree_id(), ObjectKind::Tree, ""};
    std::vector<FileChange> changes;
    std::string path;
    EXPECT_EQ(error_text(
                  object_db::tree::walk_tree_recursive(db, inflater, empty_tree, blob_object, path, changes)),
              "Condition failed: `self.kind == ObjectKind::Tree` (blob vs tree)");
}

TEST_F(Trees, DeeplyNestedTreesDoNotExhaustTheStack) {
    // Deep enough that one call frame per directory level could use up the stack, in the listing
    // as well as in the diff.
    constexpr size_t kDepth = 10000;
    // nested(2) is "d/d/f": so many directories d, then a file f.
    const auto nested = [](size_t depth) {
        std::string path;
        for (size_t i = 0; i < depth; ++i)
            path += "d/";
        return path + "f";
    };
    // fast-import writes the thousands of nested trees in one run.
    const std::string script = fmt::format("commit refs/heads/one\ncommitter C <c@x> 1 +0000\ndata 0\n"
                                           "M 100644 inline {}\ndata 2\nx\n\n"
                                           "commit refs/heads/two\ncommitter C <c@x> 1 +0000\ndata 0\n"
                                           "M 100644 inline {}\ndata 2\ny\n\n",
                                           nested(kDepth), nested(kDepth + 1));
    // Neither commit names a parent, so each holds only its own file. "data 2" counts the letter
    // and its line feed.
    ASSERT_EQ(
        tarn::test::run_process({"git", "fast-import", "--quiet"}, repo, git_environment(), script).exit_code,
        0);
    const std::string one = output_of(git_result(repo, {"rev-parse", "one"}));
    const std::string two = output_of(git_result(repo, {"rev-parse", "two"}));
    ObjectDb db = open_db();

    auto tree = peel(db, two);
    ASSERT_TRUE(tree.has_value()) << tree.error().to_string();
    auto listed = object_db::tree::list_tree_recursive(db, inflater, *tree);
    ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
    // Branch two has kDepth + 1 directories and one file: 10002 entries.
    ASSERT_EQ(listed->size(), kDepth + 2);
    // A directory is listed before what it holds, so the only file comes last.
    EXPECT_EQ(listed->back().path, nested(kDepth + 1));

    auto changes = diff(db, one, two);
    ASSERT_TRUE(changes.has_value()) << changes.error().to_string();
    EXPECT_EQ(raw_lines(*changes), git(repo, {"diff-tree", "-r", "--raw", "--no-abbrev", one, two}));
    // Both trees agree down to the directory at depth kDepth. There one holds the file f and two
    // holds another directory d, which gives one deletion and one addition.
    ASSERT_EQ(changes->size(), 2u);
}

} // namespace
