// Tree object content: entries must parse one after another until the end or an error, never past the
// bytes.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"
#include "object_db/tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ::parsing::ByteCursor cursor{fuzz::as_text(data, size), 0};
    size_t total = 0;
    for (auto entry = object_db::tree::parse_tree_entry(cursor); entry && *entry;
         entry = object_db::tree::parse_tree_entry(cursor))
        total += (*entry)->name.size() + object_db::tree::modes_of_same_kind((*entry)->mode, 0100644);
    return total == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    const std::string& repo = seed_repository();
    std::vector<std::string> inputs;
    for (const char* tree : {"HEAD^{tree}", "HEAD:src", "HEAD:src/lib", "v1^{tree}"})
        inputs.push_back(git(repo, {"cat-file", "tree", tree}));
    return inputs;
}
