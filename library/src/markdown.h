#pragma once

// Markdown to HTML: CommonMark without extensions, raw HTML escaped, and link and image targets of unsafe
// schemes removed.

#include <string>
#include <string_view>

#include "error.h"

namespace markdown {

// The HTML of a Markdown text (UTF-8). Rendering itself does not fail; an error means the renderer gave up.
Result<std::string> to_html(std::string_view text);

// Whether a link target, as the value of an href attribute, may stay: a relative reference (no scheme) or
// one of the schemes http, https and mailto.
bool is_safe_link_target(std::string_view url);

// Whether an image source, as the value of a src attribute, may stay: a relative reference, http, https, or
// a data URL of a raster image (image/png, image/gif, image/jpeg, image/webp).
bool is_safe_image_source(std::string_view url);

// Drops the href of every link and the src of every image whose target is not safe, keeping the element and
// its text. Works on what the renderer wrote: with raw HTML escaped, every tag in it is the renderer's own.
std::string filter_unsafe_targets(std::string_view html);

} // namespace markdown
