#pragma once

// What the tests of the commit entries share, written against bt.h alone: ids between hexadecimal text and
// BtOid, the repository record of a fixture repository, the thread's last error, and batches as lists.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bt.h"

namespace tarn::test {

inline BtOid oid_from_hex(const std::string& hex) {
    EXPECT_GE(hex.size(), 40u) << hex;
    BtOid oid{};
    uint32_t* words[] = {&oid.s0, &oid.s1, &oid.s2, &oid.s3, &oid.s4};
    for (int word = 0; word < 5 && hex.size() >= 40; ++word)
        *words[word] = static_cast<uint32_t>(std::stoul(hex.substr(size_t(word) * 8, 8), nullptr, 16));
    return oid;
}

inline std::string oid_to_hex(const BtOid& oid) {
    char text[41];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x%08x", oid.s0, oid.s1, oid.s2, oid.s3, oid.s4);
    return text;
}

// The repository record of a working tree whose git directory is ".git" in it.
struct RepoRecord {
    explicit RepoRecord(std::string work)
        : work_dir(std::move(work))
        , git_dir(work_dir + "/.git")
        , record{work_dir.c_str(), git_dir.c_str(), nullptr} {}
    RepoRecord(const RepoRecord&) = delete;
    RepoRecord& operator=(const RepoRecord&) = delete;

    const BtRepoPath* get() const { return &record; }

    std::string work_dir;
    std::string git_dir;
    BtRepoPath record;
};

// Takes the calling thread's last error ("" when none is stored).
inline std::string take_last_error() {
    const int64_t needed = bt_last_error_message(nullptr, 0);
    if (needed == 0)
        return {};
    std::string text(size_t(~needed), '\0');
    const int64_t length = bt_last_error_message(reinterpret_cast<uint8_t*>(text.data()), text.size());
    text.resize(length > 0 ? size_t(length) : 0);
    return text;
}

// One commit of a batch: its id and its parents' ids, in order.
struct BatchCommit {
    std::string id;
    std::vector<std::string> parents;
    bool operator==(const BatchCommit&) const = default;
};

inline std::vector<BatchCommit> batch_commits(const BtCommitBatch& batch, const BtCommitStore& store) {
    std::vector<BatchCommit> commits;
    for (uint64_t index = 0; index < batch.starts_len; ++index) {
        const uint64_t start = batch.starts[index];
        const uint64_t end = index + 1 < batch.starts_len ? batch.starts[index + 1] : batch.entries_len;
        BatchCommit commit{oid_to_hex(bt_commit_store_get_oid(&store, batch.entries[start])), {}};
        for (uint64_t entry = start + 1; entry < end; ++entry)
            commit.parents.push_back(oid_to_hex(bt_commit_store_get_oid(&store, batch.entries[entry])));
        commits.push_back(std::move(commit));
    }
    return commits;
}

inline std::vector<std::string> batch_ids(const std::vector<BatchCommit>& commits) {
    std::vector<std::string> ids;
    for (const BatchCommit& commit : commits)
        ids.push_back(commit.id);
    return ids;
}

} // namespace tarn::test
