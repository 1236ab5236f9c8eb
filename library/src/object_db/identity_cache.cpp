/*
 * Turns each distinct raw identity text into a number by splitting and mapping it once, appending
 * the pair to a list and remembering its position.
 */
#include "object_db/identity_cache.h"

namespace object_db::identity_cache {

Identity split_identity(std::string_view raw) {
    const size_t open = raw.find('<');
    if (open == std::string_view::npos)
        return {};
    // The search starts after "<", so an earlier ">" stays part of the name. In "Ann <a@x>" open
    // is 4 and close is 8, which leaves the three characters "a@x".
    const size_t close = raw.find('>', open + 1);
    if (close == std::string_view::npos)
        return {};
    std::string_view name = raw.substr(0, open);
    while (!name.empty() &&
           (name.back() == ' ' || name.back() == '\t' || name.back() == '\n' || name.back() == '\r'))
        name.remove_suffix(1);
    return Identity{std::string(name), std::string(raw.substr(open + 1, close - open - 1))};
}

uint64_t intern_identity(IdentityCache& cache, std::string_view raw) {
    if (const auto known = cache.index.find(raw); known != cache.index.end())
        return known->second;
    const Identity split = split_identity(raw);
    // Taken before the push, the size is the position the new pair will have.
    const uint64_t number = cache.identities.size();
    cache.identities.push_back(mailmap::map_identity(cache.mailmap, split.name, split.email));
    cache.index.emplace(std::string(raw), number);
    return number;
}

Identity identity_at(const IdentityCache& cache, uint64_t number) {
    // A number from another cache is a caller's mistake; an empty pair keeps it from reading outside the
    // list.
    if (number >= cache.identities.size())
        return {};
    return cache.identities[number];
}

} // namespace object_db::identity_cache
