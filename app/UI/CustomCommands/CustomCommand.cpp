/*
 * Reads a repository's custom commands from two JSON files into one vector and hands it out as a
 * shared, constant list. Both files go through the same append step, so one that adds nothing
 * leaves the other's commands as they are.
 */
#include "UI/CustomCommands/CustomCommand.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "Models/GitModule.h"

namespace {

void appendCommands(const QString& path, CustomCommand::Scope scope, CustomCommands& commands) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return;
    for (const QJsonValue& value : document.array()) {
        if (value.isObject())
            commands.emplace_back(scope, value.toObject());
    }
}

} // namespace

std::shared_ptr<const CustomCommands> loadRepositoryCustomCommands(const GitModule& gitModule) {
    CustomCommands commands;
    // Nothing is merged: a command defined alike in both files appears twice, the shared one
    // first.
    appendCommands(QDir(gitModule.path()).filePath(QStringLiteral(".tarn/custom-commands.json")),
                   CustomCommand::Scope::shared, commands);
    appendCommands(QDir(gitModule.commonGitDir()).filePath(QStringLiteral("tarn/custom-commands.json")),
                   CustomCommand::Scope::local, commands);
    return std::make_shared<const CustomCommands>(std::move(commands));
}
