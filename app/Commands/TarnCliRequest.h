#pragma once

// The words of a request from tarn_cli: the working directory and the arguments travel as one text,
// the directory first, then workingDirectorySeparator, then the arguments joined by argumentSeparator;
// the application answers requestHandled. One shared instance, made the way command objects are.

#include <QString>

class TarnCliRequest {
public:
    static const TarnCliRequest& shared();

    const QString workingDirectorySeparator = QStringLiteral("#!_sep_w!#");
    const QString argumentSeparator = QStringLiteral("#!_sep_!#");
    const QString requestHandled = QStringLiteral("handled");
};
