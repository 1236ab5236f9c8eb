// Markdown rendering through the C interface.

#include "markdown.h"
#include "ffi/ffi.h"

extern "C" {

// The output pointer is written only after all three steps have succeeded, so a failed call leaves
// *out as the caller set it.
BtResult bt_md_to_html(const char* md_utf8, char** out) {
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::string text, ffi::string_from_c(md_utf8, "create str from md_utf8"));
        BT_ASSIGN_OR_RETURN(const std::string html, markdown::to_html(text));
        BT_ASSIGN_OR_RETURN(char* copy, add_context(ffi::string_to_c(html), "html to CString"));
        *out = copy;
        return {};
    });
}

// Clears the caller's pointer, so a second call frees null, which does nothing.
void bt_html_free(char** html) {
    std::free(*html);
    *html = nullptr;
}

} // extern "C"
