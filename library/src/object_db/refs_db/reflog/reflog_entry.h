#pragma once

// One entry of a reference's log, as both reference backends give it.

#include <cstdint>
#include <string>

#include "oid.h"

namespace object_db::refs_db::reflog {

struct ReflogEntry {
    ObjectId old_id;
    ObjectId new_id;
    std::string name;      // the committer's name (bytes)
    std::string email;     // without the angle brackets (bytes)
    uint64_t time = 0;     // seconds since the Unix epoch
    int16_t tz_offset = 0; // minutes east of UTC
    std::string message;

    bool operator==(const ReflogEntry&) const = default;
};

} // namespace object_db::refs_db::reflog
