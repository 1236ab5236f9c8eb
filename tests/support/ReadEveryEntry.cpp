/*
 * Calls the library's read functions one after another on a single repository and gathers the
 * messages of those that fail. The references give the tip ids, the commit iterator turns the tips
 * into commit handles, and the calls that need a commit run on those handles or on the ids behind
 * the first and last of them. One commit store links ids to handles throughout, so it lives until
 * the end, like the opened repository. A result is freed only when its call succeeded.
 */
#include "ReadEveryEntry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "bt.h"

namespace tarn::test {

namespace {

// Cuts the id into five groups of eight digits and parses each as one number, so the leftmost
// digit of a group is its most significant: "0000000a" gives 10. A string shorter than 32
// characters makes substr throw.
BtOid oid_from_hex(const std::string& hex) {
    std::array<uint32_t, 5> words{};
    for (size_t i = 0; i < 5; ++i)
        words[i] = static_cast<uint32_t>(std::strtoul(hex.substr(i * 8, 8).c_str(), nullptr, 16));
    return {words[0], words[1], words[2], words[3], words[4]};
}

std::string last_error() {
    std::vector<uint8_t> message(256);
    int64_t length = bt_last_error_message(message.data(), message.size());
    // A negative length is the bitwise complement of the size needed: -301 means 300 bytes, so the
    // buffer grows to that and the message is fetched again.
    if (length < 0) {
        message.resize(static_cast<size_t>(~length));
        length = bt_last_error_message(message.data(), message.size());
    }
    // The clamp yields an empty message if the second call is negative too, instead of a huge
    // unsigned size.
    return std::string(reinterpret_cast<const char*>(message.data()),
                       static_cast<size_t>(std::max<int64_t>(length, 0)));
}

} // namespace

std::vector<std::string> read_every_entry(const std::string& work_dir, const std::string& tag_hex,
                                          const std::string& blob_hex) {
    std::vector<std::string> failures;
    // True on success; a failure is recorded with its message (a missing object, code 3, is an answer).
    auto ok = [&](const char* entry, BtResult result) {
        if (result == BT_RESULT_SUCCESS)
            return true;
        // A missing object still returns false, so the caller neither uses nor frees the result.
        // The message is fetched here, before another library call is made.
        if (result != BT_RESULT_NOT_FOUND)
            failures.push_back(std::string(entry) + ": " + last_error());
        return false;
    };
    BtRepoPath repo{};
    // Everything below needs the opened repository, so this failure ends the run, before the store
    // exists.
    if (!ok("bt_repository_open", bt_repository_open(work_dir.c_str(), &repo)))
        return failures;
    BtHead head{};
    if (ok("bt_head_read", bt_head_read(repo.git_dir, &head)))
        bt_head_free(&head);
    BtCommitStore store = bt_commit_store_new(repo.git_dir);

    std::vector<BtOid> tips;
    BtReferences refs{};
    if (ok("bt_references_read", bt_references_read(&repo, 0, &store, &refs))) {
        // The targets are handles into the store, while the iterator takes ids, so each is
        // translated before the references are freed.
        for (uint64_t i = 0; i < refs.targets_len; ++i)
            tips.push_back(bt_commit_store_get_oid(&store, refs.targets[i]));
        bt_references_free(&refs);
    }
    std::vector<OidHandle> handles;
    BtCommitIterator start{};
    // If the references could not be read, tips is empty and the iterator is still tried with no
    // tips.
    if (ok("bt_commit_iterator_new",
           bt_commit_iterator_new(&repo, tips.data(), tips.size(), 1, 1, &store, nullptr, &start))) {
        BtCommitBatch batch{};
        BtCommitIterator next{};
        if (ok("bt_commit_iterator_fetch",
               bt_commit_iterator_fetch(&start, 0, 1, nullptr, 0, &store, nullptr, &batch, &next))) {
            // starts holds positions within entries: with starts 0 and 3, entries[0] and
            // entries[3] are kept and the two between are passed over. The handles are copied, so
            // the batch can be freed afterwards.
            for (uint64_t i = 0; i < batch.starts_len; ++i)
                handles.push_back(batch.entries[batch.starts[i]]);
            bt_commit_batch_free(&batch);
            bt_commit_iterator_free(&next);
        }
        // start is separate from the next iterator that the fetch fills in, so it is freed whether
        // or not the fetch succeeded.
        bt_commit_iterator_free(&start);
    }
    // front() and back() below need at least one handle.
    if (!handles.empty()) {
        BtCommitRecords records{};
        if (ok("bt_commit_read", bt_commit_read(&repo, handles.data(), handles.size(), &store, &records)))
            bt_commit_free(&records);
        BtCommitHeaders headers{};
        if (ok("bt_identities_collect",
               bt_identities_collect(&repo, handles.data(), handles.size(), &store, &headers)))
            bt_identities_free(&headers);
        // Three different calls fill this one buffer in turn; each success frees it before the
        // next call writes to it.
        BtBuffer buffer{};
        if (ok("bt_committer_times_get",
               bt_committer_times_get(&repo, handles.data(), handles.size(), &store, &buffer)))
            bt_buffer_free(&buffer);
        if (ok("bt_search_commits", bt_search_commits(&repo, handles.data(), handles.size(), "a", nullptr, 0,
                                                      &store, nullptr, &buffer)))
            bt_buffer_free(&buffer);
        const BtOidHandlePair pair{handles.front(), handles.back()};
        if (ok("bt_behind_ahead_calculate", bt_behind_ahead_calculate(&repo, &pair, 1, &store, &buffer)))
            bt_buffer_free(&buffer);
        // The tree, change and walk calls take ids, not handles. With a single commit, first and
        // last are the same.
        const BtOid first = bt_commit_store_get_oid(&store, handles.front());
        const BtOid last = bt_commit_store_get_oid(&store, handles.back());
        BtTreeEntries entries{};
        if (ok("bt_tree_list", bt_tree_list(&repo, &first, &entries)))
            bt_tree_entries_free(&entries);
        BtChangedFiles changes{};
        if (ok("bt_revision_changes_read", bt_revision_changes_read(&repo, nullptr, &first, &changes)))
            bt_changed_files_free(&changes);
        if (ok("bt_revision_changes_read", bt_revision_changes_read(&repo, &last, &first, &changes)))
            bt_changed_files_free(&changes);
        BtCommitBatch walk{};
        if (ok("bt_commits_walk_from", bt_commits_walk_from(&repo, &first, &store, &walk)))
            bt_commit_batch_free(&walk);
        if (ok("bt_commits_walk_range", bt_commits_walk_range(&repo, &first, &last, &store, &walk)))
            bt_commit_batch_free(&walk);
        BtOid subset{};
        // The answer is a plain id with nothing to free, so only a failure matters here.
        ok("bt_commits_walk_subset",
           bt_commits_walk_subset(&repo, &first, tips.data(), tips.size(), &last, &store, &subset));
    }
    // From here on nothing depends on the handles, so these calls run even when the walk found no
    // commits.
    const BtOid tag_id = oid_from_hex(tag_hex);
    BtTag tag{};
    if (ok("bt_tag_read", bt_tag_read(&repo, &tag_id, &tag)))
        bt_tag_free(&tag);
    const BtOid blob_id = oid_from_hex(blob_hex);
    BtBlob blob{};
    if (ok("bt_blob_read", bt_blob_read(&repo, &blob_id, 4096, &blob)))
        bt_blob_free(&blob);

    BtStatus status{};
    if (ok("bt_status", bt_status(&repo, 2, nullptr, &status)))
        bt_status_free(&status);
    const char* paths[] = {"src"};
    if (ok("bt_status_for_paths", bt_status_for_paths(&repo, paths, 1, 1, nullptr, &status)))
        bt_status_free(&status);
    uint8_t dirty = 0;
    ok("bt_repository_is_dirty", bt_repository_is_dirty(&repo, nullptr, &dirty));
    BtChangedFiles amend{};
    if (ok("bt_amend_changes_read", bt_amend_changes_read(&repo, &amend)))
        bt_changed_files_free(&amend);
    BtStashes stashes{};
    if (ok("bt_stashes_read", bt_stashes_read(&repo, &store, &stashes)))
        bt_stashes_free(&stashes);
    // The path is built from repo.git_dir, so this has to come before the repository is freed.
    const std::string config_path = std::string(repo.git_dir) + "/config";
    BtGitConfig config{};
    if (ok("bt_git_config_open", bt_git_config_open(config_path.c_str(), &config)))
        bt_git_config_free(&config);

    bt_commit_store_free(&store);
    bt_repo_path_free(&repo);
    return failures;
}

} // namespace tarn::test
