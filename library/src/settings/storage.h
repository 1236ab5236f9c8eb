#pragma once

// What the settings files share: reading a file as UTF-8 text, telling a missing file apart, and
// replacing a file whole so that no reader ever sees a partly written one.

#include <optional>
#include <string>
#include <string_view>

#include "error.h"

namespace settings {

// The standard description of the first UTF-8 decoding error in bytes: "invalid utf-8 sequence of N bytes
// from index I" or "incomplete utf-8 byte sequence from index I"; none when the bytes are valid UTF-8.
std::optional<std::string> utf8_error(std::string_view bytes);

// A path argument of a settings entry as text; bytes that are not UTF-8 fail under
// "create str from path ptr".
Result<std::string> path_from_c(const char* path);

// A string argument of a settings entry other than the path; invalid UTF-8 fails under
// "create str from <name> ptr".
Result<std::string> argument_from_c(const char* text, std::string_view name);

// The file's text, or none when the file does not exist. Other read errors and bytes that are not UTF-8
// fail under "read '<path>'".
Result<std::optional<std::string>> read_settings_file(const std::string& path);

// The temporary file that a save of path writes before renaming it: the path's last component, the
// process id and a per-process sequence number ("config.toml.4711.0.tmp"), beside the target.
std::string temporary_path(const std::string& path, unsigned long sequence);

// Removes the temporary files of path (named as temporary_path names them) that processes which no longer
// run left beside it, as a save that was killed before its rename does. Files of running processes, this
// one's among them, and every other name are left alone; failures are ignored.
void remove_stale_temporaries(const std::string& path);

// Replaces the file at path with bytes in one step: the bytes go to a new, uniquely named file in the same
// folder, are flushed to stable storage, and the file is renamed onto path. On any failure the temporary
// file is removed and the target is left as it was. Stale temporary files of path are removed first.
Result<void> write_atomically(const std::string& path, std::string_view bytes);

} // namespace settings
