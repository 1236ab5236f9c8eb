#pragma once

// One entry of the quick-launch palette: a command's name, the arguments the palette asks for one after
// the other, and the action that runs the command with the chosen values.

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QVariant>

class RepositoryController;

struct CommandDescriptor {
    // What an argument's rows list.
    enum class ArgumentType {
        default_,
        repositoryFile,
        reference,
        tag,
        branch,
        localBranch,
        remoteBranch,
        workspace,
        gitflowFeature,
        gitflowHotfix,
        gitflowRelease,
    };

    struct Argument {
        // Shown as the query field's placeholder while the argument is awaited.
        QString name;
        ArgumentType type = ArgumentType::default_;
        std::optional<QVariant> tag;
    };

    // Runs the command with the chosen values (in argument order), the tab's controller and whether the
    // Ctrl key was held.
    using Converter = std::function<void(const QVariantList& arguments, RepositoryController* controller,
                                         bool commandKeyHeld)>;

    QString name;
    QList<Argument> arguments;
    Converter converter;
};
