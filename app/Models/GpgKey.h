#pragma once

// One GnuPG secret key as the repository settings offer it for signing: its key ID and its user IDs
// (each the address in angle brackets when it has one), joined by ", ".

#include <QString>

struct GpgKey {
    QString key;
    QString userIdentities;

    friend bool operator==(const GpgKey&, const GpgKey&) = default;
};
