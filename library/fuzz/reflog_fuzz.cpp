// Reflog files ("old new identity time zone\tmessage" lines): each line must parse or be refused, and a
// whole file must read as entries or an error.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"
#include "object_db/refs_db/reflog/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace files = object_db::refs_db::reflog::files;
    const std::string_view text = fuzz::as_text(data, size);
    size_t total = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (auto entry = files::parse_reflog_line(text.substr(start, end - start)))
            total += 1;
        start = end + 1;
    }
    static const std::string path = fuzz::scratch_dir() + "/reflog";
    fuzz::write_file(path, text);
    if (auto entries = files::read_reflog(path))
        total += entries->size();
    return total == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    const std::string logs = seed_repository() + "/.git/logs";
    return {read_file(logs + "/HEAD"), read_file(logs + "/refs/heads/main"), read_file(logs + "/refs/stash"),
            "0000000000000000000000000000000000000000 1111111111111111111111111111111111111111 "
            "A <a@b> 1700000000 -0130\tcommit (initial): x\n"};
}
