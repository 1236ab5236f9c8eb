#pragma once

// What a fetch fetches: one remote, every configured remote, or git's own choice of remote.

#include <optional>
#include <utility>

#include "Models/Remote.h"

class FetchTarget {
public:
    // defaultRemote: no remote is named and git chooses one itself.
    enum class Kind : uint8_t { remote, all, defaultRemote };

    static FetchTarget ofRemote(Remote remote) { return FetchTarget(Kind::remote, std::move(remote)); }
    static FetchTarget all() { return FetchTarget(Kind::all, std::nullopt); }
    static FetchTarget defaultRemote() { return FetchTarget(Kind::defaultRemote, std::nullopt); }

    Kind kind() const { return kind_; }
    // Present for Kind::remote only.
    const std::optional<Remote>& remote() const { return remote_; }

private:
    FetchTarget(Kind kind, std::optional<Remote> remote)
        : kind_(kind)
        , remote_(std::move(remote)) {}

    Kind kind_;
    std::optional<Remote> remote_;
};
