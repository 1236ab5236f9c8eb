/*
 * The accessors ask the variant which alternative it holds, so exactly one of sha() and
 * referenceName() has a value for a head.
 */
#include "Models/Head.h"

std::optional<Sha> Head::sha() const {
    if (const Sha* sha = std::get_if<Sha>(&value_))
        return *sha;
    return std::nullopt;
}

std::optional<QString> Head::referenceName() const {
    if (const QString* name = std::get_if<QString>(&value_))
        return *name;
    return std::nullopt;
}

QString Head::text() const {
    if (const Sha* sha = std::get_if<Sha>(&value_))
        return sha->hexString();
    // The commit case has returned above, so std::get cannot throw here.
    return std::get<QString>(value_);
}

size_t qHash(const Head& head, size_t seed) {
    if (const std::optional<Sha> sha = head.sha())
        return qHashMulti(seed, 0, sha->s0);
    return qHashMulti(seed, 1, *head.referenceName());
}
