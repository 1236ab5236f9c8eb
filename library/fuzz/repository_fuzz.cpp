// One file of a real repository replaced by the input: the first byte picks the file (HEAD, packed-refs,
// a loose reference, the pack index, the pack, the commit-graph, a reflog, the index, the configuration,
// the .mailmap, alternates, a loose object and others), the rest is its new content. Every read entry of
// the library's interface then runs on the repository: each must answer or fail with an error, never
// crash, hang or read outside a file. The file is put back afterwards.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bt.h"
#include "fuzz_support.h"
#include "fuzz_target.h"

namespace {

struct Repository {
    std::string work_dir;
    std::string git_dir;
    std::vector<std::string> files; // relative to work_dir, in the order the first byte picks them
    std::vector<std::optional<std::string>> originals;
    std::string tag_id;
    std::string blob_id;
};

std::string first_file_with_extension(const std::string& folder, const std::string& extension) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == extension)
            return entry.path().filename().string();
    std::abort();
}

const Repository& repository() {
    static const Repository repo = [] {
        Repository r;
        r.work_dir = fuzz::scratch_dir() + "/repository";
        std::filesystem::copy(fuzz::seed_repository(), r.work_dir, std::filesystem::copy_options::recursive);
        r.git_dir = r.work_dir + "/.git";
        const std::string pack_dir = r.git_dir + "/objects/pack";
        const std::string head_id = fuzz::git(r.work_dir, {"rev-parse", "HEAD"}).substr(0, 40);
        r.tag_id = fuzz::git(r.work_dir, {"rev-parse", "v2"}).substr(0, 40);
        r.blob_id = fuzz::git(r.work_dir, {"rev-parse", "HEAD:a.txt"}).substr(0, 40);
        r.files = {".git/HEAD",
                   ".git/packed-refs",
                   ".git/refs/heads/main",
                   ".git/refs/tags/v2",
                   ".git/objects/pack/" + first_file_with_extension(pack_dir, ".idx"),
                   ".git/objects/pack/" + first_file_with_extension(pack_dir, ".pack"),
                   ".git/objects/info/commit-graph",
                   ".git/logs/HEAD",
                   ".git/logs/refs/stash",
                   ".git/refs/stash",
                   ".git/index",
                   ".git/config",
                   ".mailmap",
                   ".git/objects/info/alternates",
                   ".git/objects/" + head_id.substr(0, 2) + "/" + head_id.substr(2),
                   ".git/objects/" + r.tag_id.substr(0, 2) + "/" + r.tag_id.substr(2),
                   ".git/shallow",
                   ".git/MERGE_HEAD",
                   ".gitignore",
                   ".git/info/exclude"};
        for (const auto& file : r.files) {
            const std::string path = r.work_dir + "/" + file;
            r.originals.push_back(std::filesystem::exists(path) ? std::optional(fuzz::read_file(path))
                                                                : std::nullopt);
        }
        return r;
    }();
    return repo;
}

// As git replaces files: a new file renamed over the old one, so that a reader that still maps the old
// file keeps reading it.
void replace_file(const std::string& path, const std::optional<std::string>& bytes) {
    if (!bytes) {
        std::filesystem::remove(path);
        return;
    }
    const std::string temporary = path + ".fuzz-new";
    fuzz::write_file(temporary, *bytes);
    std::filesystem::rename(temporary, path);
}

BtOid oid_from_hex(const std::string& hex) {
    std::array<uint32_t, 5> words{};
    for (size_t i = 0; i < 5; ++i)
        words[i] = static_cast<uint32_t>(std::strtoul(hex.substr(i * 8, 8).c_str(), nullptr, 16));
    return {words[0], words[1], words[2], words[3], words[4]};
}

void clear_error() {
    uint8_t message[256];
    while (bt_last_error_message(message, sizeof message) < 0) {
        std::vector<uint8_t> larger(1 << 16);
        bt_last_error_message(larger.data(), larger.size());
    }
}

