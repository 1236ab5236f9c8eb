#pragma once

// What a custom command's variables stand for in one run: the repository and the values of the
// variables, in the order that decides which name is taken where several start at one place.

#include <memory>
#include <utility>

#include <QList>
#include <QString>

#include "Models/GitModule.h"

class CustomCommandEnvironment {
public:
    // A variable's exact, case-sensitive name in a command's texts and its value.
    struct Variable {
        QString name;
        QString value;
    };

    CustomCommandEnvironment(std::shared_ptr<const GitModule> gitModule, QList<Variable> variables)
        : gitModule_(std::move(gitModule))
        , variables_(std::move(variables)) {}
    virtual ~CustomCommandEnvironment() = default;

    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    const QList<Variable>& variables() const { return variables_; }

    // Every occurrence of each variable's name replaced by its value in one pass over text, left to right:
    // where several names start at one place the earliest variable is taken, and inserted values are never
    // searched again. With escaping, values are percent-encoded (every byte but ASCII letters and digits)
    // for URLs.
    virtual QString expandVariables(const QString& text, bool escaping) const;
    // The same for a shell script: each value is inserted as one single-quoted shell word, so that a
    // branch named "$(touch x)" is text to the shell and never a command.
    virtual QString expandVariablesForShell(const QString& text) const;

private:
    QString expand(const QString& text, QString (*form)(const QString&)) const;

    std::shared_ptr<const GitModule> gitModule_;
    QList<Variable> variables_;
};
