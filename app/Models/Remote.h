#pragma once

// One remote of a repository. It holds only its name for now; the parsed URL, the fetch flag and the
// matched account come with the repository's remotes list.

#include <QString>

struct Remote {
    QString name;

    friend bool operator==(const Remote&, const Remote&) = default;
};
