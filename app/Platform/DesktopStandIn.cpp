/*
 * Keeps one replaceable function for the whole program; take asks it and returns its answer, or
 * nothing while none is set.
 */
#include "Platform/DesktopStandIn.h"

namespace DesktopStandIn {

namespace {

std::function<bool(const Request&)>& current() {
    static std::function<bool(const Request&)> standIn;
    return standIn;
}

} // namespace

void set(std::function<bool(const Request&)> standIn) {
    current() = std::move(standIn);
}

std::optional<bool> take(const Request& request) {
    if (!current())
        return std::nullopt;
    return current()(request);
}

} // namespace DesktopStandIn
