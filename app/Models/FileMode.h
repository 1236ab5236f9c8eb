#pragma once

// A file mode as git prints it: the octal digits read as a decimal number, so "100644" is 100644 and a
// submodule's "160000" is 160000. Compared by value; there is no order.

#include <cstdint>

struct FileMode {
    int64_t rawValue = 0;

    static constexpr int64_t submoduleRawValue = 160000;

    bool isSubmodule() const { return rawValue == submoduleRawValue; }

    friend bool operator==(const FileMode&, const FileMode&) = default;
};
