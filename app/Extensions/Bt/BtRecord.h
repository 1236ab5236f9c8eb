#pragma once

// The application's one owner of the library's records: a record that a bt_ entry filled (or returned) is
// held by value in a BtRecord and released exactly once, by the record's own free function, when its last
// owner ends. The aliases below name the owners of every record the application keeps.

#include <memory>
#include <utility>

#include "Models/OidHandle.h"
#include "bt.h"

template <typename Record, void (*Free)(Record*)> class BtRecord {
public:
    // Holds nothing and frees nothing until fill() hands the record out.
    BtRecord() = default;
    // Takes over a record that the library filled or returned.
    explicit BtRecord(const Record& record) noexcept
        : record_(record)
        , owned_(true) {}
    ~BtRecord() { release(); }

    BtRecord(BtRecord&& other) noexcept
        : record_(std::exchange(other.record_, Record{}))
        , owned_(std::exchange(other.owned_, false)) {}
    BtRecord& operator=(BtRecord&& other) noexcept {
        if (this != &other) {
            release();
            record_ = std::exchange(other.record_, Record{});
            owned_ = std::exchange(other.owned_, false);
        }
        return *this;
    }
    BtRecord(const BtRecord&) = delete;
    BtRecord& operator=(const BtRecord&) = delete;

    // The cleared record for a bt_ entry to fill; a record held before is freed first. The owner frees
    // what the entry leaves there whether or not it succeeded: entries write their records on success
    // only, and every free function of the library accepts a cleared record.
    Record* fill() {
        release();
        owned_ = true;
        return &record_;
    }

    const Record& operator*() const { return record_; }
    const Record* operator->() const { return &record_; }
    const Record* get() const { return &record_; }
    // For the few entries that take the record itself as changeable (a token's cancel).
    Record* get() { return &record_; }

    // The record in a std::shared_ptr that frees it once, when the last holder lets go; this owner is
    // left empty. For records that a shared value holds.
    std::shared_ptr<const Record> share() && {
        auto holder = std::make_shared<const BtRecord>(std::move(*this));
        const Record* record = holder->get();
        return std::shared_ptr<const Record>(std::move(holder), record);
    }

private:
    void release() {
        if (owned_)
            Free(&record_);
        owned_ = false;
        record_ = Record{};
    }

    Record record_{};
    bool owned_ = false;
};

using OwnedBtBuffer = BtRecord<BtBuffer, &bt_buffer_free>;
using OwnedBtCancellationToken = BtRecord<BtCancellationToken, &bt_cancellation_token_free>;
using OwnedBtRepoPath = BtRecord<BtRepoPath, &bt_repo_path_free>;
using OwnedBtCommitStore = BtRecord<BtCommitStore, &bt_commit_store_free>;
using OwnedBtCommitIterator = BtRecord<BtCommitIterator, &bt_commit_iterator_free>;
using OwnedBtCommitBatch = BtRecord<BtCommitBatch, &bt_commit_batch_free>;
using OwnedBtBlob = BtRecord<BtBlob, &bt_blob_free>;
using OwnedBtTreeEntries = BtRecord<BtTreeEntries, &bt_tree_entries_free>;
using OwnedBtCommitRecords = BtRecord<BtCommitRecords, &bt_commit_free>;
using OwnedBtCommitHeaders = BtRecord<BtCommitHeaders, &bt_identities_free>;
using OwnedBtTag = BtRecord<BtTag, &bt_tag_free>;
using OwnedBtReferences = BtRecord<BtReferences, &bt_references_free>;
using OwnedBtHead = BtRecord<BtHead, &bt_head_free>;
using OwnedBtStatus = BtRecord<BtStatus, &bt_status_free>;
using OwnedBtChangedFiles = BtRecord<BtChangedFiles, &bt_changed_files_free>;
using OwnedBtStashes = BtRecord<BtStashes, &bt_stashes_free>;
using OwnedBtProcessCancellationToken =
    BtRecord<BtProcessCancellationToken, &bt_process_cancellation_token_free>;
using OwnedBtProcessOutput = BtRecord<BtProcessOutput, &bt_process_output_free>;
using OwnedBtRepositoryConfig = BtRecord<BtRepositoryConfig, &bt_repository_config_free>;
using OwnedBtWorktreeConfig = BtRecord<BtWorktreeConfig, &bt_worktree_config_free>;
using OwnedBtRepositoryManager = BtRecord<BtRepositoryManager, &bt_repository_manager_free>;
using OwnedBtGitConfig = BtRecord<BtGitConfig, &bt_git_config_free>;
using OwnedBtFsMonitor = BtRecord<BtFsMonitor, &bt_fs_monitor_free>;
// The HTML text of bt_md_to_html.
using OwnedBtHtml = BtRecord<char*, &bt_html_free>;
