// Reftable files: the input is one table of a stack. Reading every reference and the logs of a few names
// must give records or an error, never read outside the table.

#include <string>
#include <vector>

#include "ReftableWriter.h"
#include "fuzz_support.h"
#include "fuzz_target.h"
#include "object_db/inflater.h"
#include "object_db/refs_db/reflog/reftable.h"
#include "object_db/refs_db/reftable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        const std::string folder = fuzz::scratch_dir() + "/reftable";
        fuzz::write_file(folder + "/tables.list", "0x000000000001-0x000000000001-00000000.ref\n");
        return folder;
    }();
    fuzz::write_file(dir + "/0x000000000001-0x000000000001-00000000.ref", fuzz::as_text(data, size));
    size_t total = 0;
    if (auto refs = object_db::refs_db::reftable::read_all_refs(dir))
        total += refs->size();
    static Inflater inflater;
    for (const char* name : {"HEAD", "refs/heads/main"})
        if (auto log = object_db::refs_db::reflog::reftable::read_ref_log(dir, inflater, name))
            total += log->size();
    return total == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    namespace rt = tarn::test::reftable;
    const std::string one(40, '1'), two(40, '2'), three(40, '3');
    std::vector<rt::Ref> refs = {rt::ref_symbolic("HEAD", "refs/heads/main"),
                                 rt::ref_id("refs/heads/main", one), rt::ref_peeled("refs/tags/v1", two, one),
                                 rt::ref_deletion("refs/heads/gone")};
    std::vector<rt::Ref> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(rt::ref_id("refs/heads/branch-" + std::to_string(100 + i), three));
    std::vector<rt::Log> logs = {
        {.name = "HEAD", .old_id = std::string(40, '0'), .new_id = one, .message = "one"},
        {.name = "refs/heads/main", .update_index = 1, .old_id = one, .new_id = two, .message = "two\n"}};
    return {
        rt::write_table(refs, logs),
        rt::write_table(many, {},
                        {.block_size = 1024, .restart_interval = 4, .refs_per_block = 20, .ref_index = true}),
        rt::write_table(refs, logs, {.version = 2, .logs_per_block = 1})};
}
