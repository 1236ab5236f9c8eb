#include "markdown.h"

#include <limits>

#include <md4c-html.h>

#include "utils.h"

namespace markdown {

namespace {

bool is_alpha(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool is_scheme_byte(char byte) {
    return is_alpha(byte) || (byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '.';
}

// The URL as a browser reads an attribute value: "&amp;" decoded (the only reference the renderer writes
// in a URL), leading blanks and control bytes dropped, tabs and line breaks removed.
std::string browser_view(std::string_view url) {
    std::string text;
    text.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const char byte = url[i];
        if (byte == '&' && url.substr(i).starts_with("&amp;")) {
            text += '&';
            i += 4;
        } else if (byte == '\t' || byte == '\n' || byte == '\r') {
            continue;
        } else if (text.empty() && static_cast<unsigned char>(byte) <= 0x20) {
            continue;
        } else {
            text += byte;
        }
    }
    return text;
}

// The lower-case scheme of a URL, empty for a relative reference.
std::string scheme_of(std::string_view url) {
    if (url.empty() || !is_alpha(url[0]))
        return {};
    size_t end = 1;
    while (end < url.size() && is_scheme_byte(url[end]))
        ++end;
    if (end == url.size() || url[end] != ':')
        return {};
    std::string scheme;
    for (size_t i = 0; i < end; ++i)
        scheme += utils::ascii_lower(url[i]);
    return scheme;
}

bool is_safe_data_image(std::string_view url) {
    std::string lowered;
    for (size_t i = 0; i < url.size() && i < 32; ++i)
        lowered += utils::ascii_lower(url[i]);
    for (const std::string_view type :
         {"data:image/png", "data:image/gif", "data:image/jpeg", "data:image/webp"}) {
        if (lowered.starts_with(type) && lowered.size() > type.size() &&
            (lowered[type.size()] == ';' || lowered[type.size()] == ','))
            return true;
    }
    return false;
}

void append_output(const MD_CHAR* text, MD_SIZE size, void* user_data) {
    static_cast<std::string*>(user_data)->append(text, size);
}

} // namespace

bool is_safe_link_target(std::string_view url) {
    const std::string scheme = scheme_of(browser_view(url));
    return scheme.empty() || scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool is_safe_image_source(std::string_view url) {
    const std::string view = browser_view(url);
    const std::string scheme = scheme_of(view);
    return scheme.empty() || scheme == "http" || scheme == "https" ||
           (scheme == "data" && is_safe_data_image(view));
}

std::string filter_unsafe_targets(std::string_view html) {
    struct Attribute {
        std::string_view opening; // the tag and attribute up to the value's opening quote
        bool (*is_safe)(std::string_view);
    };
    static constexpr Attribute kAttributes[] = {
        {"<a href=\"", is_safe_link_target},
        {"<img src=\"", is_safe_image_source},
    };

    std::string filtered;
    filtered.reserve(html.size());
    size_t copied = 0;
    size_t at = html.find('<');
    while (at != std::string_view::npos) {
        size_t next = at + 1;
        for (const Attribute& attribute : kAttributes) {
            if (!html.substr(at).starts_with(attribute.opening))
                continue;
            const size_t value_start = at + attribute.opening.size();
            // The renderer escapes quotes in URLs, so the first one closes the value.
            const size_t value_end = html.find('"', value_start);
            if (value_end == std::string_view::npos)
                break;
            if (!attribute.is_safe(html.substr(value_start, value_end - value_start))) {
                // Keep "<a" or "<img" and drop the space, the attribute and its value.
                const size_t name_end = html.find(' ', at);
                filtered.append(html.substr(copied, name_end - copied));
                copied = value_end + 1;
            }
            next = value_end + 1;
            break;
        }
        at = html.find('<', next);
    }
    filtered.append(html.substr(copied));
    return filtered;
}

Result<std::string> to_html(std::string_view text) {
    if (text.size() > std::numeric_limits<MD_SIZE>::max())
        return std::unexpected(Error::format("markdown text of {} bytes is too large", text.size()));
    // The renderer reads one byte past the end of a text that ends inside a link ("[a](b"): it gets a copy
    // that ends in a NUL, never the caller's bytes up to their last one.
    const std::string terminated(text);
    std::string html;
    html.reserve(text.size() + text.size() / 4 + 16);
    // No extensions: plain CommonMark, with raw HTML blocks and spans rendered as escaped text.
    const int status = md_html(terminated.c_str(), static_cast<MD_SIZE>(terminated.size()), append_output,
                               &html, MD_FLAG_NOHTML, 0);
    if (status != 0)
        return std::unexpected(Error("render markdown to html"));
    return filter_unsafe_targets(html);
}

} // namespace markdown
