// Unified-diff text as git prints it: cutting it into tokens must give tokens inside the text, in order,
// or an error.

#include <cstdlib>
#include <string>
#include <vector>

#include "bt.h"
#include "fuzz_support.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BtBuffer tokens{};
    if (bt_patch_tokenize(data, size, reinterpret_cast<const uint8_t*>("a/"), 2,
                          reinterpret_cast<const uint8_t*>("b/"), 2, &tokens) != BT_RESULT_SUCCESS)
        return 0;
    const auto* token = static_cast<const BtPatchToken*>(tokens.ptr);
    uint32_t last_end = 0;
    for (uint64_t i = 0; i < tokens.len; ++i) {
        // Tokens lie inside the text and never go back.
        if (token[i].start > token[i].end || token[i].end > size || token[i].start < last_end)
            std::abort();
        last_end = token[i].start;
    }
    bt_buffer_free(&tokens);
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    const std::string& repo = seed_repository();
    return {git(repo, {"show", "--format=", "-M", "HEAD~1"}), git(repo, {"diff", "HEAD~2", "HEAD"}),
            git(repo, {"show", "--format=", "-c", "HEAD~1"}), git(repo, {"diff"}),
            "diff --git \"a/sp ace\" \"b/\\303\\251\"\nold mode 100644\nnew mode 100755\nrename from x\n"
            "rename to y\nBinary files a/x and b/y differ\n@@ -1 +1 @@ f\n-a\n\\ No newline at end of "
            "file\n+b\n"};
}
