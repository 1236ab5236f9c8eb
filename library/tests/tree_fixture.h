#pragma once

// Repositories whose trees are written directly with git's plumbing, for the tree and rename tests, and the
// raw diff line of a change as git prints it.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/object_db.h"
#include "object_db/tree.h"

namespace tarn::test {

inline std::string without_newline(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// One tree entry to write: the content of a file or symbolic link, or a commit id for a submodule.
struct TreeFile {
    std::string path;
    std::string content;
    uint32_t mode = 0100644;
};

class TreeFixture : public GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
    }

    std::string blob(const std::string& content) {
        ProcessOutput result =
            run_process({"git", "hash-object", "-w", "--stdin"}, repo, git_environment(), content);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return without_newline(result.out);
    }

    // Writes the tree of exactly these files (through a private index) and returns its id.
    std::string make_tree(const std::vector<TreeFile>& files) {
        std::string index_info;
        for (const auto& file : files) {
            const std::string id = file.mode == 0160000 ? file.content : blob(file.content);
            index_info += fmt::format("{:o} {}\t{}\n", file.mode, id, file.path);
        }
        auto env = git_environment();
        env["GIT_INDEX_FILE"] = fmt::format("{}/tree-index-{}", root(), ++trees_);
        if (!index_info.empty()) {
            ProcessOutput added =
                run_process({"git", "update-index", "--add", "--index-info"}, repo, env, index_info);
            EXPECT_EQ(added.exit_code, 0) << added.err;
        }
        ProcessOutput written = run_process({"git", "write-tree"}, repo, env);
        EXPECT_EQ(written.exit_code, 0) << written.err;
        return without_newline(written.out);
    }

    ObjectDb open_db() {
        auto db = object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
        EXPECT_TRUE(db.has_value()) << db.error().to_string();
        return db ? std::move(*db) : ObjectDb();
    }

    std::string repo;

private:
    int trees_ = 0;
};

inline ObjectId oid(const std::string& hex) {
    return *ObjectId::from_hex(hex);
}

// The line of git's raw diff format ("diff-tree --raw --no-abbrev") for one change.
inline std::string raw_line(const object_db::FileChange& change) {
    using object_db::FileChange;
    const std::string zero(40, '0');
    if (const auto* added = change.get_if<FileChange::Added>())
        return fmt::format(":000000 {:06o} {} {} A\t{}", added->mode, zero, added->id.to_hex(), added->path);
    if (const auto* deleted = change.get_if<FileChange::Deleted>())
        return fmt::format(":{:06o} 000000 {} {} D\t{}", deleted->mode, deleted->id.to_hex(), zero,
                           deleted->path);
    if (const auto* modified = change.get_if<FileChange::Modified>())
        return fmt::format(":{:06o} {:06o} {} {} M\t{}", modified->old_mode, modified->new_mode,
                           modified->old_id.to_hex(), modified->new_id.to_hex(), modified->path);
    if (const auto* changed = change.get_if<FileChange::TypeChanged>())
        return fmt::format(":{:06o} {:06o} {} {} T\t{}", changed->old_mode, changed->new_mode,
                           changed->old_id.to_hex(), changed->new_id.to_hex(), changed->path);
    const auto& rename = std::get<FileChange::Rename>(change.value);
    return fmt::format(":{:06o} {:06o} {} {} R{:03}\t{}\t{}", rename.old_mode, rename.new_mode,
                       rename.old_id.to_hex(), rename.new_id.to_hex(), rename.similarity, rename.old_path,
                       rename.new_path);
}

inline std::string raw_lines(const std::vector<object_db::FileChange>& changes) {
    std::string text;
    for (const auto& change : changes)
        text += raw_line(change) + "\n";
    return text;
}

} // namespace tarn::test
