// Markdown (release notes, descriptions): any text must turn into HTML or an error, and the HTML must
// carry no link or image target that the filter would refuse.

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"
#include "markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto html = markdown::to_html(fuzz::as_text(data, size));
    if (!html)
        return 0;
    // What to_html gives is already filtered: filtering it again changes nothing.
    if (markdown::filter_unsafe_targets(*html) != *html)
        std::abort();
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    return {"# Title\n\nSome *emphasis*, `code`, a [link](https://example.com) and "
            "![image](https://example.com/a.png).\n\n- one\n- two\n\n```\nblock\n```\n",
            "[bad](javascript:alert(1)) <a href=\"data:x\">raw</a> <img src=file:///etc/passwd>\n"
            "| a | b |\n|---|---|\n| 1 | 2 |\n> quote\n1. x\n   * y\n"};
}
