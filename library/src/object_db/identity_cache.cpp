#include "object_db/identity_cache.h"

namespace object_db::identity_cache {

Identity split_identity(std::string_view raw) {
    const size_t open = raw.find('<');
    if (open == std::string_view::npos)
        return Identity{std::string(raw), {}};
    std::string_view name = raw.substr(0, open);
    // Only the one separating blank goes: dropping any other last byte would cut a letter of the name.
    if (name.ends_with(' '))
        name.remove_suffix(1);
    std::string_view email = raw.substr(open + 1);
    if (email.ends_with('>'))
        email.remove_suffix(1);
    return Identity{std::string(name), std::string(email)};
}

uint64_t intern_identity(IdentityCache& cache, std::string_view raw) {
    if (const auto known = cache.index.find(raw); known != cache.index.end())
        return known->second;
    const Identity split = split_identity(raw);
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