// Every read entry, each on what the ones before it found.
void read_everything(const Repository& r) {
    BtRepoPath repo{};
    if (bt_repository_open(r.work_dir.c_str(), &repo) != BT_RESULT_SUCCESS) {
        clear_error();
        return;
    }
    BtHead head{};
    if (bt_head_read(repo.git_dir, &head) == BT_RESULT_SUCCESS)
        bt_head_free(&head);
    BtCommitStore store = bt_commit_store_new(repo.git_dir);

    std::vector<BtOid> tips;
    BtReferences refs{};
    if (bt_references_read(&repo, 0, &store, &refs) == BT_RESULT_SUCCESS) {
        for (uint64_t i = 0; i < refs.targets_len; ++i)
            tips.push_back(bt_commit_store_get_oid(&store, refs.targets[i]));
        bt_references_free(&refs);
    }
    std::vector<OidHandle> handles;
    BtCommitIterator start{};
    if (bt_commit_iterator_new(&repo, tips.data(), tips.size(), 1, 1, &store, &start) == BT_RESULT_SUCCESS) {
        BtCommitBatch batch{};
        BtCommitIterator next{};
        if (bt_commit_iterator_fetch(&start, 0, 1, nullptr, 0, &store, nullptr, &batch, &next) ==
            BT_RESULT_SUCCESS) {
            for (uint64_t i = 0; i < batch.starts_len; ++i)
                handles.push_back(batch.entries[batch.starts[i]]);
            bt_commit_batch_free(&batch);
            bt_commit_iterator_free(&next);
        }
        bt_commit_iterator_free(&start);
    }
    if (!handles.empty()) {
        BtCommitRecords records{};
        if (bt_commit_read(&repo, handles.data(), handles.size(), &store, &records) == BT_RESULT_SUCCESS)
            bt_commit_free(&records);
        BtCommitHeaders headers{};
        if (bt_identities_collect(&repo, handles.data(), handles.size(), &store, &headers) ==
            BT_RESULT_SUCCESS)
            bt_identities_free(&headers);
        BtBuffer buffer{};
        if (bt_committer_times_get(&repo, handles.data(), handles.size(), &store, &buffer) ==
            BT_RESULT_SUCCESS)
            bt_buffer_free(&buffer);
        if (bt_search_commits(&repo, handles.data(), handles.size(), "a", nullptr, 0, &store, nullptr,
                              &buffer) == BT_RESULT_SUCCESS)
            bt_buffer_free(&buffer);
        const BtOidHandlePair pair{handles.front(), handles.back()};
        if (bt_behind_ahead_calculate(&repo, &pair, 1, &store, &buffer) == BT_RESULT_SUCCESS)
            bt_buffer_free(&buffer);
        const BtOid first = bt_commit_store_get_oid(&store, handles.front());
        const BtOid last = bt_commit_store_get_oid(&store, handles.back());
        BtTreeEntries entries{};
        if (bt_tree_list(&repo, &first, &entries) == BT_RESULT_SUCCESS)
            bt_tree_entries_free(&entries);
        BtChangedFiles changes{};
        if (bt_revision_changes_read(&repo, nullptr, &first, &changes) == BT_RESULT_SUCCESS)
            bt_changed_files_free(&changes);
        if (bt_revision_changes_read(&repo, &last, &first, &changes) == BT_RESULT_SUCCESS)
            bt_changed_files_free(&changes);
        BtCommitBatch walk{};
        if (bt_commits_walk_from(&repo, &first, &store, &walk) == BT_RESULT_SUCCESS)
            bt_commit_batch_free(&walk);
        if (bt_commits_walk_range(&repo, &first, &last, &store, &walk) == BT_RESULT_SUCCESS)
            bt_commit_batch_free(&walk);
        BtOid subset{};
        bt_commits_walk_subset(&repo, &first, tips.data(), tips.size(), &last, &store, &subset);
    }
    const BtOid tag_id = oid_from_hex(r.tag_id);
    BtTag tag{};
    if (bt_tag_read(&repo, &tag_id, &tag) == BT_RESULT_SUCCESS)
        bt_tag_free(&tag);
    const BtOid blob_id = oid_from_hex(r.blob_id);
    BtBlob blob{};
    if (bt_blob_read(&repo, &blob_id, 4096, &blob) == BT_RESULT_SUCCESS)
        bt_blob_free(&blob);

    BtStatus status{};
    if (bt_status(&repo, 2, nullptr, &status) == BT_RESULT_SUCCESS)
        bt_status_free(&status);
    const char* paths[] = {"src"};
    if (bt_status_for_paths(&repo, paths, 1, 1, nullptr, &status) == BT_RESULT_SUCCESS)
        bt_status_free(&status);
    uint8_t dirty = 0;
    bt_repository_is_dirty(&repo, nullptr, &dirty);
    BtChangedFiles amend{};
    if (bt_amend_changes_read(&repo, &amend) == BT_RESULT_SUCCESS)
        bt_changed_files_free(&amend);
    BtStashes stashes{};
    if (bt_stashes_read(&repo, &store, &stashes) == BT_RESULT_SUCCESS)
        bt_stashes_free(&stashes);
    const std::string config_path = std::string(repo.git_dir) + "/config";
    BtGitConfig config{};
    if (bt_git_config_open(config_path.c_str(), &config) == BT_RESULT_SUCCESS)
        bt_git_config_free(&config);

    clear_error();
    bt_commit_store_free(&store);
    bt_repo_path_free(&repo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Repository& r = repository();
    const size_t which = data[0] % r.files.size();
    const std::string path = r.work_dir + "/" + r.files[which];
    replace_file(path, std::string(fuzz::as_text(data + 1, size - 1)));
    read_everything(r);
    replace_file(path, r.originals[which]);
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    const Repository& r = repository();
    std::vector<std::string> inputs;
    for (size_t i = 0; i < r.files.size(); ++i) {
        std::string content = r.originals[i].value_or("");
        if (r.files[i].ends_with("alternates"))
            content = r.git_dir + "/objects\n../../elsewhere\n";
        else if (r.files[i].ends_with("shallow") || r.files[i].ends_with("MERGE_HEAD"))
            content = fuzz::git(r.work_dir, {"rev-parse", "HEAD~1"});
        inputs.push_back(std::string(1, static_cast<char>(i)) + content);
    }
    return inputs;
}
