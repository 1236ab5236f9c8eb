#pragma once

// Who created an annotated tag, when, and with which message, as its tag object holds them.

#include <QDateTime>
#include <QString>

#include "Models/UserIdentity.h"

struct AnnotatedTagDetails {
    // As stored in the tag object.
    QString name;
    UserIdentity tagger;
    QDateTime taggerDate;
    QString message;

    friend bool operator==(const AnnotatedTagDetails&, const AnnotatedTagDetails&) = default;
};
