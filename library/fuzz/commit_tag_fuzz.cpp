// Commit and tag object content: the first byte says which ('c' or 't'), the rest is the content as
// `git cat-file` prints it. Parsing must end in headers or an error, and decoding any identity or message
// that came out must hold up.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"
#include "object_db/object/parsing.h"

namespace parsing_ = object_db::object::parsing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view content = fuzz::as_text(data + 1, size - 1);
    size_t total = 0;
    if (data[0] == 't') {
        if (auto tag = parsing_::parse_tag_headers(content)) {
            total += parsing_::decode_identity(tag->tagger_identity).value_or("").size();
            total += parsing_::decode_message(tag->message).value_or("").size();
        }
        return total == SIZE_MAX ? 1 : 0;
    }
    if (auto commit = parsing_::parse_commit_headers(content))
        total += commit->parents.size();
    ::parsing::ByteCursor cursor{content, 0};
    if (auto tree = parsing_::parse_header_oid(cursor, "tree "); tree && *tree) {
        while (cursor.rest().starts_with("parent "))
            if (!parsing_::skip_header(cursor))
                break;
        if (auto author = parsing_::parse_signature(cursor, "author "))
            total += parsing_::decode_identity(author->identity).value_or("").size();
    }
    const size_t body = content.find("\n\n");
    if (body != std::string_view::npos) {
        const auto message = parsing_::decode_message(content.substr(body + 2)).value_or("");
        total += parsing_::find_subject_end(message);
    }
    return total == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    const std::string& repo = seed_repository();
    std::vector<std::string> inputs;
    for (const char* commit : {"HEAD", "HEAD~1", "main~1^2", "refs/stash"})
        inputs.push_back("c" + git(repo, {"cat-file", "commit", commit}));
    for (const char* tag : {"v1", "v2"})
        inputs.push_back("t" + git(repo, {"cat-file", "tag", tag}));
    inputs.push_back("ctree 0000000000000000000000000000000000000000\nauthor <Yu> <foo@x> 1 +0000\n"
                     "gpgsig -----BEGIN-----\n x\n -----END-----\n\n\xff\xfe subject\n\nbody");
    return inputs;
}
