// The sidebar's filter field on a repository with 100,000 references (TARN_BENCH_SIDEBAR_REFS says
// otherwise): local branches in folders, remote branches and tags, made by `git update-ref --stdin` and
// packed, their names read back with `git for-each-ref`. Each iteration types one more letter of a filter
// that many names share and then clears it, as a user does, and reports the milliseconds of one keystroke's
// rebuild ("keystroke_ms"; goal well under the 100 ms that a typist notices) and of the keystroke that
// clears the filter, which brings back every reference ("clear_ms"), the tags newest first (they arrive in
// name order, not in date order).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Models/RepositoryData.h"
#include "Platform/UserDefaults.h"
#include "UI/Sidebar/SidebarController.h"
#include "commit_list_support.h"

namespace {

void runOrAbort(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::abort();
    }
}

int referenceCount() {
    const char* text = std::getenv("TARN_BENCH_SIDEBAR_REFS");
    return text ? std::atoi(text) : 100000;
}

// The repository's reference names in git's order; the repository is made once per build folder.
QStringList referenceNames(int count) {
    const std::string directory = fmt::format("{}/sidebar-refs-{}", TARN_BENCH_REPOS, count);
    const std::string git = "git -C '" + directory + "' ";
    if (!std::filesystem::exists(directory + "/.git/packed-refs")) {
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        runOrAbort(
            git + "init --quiet -b main && " + git +
            "-c user.name=Bench -c user.email=bench@example.com commit --quiet --allow-empty -m start");
        const std::string script = directory + "/.git/bench-refs";
        std::ofstream out(script);
        for (int i = 0; i < count; ++i) {
            switch (i % 4) {
            case 0:
                out << fmt::format("create refs/heads/feature/team-{}/branch-{:06} HEAD\n", i % 50, i);
                break;
            case 1:
                out << fmt::format("create refs/heads/fix-{:06} HEAD\n", i);
                break;
            case 2:
                out << fmt::format("create refs/remotes/origin/feature/branch-{:06} HEAD\n", i);
                break;
            default:
                out << fmt::format("create refs/tags/v{}.{}.{} HEAD\n", i / 10000, i / 100 % 100, i % 100);
                break;
            }
        }
        out.close();
        runOrAbort(git + "update-ref --stdin < '" + script + "' && " + git + "pack-refs --all");
        std::filesystem::remove(script);
    }
    const std::string listing = directory + "/.git/bench-names";
    runOrAbort(git + "for-each-ref --format='%(refname)' > '" + listing + "'");
    QStringList names;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);)
        names << QString::fromStdString(line);
    return names;
}

std::shared_ptr<const RepositoryData> repositoryData(const QStringList& names) {
    std::vector<OidHandle> handles;
    std::vector<QDateTime> dates;
    for (qsizetype i = 0; i < names.size(); ++i) {
        handles.push_back(static_cast<OidHandle>(i + 1));
        dates.push_back(QDateTime::fromSecsSinceEpoch(1000 * i, Qt::UTC));
    }
    auto storage = std::make_shared<const ReferenceStorage>(names, handles, 1, dates, QStringList{"HEAD"},
                                                            QStringList{"refs/heads/main"},
                                                            std::vector<UpstreamTrackingReference>{});
    auto filter =
        std::make_shared<const ReferenceFilter>(*storage, QStringList{}, QStringList{}, false, std::nullopt);
    RepositoryData::Fields fields = RepositoryData::empty()->fields();
    fields.references = std::make_shared<const RepositoryReferences>(storage, filter, QStringList{});
    fields.remotes = std::make_shared<const RepositoryRemotes>(
        std::vector<Remote>{Remote("origin", RepositoryUrl("/origin.git"))});
    return std::make_shared<const RepositoryData>(fields);
}

void BM_SidebarFilterKeystroke(benchmark::State& state) {
    tarn::bench::ensureApplication();
    const QStringList names = referenceNames(referenceCount());
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("defaults.json"));
    SidebarController sidebar(&defaults);
    sidebar.view();
    sidebar.update(repositoryData(names));
    const QString typed = QStringLiteral("branch-0");
    double total = 0;
    int keystrokes = 0;
    double cleared = 0;
    int clears = 0;
    for (auto _ : state) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            const auto start = std::chrono::steady_clock::now();
            sidebar.filterTextField()->textField()->setText(typed.left(length));
            sidebar.filterTextDidChange(sidebar.filterTextField());
            total +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ++keystrokes;
        }
        const auto start = std::chrono::steady_clock::now();
        sidebar.filterTextField()->textField()->setText(QString());
        sidebar.filterTextDidChange(sidebar.filterTextField());
        cleared +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++clears;
    }
    state.counters["keystroke_ms"] = total / keystrokes;
    state.counters["clear_ms"] = cleared / clears;
    state.counters["references"] = static_cast<double>(names.size());
}
BENCHMARK(BM_SidebarFilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
