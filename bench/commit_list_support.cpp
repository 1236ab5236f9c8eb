#include "commit_list_support.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include <QApplication>
#include <QTemporaryDir>
#include <QVariantMap>

#include "Extensions/Bt/CommitIterator.h"
#include "Git/Commands/GetRevisionStorageGitCommand.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Revision/CreateCommitIteratorGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "bench_support.h"

namespace tarn::bench {

void ensureApplication() {
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarn_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void ensureApplicationWithFreshProfile() {
    static const bool made = [] {
        static QTemporaryDir profile;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = profile.path() + QLatin1Char('/') + QLatin1String(name);
            std::filesystem::create_directories(folder.toStdString());
            qputenv(name, folder.toLocal8Bit());
        }
        ensureApplication();
        QVariantMap defaults;
        defaults.insert(QStringLiteral("disableExternalAvatarService"), true);
        byKey(UserDefaults::standard()).registerDefaults(defaults);
        return true;
    }();
    (void)made;
}

namespace {

LoadedHistory load(int commits) {
    const std::string path = synthetic_repository(commits, 2000, 0.05);
    LoadedHistory result;
    auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(path));
    if (!module)
        std::abort();
    result.module = *module;
    result.store = std::make_shared<CommitStore>(*result.module);
    const auto config = readGitConfig(result.module->gitConfigUrl());
    if (!config)
        std::abort();
    const auto storage = GetReferencesGitCommand::execute(*result.module, **config, false, *result.store);
    if (!storage)
        std::abort();
    auto filter =
        std::make_shared<const ReferenceFilter>(**storage, QStringList{}, QStringList{}, false, std::nullopt);
    result.references = std::make_shared<const RepositoryReferences>(*storage, filter, QStringList{});
    JobMonitor monitor;
    const auto iterator = CreateCommitIteratorGitCommand::execute(*result.module, **storage, false, false,
                                                                  *result.store, monitor);
    if (!iterator)
        std::abort();
    auto page = (*iterator)->fetch(10000, 200, {}, *result.store, monitor);
    if (!page)
        std::abort();
    result.page = page->storage;
    return result;
}

} // namespace

const LoadedHistory& loadedHistory(int commits) {
    static std::map<int, LoadedHistory> loaded;
    auto found = loaded.find(commits);
    if (found == loaded.end())
        found = loaded.emplace(commits, load(commits)).first;
    return found->second;
}

} // namespace tarn::bench
