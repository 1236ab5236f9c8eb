// An ignore file, then a NUL, then a path: parsing and matching must stay bounded in depth and bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attributes.h"
#include "fuzz_support.h"
#include "fuzz_target.h"
#include "gitignore/gitignore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\0');
    const std::string_view file = bytes.substr(0, split);
    const std::string_view path =
        split == std::string_view::npos ? std::string_view("a/b/c") : bytes.substr(split + 1);

    gitignore::IgnoreStack stack;
    gitignore::push_ignore_file(stack.dir_files, file);
    bool ignored = gitignore::is_path_ignored(stack, path, false);
    stack.ignore_case = true;
    ignored ^= gitignore::is_path_ignored(stack, path, true);
    for (const auto& rule : attributes::parse_attributes(file))
        ignored ^= gitignore::match_pattern(rule.rule_pattern, path, gitignore::basename_offset_of(path),
                                            false, true);
    return ignored && size == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    using namespace std::string_literals;
    return {"*.o\n!keep.o\n/build/\na/**/b\n[[:digit:]]*\\#x\\ \0a/b/keep.o"s,
            "[a-c]x\n[!z-a]\n**/\\!y\n\0a/x"s,
            "*.txt text eol=crlf\n[attr]binary -diff\n/src/** -text\n\0src/lib/b.c"s};
}
