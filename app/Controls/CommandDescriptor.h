#pragma once

// One entry of the quick-launch palette: a command's name, the arguments the palette asks for one after
// the other, and the action that runs the command with the chosen values. A chosen reference reaches the
// action as a std::shared_ptr<const Reference> (referenceArgumentValue, referenceArgument), a tracked
// file as a RepositoryFile, a workspace as a Workspace.

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QVariant>

#include "Models/Reference.h"

class TabContext;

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
    using Converter =
        std::function<void(const QVariantList& arguments, TabContext* controller, bool commandKeyHeld)>;

    QString name;
    QList<Argument> arguments;
    Converter converter;
};

// A reference as the palette hands it to an action.
inline QVariant referenceArgumentValue(std::shared_ptr<const Reference> reference) {
    return QVariant::fromValue(std::move(reference));
}

// The first chosen value as a reference of kind T; null for any other value or kind.
template <typename T = Reference> std::shared_ptr<const T> referenceArgument(const QVariantList& arguments) {
    if (arguments.isEmpty() ||
        arguments.first().metaType() != QMetaType::fromType<std::shared_ptr<const Reference>>())
        return nullptr;
    return std::dynamic_pointer_cast<const T>(arguments.first().value<std::shared_ptr<const Reference>>());
}
