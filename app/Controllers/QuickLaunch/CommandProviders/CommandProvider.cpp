/*
 * Builds the header and command rows of the palette and gives each argument type its word. Both
 * factories start from a default item and set only the fields their kind uses, so code that reads
 * a row has to look at kind first.
 */
#include "Controllers/QuickLaunch/CommandProviders/CommandProvider.h"

#include "Platform/NamedImage.h"

CommandProviderItem CommandProviderItem::header(const QString& title) {
    CommandProviderItem item;
    item.kind = Kind::header;
    item.title = title;
    return item;
}

// The whole descriptor is copied into the row, because choosing the row later hands that
// descriptor to the text field without going back to the provider.
CommandProviderItem CommandProviderItem::command(const CommandDescriptor& descriptor) {
    CommandProviderItem item;
    item.kind = Kind::command;
    item.title = descriptor.name;
    item.icon = NamedImage::image(QStringLiteral("NSFolder"));
    item.descriptor = descriptor;
    return item;
}

QString argumentTypeWord(CommandDescriptor::ArgumentType type) {
    using Type = CommandDescriptor::ArgumentType;
    switch (type) {
    case Type::default_:
        return QStringLiteral("command");
    case Type::repositoryFile:
        return QStringLiteral("file");
    case Type::reference:
        return QStringLiteral("reference");
    case Type::tag:
        return QStringLiteral("tag");
    case Type::branch:
        return QStringLiteral("branch");
    case Type::localBranch:
        return QStringLiteral("local branch");
    case Type::remoteBranch:
        return QStringLiteral("remote branch");
    case Type::workspace:
        return QStringLiteral("workspace");
    case Type::gitflowFeature:
        return QStringLiteral("git flow feature");
    case Type::gitflowHotfix:
        return QStringLiteral("git flow hotfix");
    case Type::gitflowRelease:
        return QStringLiteral("git flow release");
    }
    // Reached only by a value outside the cases above, which gives a null string. With no default
    // label, a compiler that checks switches can report a new enumerator that has no word.
    return QString();
}
