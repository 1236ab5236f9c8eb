#include "Platform/DesktopStandIn.h"

namespace DesktopStandIn {

namespace {

std::function<void(const Request&)>& current() {
    static std::function<void(const Request&)> standIn;
    return standIn;
}

} // namespace

void set(std::function<void(const Request&)> standIn) {
    current() = std::move(standIn);
}

bool take(const Request& request) {
    if (!current())
        return false;
    current()(request);
    return true;
}

} // namespace DesktopStandIn
