#include "Commands/TabControllerCommands/TarnCliRequest/TarnCliRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"

namespace {

// A folder or file the user named, relative to base unless it is absolute.
QString resolved(const QString& base, const QString& name) {
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QDir::cleanPath(base + QLatin1Char('/') + name);
}

} // namespace

TarnCliRequest& TarnCliRequest::shared() {
    return sharedCommand<TarnCliRequest>();
}

bool TarnCliRequest::isRequest(const QString& text) const {
    return text.count(workingDirectorySeparator) == 1;
}

void TarnCliRequest::handle(const QString& text, Completion completion) {
    const QStringList parts = text.split(workingDirectorySeparator);
    if (parts.size() != 2) {
        TARN_LOG_WARNING("Not a command-line request: '{}'", text);
        if (completion)
            completion(QStringLiteral("Not a Tarn command-line request"));
        return;
    }
    runOnMain([this, parts, completion = std::move(completion)] {
        const std::optional<QString> error = process(parts);
        if (completion)
            completion(error);
    });
}

std::optional<QString> TarnCliRequest::process(const QStringList& parts) {
    if (parts.size() != 2)
        return QStringLiteral("Not a Tarn command-line request");
    const QString& workingDirectory = parts.at(0);
    QStringList params = parts.at(1).split(argumentSeparator);
    if (!params.isEmpty())
        params.removeFirst();
    const CliCommandType command = parseCommandType(params);
    const QString folder = repositoryPath(params, workingDirectory, command);

    WindowManager& windows = windowManager_ ? *windowManager_ : WindowManager::shared();
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        const std::vector<TarnWindowController*> ordered = windows.host().orderedWindows();
        if (!ordered.empty())
            windows.host().makeKeyAndOrderFront(*ordered.front());
    }

    // The library would find the repository of a missing folder's parent; a typo must not open it.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Cannot open '%1' in Tarn: no such folder").arg(folder);
    auto opened = windows.openRepositoryTab(folder);
    if (!opened)
        return QStringLiteral("Cannot open '%1' in Tarn: %2").arg(folder, opened.error().description());
    if (RepositoryTabHost* tab = *opened)
        show(*tab, command, folder);
    return std::nullopt;
}

void TarnCliRequest::show(RepositoryTabHost& tab, const CliCommandType& command, const QString& folder) {
    switch (command.kind) {
    case CliCommandType::Kind::open:
        return;
    case CliCommandType::Kind::status:
        if (views_.showLocalChanges)
            views_.showLocalChanges(tab);
        else
            tab.performIfEnabled(TabAction::showCommitView);
        return;
    case CliCommandType::Kind::log:
        if (command.filepath) {
            const QString path = resolved(folder, *command.filepath);
            if (views_.showFileHistory) {
                views_.showFileHistory(tab, path);
                return;
            }
            TARN_LOG_WARNING("No file history view for '{}': showing the commit list", path);
        }
        if (views_.showRevisionList)
            views_.showRevisionList(tab);
        else
            tab.performIfEnabled(TabAction::showAllCommitsView);
        return;
    }
}

QString TarnCliRequest::commandName(const QStringList& params) {
    for (qsizetype index = 0; index < params.size(); ++index) {
        const QString& param = params.at(index);
        if (param == QStringLiteral("-C")) {
            ++index;
            continue;
        }
        if (param.startsWith(QLatin1Char('-')))
            continue;
        return param.toLower();
    }
    return QStringLiteral("open");
}

CliCommandType TarnCliRequest::parseCommandType(const QStringList& params) {
    const QString name = commandName(params);
    if (name == QStringLiteral("status") || name == QStringLiteral("commit"))
        return CliCommandType::status();
    if (name == QStringLiteral("log")) {
        if (params.size() >= 2 && params.at(params.size() - 2) == QStringLiteral("--"))
            return CliCommandType::log(params.last());
        return CliCommandType::log();
    }
    return CliCommandType::open();
}

QString TarnCliRequest::repositoryPath(const QStringList& params, const QString& workingDirectory,
                                       const CliCommandType& command) {
    for (qsizetype index = 0; index < params.size(); ++index) {
        const QString& param = params.at(index);
        if (param.startsWith(QStringLiteral("--git-dir=")))
            return resolved(workingDirectory, param.mid(param.indexOf(QLatin1Char('=')) + 1));
        if (param == QStringLiteral("-C") && index + 1 < params.size())
            return resolved(workingDirectory, params.at(index + 1));
        // Options (tarn_cli passes its own "--verbose" along) are never taken for a folder name.
        if (command.kind == CliCommandType::Kind::open && param != QStringLiteral("open") &&
            !param.startsWith(QLatin1Char('-'))) {
            if (param == QStringLiteral("."))
                return workingDirectory;
            return resolved(workingDirectory, param);
        }
    }
    return workingDirectory;
}
