#pragma once

// The rules of a repository's ".mailmap" file: which names and e-mail addresses stand for which proper
// ones, in git's grammar. Each line not beginning with "#" may hold "Proper Name <proper@e-mail>" and then
// "Commit Name <commit@e-mail>", where every name is optional and the second part too:
//   Proper Name <commit@e-mail>                            a name for an address
//   <proper@e-mail> <commit@e-mail>                        an address for an address
//   Proper Name <proper@e-mail> <commit@e-mail>            both
//   Proper Name <proper@e-mail> Commit Name <commit@e-mail> both, for that commit name only
//   <proper@e-mail> Commit Name <commit@e-mail>            an address, for that commit name only
// Names and addresses match regardless of the case of ASCII letters, and only of those.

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
    // As spelled in the last line without a commit name for it, else in the line that made the entry.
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
// rule are ignored; a name or address that is not UTF-8 gives up the whole text (no rules), since the
// identities it would match are decoded text. Lines without a commit name add to the entry of their
// address (a later name or address replaces an earlier one, the other stays); a line with one replaces the
// earlier rule for that name.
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

// The proper identity of (name, email) under sorted rules: the rule for the commit name at that address,
// else the address's own; what the rule does not give stays as the commit has it. Unchanged when no rule
// applies.
Identity map_identity(const std::vector<MailmapEntry>& mailmap, std::string_view name,
                      std::string_view email);

} // namespace object_db::mailmap
