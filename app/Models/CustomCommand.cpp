/*
 * Copies commands with a new shared state, converts targets to and from the strings that name
 * them, and builds the help text listing a target's variables. The two directions of each
 * conversion are separate lists that must agree, so a new enumerator needs an entry in both.
 * Nothing here keeps state between calls.
 */
#include "Models/CustomCommand.h"

CustomCommand CustomCommand::withShared(bool shared, QByteArray sharedFileHash) const {
    // The other fields carry over, including the version, which is not raised to currentVersion.
    // The hash is replaced even when the caller omits it, so an old hash never survives the
    // change.
    return CustomCommand(target_, referenceTargets_, name_, action_, ui_, os_, shared, version_,
                         std::move(sharedFileHash));
}

std::optional<CustomCommand::Target> CustomCommand::targetFromRawValue(const QString& rawValue) {
    if (rawValue == QLatin1String("repository"))
        return Target::repository;
    if (rawValue == QLatin1String("revision"))
        return Target::revision;
    if (rawValue == QLatin1String("file"))
        return Target::file;
    // Two spellings read as one value, but rawValue gives back only the first: "ref" read and
    // written again becomes "reference".
    if (rawValue == QLatin1String("reference") || rawValue == QLatin1String("ref"))
        return Target::reference;
    if (rawValue == QLatin1String("submodule"))
        return Target::submodule;
    return std::nullopt;
}

QString CustomCommand::rawValue(Target target) {
    switch (target) {
    case Target::repository:
        return QStringLiteral("repository");
    case Target::revision:
        return QStringLiteral("revision");
    case Target::file:
        return QStringLiteral("file");
    case Target::reference:
        return QStringLiteral("reference");
    case Target::submodule:
        return QStringLiteral("submodule");
    }
    // Reached only by a value outside the enumerators; targetFromRawValue would turn down the null
    // string it yields.
    return {};
}

std::optional<CustomCommand::ReferenceTarget>
CustomCommand::referenceTargetFromRawValue(const QString& rawValue) {
    if (rawValue == QLatin1String("localBranch"))
        return ReferenceTarget::localBranch;
    if (rawValue == QLatin1String("remoteBranch"))
        return ReferenceTarget::remoteBranch;
    if (rawValue == QLatin1String("tag"))
        return ReferenceTarget::tag;
    return std::nullopt;
}

QString CustomCommand::rawValue(ReferenceTarget target) {
    switch (target) {
    case ReferenceTarget::localBranch:
        return QStringLiteral("localBranch");
    case ReferenceTarget::remoteBranch:
        return QStringLiteral("remoteBranch");
    case ReferenceTarget::tag:
        return QStringLiteral("tag");
    }
    return {};
}

QString CustomCommand::variablesHelp(Target target, bool withGit) {
    QString plain;
    switch (target) {
    case Target::repository:
        plain = QStringLiteral("${repo:name}\t repository name\n\nobsolete:\n$reponame\t repository name");
        break;
    case Target::revision:
        // $SHA and $sha differ only in case: the environment gives the full hash for the first and
        // its first seven characters for the second.
        plain =
            QStringLiteral("${repo:name}\t repository name\n${sha}\t\t commit sha\n${sha:abbr}\t commit sha "
                           "(abbreviated)\n\nobsolete:\n$reponame\t repository name\n$SHA\t\t commit "
                           "sha\n$sha\t\t\t commit sha (abbreviated)");
        break;
    case Target::file:
        plain = QStringLiteral(
            "${repo:name}\t repository name\n${file}\t\t file path\n${file:name}\t file name\n${sha}\t\t "
            "commit "
            "sha\n${sha:abbr}\t commit sha (abbreviated)\n\nobsolete:\n$reponame\t repository name\n$SHA\t\t "
            "commit sha\n$sha\t\t\t commit sha (abbreviated)\n$filepath\t\t file path\n$filename\t\t file "
            "name");
        break;
    case Target::reference:
        plain = QStringLiteral(
            "${repo:name}\t repository name\n${sha}\t\t commit sha\n${sha:abbr}\t commit sha "
            "(abbreviated)\n${ref}\t\t branch name\n${ref:short}\t branch w/o remote prefix\n${ref:full}\t\t "
            "branch full reference\n\nobsolete:\n$reponame\t repository name\n$SHA\t\t branch "
            "sha\n$sha\t\t\t "
            "branch sha (abbreviated)\n$name\t\t branch name\n$shortname\t branch w/o remote "
            "prefix\n$fullreference\t branch full reference");
        break;
    case Target::submodule:
        // $name is the submodule's path here, but the reference's name under Target::reference.
        plain =
            QStringLiteral("${repo:path}\t repository path\n${repo:name}\t repository name\n${submodule}\t "
                           "submodule\n\nobsolete:\n$name\t\t submodule");
        break;
    }
    if (!withGit)
        return plain;
    const QString pathLine = QStringLiteral("${repo:path}\t repository path\n");
    // Only the submodule text opens with this line, so it is cut there to keep ${repo:path} from
    // being listed twice. The match is exact: both copies must keep the same tab and wording.
    if (plain.startsWith(pathLine))
        plain.remove(0, pathLine.size());
    return QStringLiteral("${git}\t\t tarn git instance\n") + pathLine + plain;
}
