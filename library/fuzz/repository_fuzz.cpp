// One file of a real repository replaced by the input: the first byte picks the file (HEAD, packed-refs,
// a loose reference, the pack index, the pack, the commit-graph, a reflog, the index, the configuration,
// the .mailmap, alternates, a loose object and others), the rest is its new content. Every read entry of
// the library's interface then runs on the repository: each must answer or fail with an error, never
// crash, hang or read outside a file. The file is put back afterwards.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ReadEveryEntry.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Repository& r = repository();
    const size_t which = data[0] % r.files.size();
    const std::string path = r.work_dir + "/" + r.files[which];
    replace_file(path, std::string(fuzz::as_text(data + 1, size - 1)));
    tarn::test::read_every_entry(r.work_dir, r.tag_id, r.blob_id);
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
