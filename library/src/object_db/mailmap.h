#pragma once

// The rules of a repository's ".mailmap" file: which names and e-mail addresses stand for which proper
// ones. Names and addresses match regardless of the case of ASCII letters, and only of those.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace object_db::identity_cache {
struct IdentityCache;
}

namespace object_db::mailmap {

// A rule that applies only to commits by commit_name at its entry's address.
struct NameEntry {
    std::string commit_name;
    std::optional<std::string> proper_name;
    std::optional<std::string> proper_email;
};

// The rules for one commit address.
struct MailmapEntry {
    // As spelled in the line that made or last replaced the entry.
    std::string commit_email;
    // Sorted by commit_name under compare_ignore_ascii_case.
    std::vector<NameEntry> by_name;
    std::optional<std::string> proper_email;
    std::optional<std::string> proper_name;
};

// Negative, zero or positive as a sorts before, equal to or after b, comparing characters after folding A
// to Z to a to z (no other character is folded); a proper prefix sorts first. On UTF-8 this is a byte-wise
// comparison of the folded bytes.
int compare_ignore_ascii_case(std::string_view a, std::string_view b);

// The rules of a ".mailmap" text, sorted by commit_email under compare_ignore_ascii_case. Lines that are no
// rule are ignored; a name or address that is not UTF-8 gives up the whole text (no rules).
std::vector<MailmapEntry> parse_mailmap_bytes(std::string_view bytes);

// An identity cache holding the rules of the ".mailmap" file at path. A file that cannot be read maps
// nothing; this never fails.
identity_cache::IdentityCache parse_mailmap(const std::string& path);

// A name and an e-mail address (without angle brackets).
struct Identity {
    std::string name;
    std::string email;
    bool operator==(const Identity&) const = default;
};

// The proper identity of (name, email) under sorted rules; unchanged when no rule applies.
Identity map_identity(const std::vector<MailmapEntry>& mailmap, std::string_view name,
                      std::string_view email);

} // namespace object_db::mailmap
