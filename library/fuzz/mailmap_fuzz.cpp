// .mailmap text: every line form must parse or be skipped, and looking up any name and address in what
// came out must hold up.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"
#include "object_db/mailmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace mailmap = object_db::mailmap;
    const auto entries = mailmap::parse_mailmap_bytes(fuzz::as_text(data, size));
    size_t total = entries.size();
    for (const auto& [name, email] : {std::pair{"Fuzz Author", "author@example.com"}, std::pair{"", "A@B"},
                                      std::pair{"x", "OTHER@example.com"}})
        total += mailmap::map_identity(entries, name, email).name.size();
    return total == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    return {read_file(seed_repository() + "/.mailmap"),
            "# comment\nProper <proper@x> Commit Name <commit@x>\n<proper@x> <commit@y>\n"
            "Name Only <a@b>\n  Spaced   Name  <  c@d  >  Other <e@f> # trailing\n<broken\n"};
}
