#pragma once

// The rows of the quick-launch palette and what lists them. A CommandProvider lists the candidates of
// one kind of argument (CommandDescriptor::ArgumentType; default_ for the list of commands and
// repositories) and recomputes its rows for each query. A row is a CommandProviderItem: a section header,
// a command, a repository of the user's list, or an argument value (a reference, a tracked file, a
// workspace) carried in a QVariant exactly as the command's converter receives it. Main thread.

#include <optional>

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

#include "Controls/CommandDescriptor.h"
#include "Services/RepositoryManager.h"

struct CommandProviderItem {
    enum class Kind { header, command, repository, argument };

    Kind kind = Kind::header;
    // The main text, and the text that is matched.
    QString title;
    // The smaller second text; empty for most rows.
    QString secondaryText;
    QIcon icon;
    // The chosen command (kind command).
    std::optional<CommandDescriptor> descriptor;
    // The repository to open (kind repository).
    std::optional<RepositoryManager::Repository> repository;
    // The argument value handed to the converter (kind argument).
    QVariant value;

    bool isHeader() const { return kind == Kind::header; }

    // A section header; the palette shows it as a group row that cannot be selected.
    static CommandProviderItem header(const QString& title);
    // A command row: its name, no second text, the folder image.
    static CommandProviderItem command(const CommandDescriptor& descriptor);
};

class CommandProvider {
public:
    virtual ~CommandProvider() = default;
    // The argument type whose candidates the provider lists.
    virtual CommandDescriptor::ArgumentType type() const = 0;
    // The rows of the last update, headers included.
    virtual const QList<CommandProviderItem>& items() const = 0;
    // Recomputes the rows for query (already trimmed by the palette).
    virtual void update(const QString& query) = 0;
};

// No rows at all: the palette's list before its first refresh, after a repository rescan, and for a
// git-flow argument of a repository without git-flow settings.
class DummyCommandProvider : public CommandProvider {
public:
    explicit DummyCommandProvider(
        CommandDescriptor::ArgumentType type = CommandDescriptor::ArgumentType::default_)
        : type_(type) {}
    CommandDescriptor::ArgumentType type() const override { return type_; }
    const QList<CommandProviderItem>& items() const override { return items_; }
    void update(const QString&) override {}

private:
    CommandDescriptor::ArgumentType type_;
    QList<CommandProviderItem> items_;
};

// The word of an argument type ("command", "file", "reference", "tag", "branch", "local branch",
// "remote branch", "workspace", "git flow feature", "git flow hotfix", "git flow release"): the argument
// name of descriptors made from custom commands.
QString argumentTypeWord(CommandDescriptor::ArgumentType type);
