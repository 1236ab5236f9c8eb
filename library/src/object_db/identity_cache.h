#pragma once

// Identity numbers for the author, committer and tagger texts of one call. Lists of commits repeat a few
// identities thousands of times: each distinct raw text ("Name <e-mail>") is split and mapped through the
// ".mailmap" rules once, and stands for its (name, e-mail) pair by number from then on.
//
// The cache is not synchronised; threads that share one hold the mutex of a SharedIdentityCache.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "object_db/mailmap.h"

namespace object_db::identity_cache {

using Identity = mailmap::Identity;

struct IdentityCache {
    // Sorted by commit_email under mailmap::compare_ignore_ascii_case; empty when no ".mailmap" is used.
    std::vector<mailmap::MailmapEntry> mailmap;
    // The mapped pairs; a pair's position is its identity number. Only grows.
    std::vector<Identity> identities;

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    // Raw identity text to its number. Two different texts get two numbers, even when they map alike.
    std::unordered_map<std::string, uint64_t, TextHash, std::equal_to<>> index;

    // An empty cache that maps nothing.
    IdentityCache() = default;
    explicit IdentityCache(std::vector<mailmap::MailmapEntry> rules)
        : mailmap(std::move(rules)) {}
};

// One cache shared by the threads of one call, each intern under the mutex.
struct SharedIdentityCache {
    std::mutex mutex;
    IdentityCache cache;
};

// The (name, e-mail) of a raw identity text, split as git splits it: the name is what precedes the first
// "<" without the white space before it, the e-mail what lies between that "<" and the first ">" after it
// ("<Yu> <foo@x>" is an empty name at "Yu"). A text without that "<" and ">" has neither.
Identity split_identity(std::string_view raw);

// The number of a raw identity text, adding it (split and mapped) when it is new.
uint64_t intern_identity(IdentityCache& cache, std::string_view raw);

// A copy of the pair stored under a number that this cache handed out.
Identity identity_at(const IdentityCache& cache, uint64_t number);

} // namespace object_db::identity_cache
