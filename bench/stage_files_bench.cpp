// Stage All of 20,000 new files in 200 folders, as the local changes view runs it: the listed files staged
// (StageFilesGitCommand), the working-tree status read again, as the refresh after so many files does, and
// the two lists (tree layout, shown offscreen) rebuilt from it; beside `git add -A` of the same tree. Each
// round starts from the same index (`git reset -q`) and lists, not timed. Reports the medians of both, ours
// divided by git's as ratio, and our three steps apart.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Controls/FileListView/FileListView.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/GitSystemConfig.h"
#include "Jobs/JobMonitor.h"
#include "bench_support.h"
#include "commit_list_support.h"

namespace {

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;

int run_shell(const std::string& command) {
    return std::system(command.c_str());
}

// A repository with one empty commit and 20,000 untracked files; made once and kept under the build folder.
std::string new_files_repository() {
    const std::string directory =
        fmt::format("{}/stage-{}-new-files", TARN_BENCH_REPOS, kFolders * kFilesPerFolder);
    if (std::filesystem::exists(directory + "/.git"))
        return directory;
    const std::string partial = directory + ".partial";
    std::filesystem::remove_all(partial);
    std::filesystem::create_directories(partial);
    if (run_shell(fmt::format("git -C '{}' init -q && git -C '{}' -c user.name=B -c user.email=b@example.com "
                              "commit -q --allow-empty -m empty",
                              partial, partial)) != 0)
        std::abort();
    for (int folder = 0; folder < kFolders; ++folder) {
        const std::string path = fmt::format("{}/folder{:03d}", partial, folder);
        std::filesystem::create_directories(path);
        for (int file = 0; file < kFilesPerFolder; ++file)
            std::ofstream(fmt::format("{}/file{:03d}.txt", path, file))
                << "file " << file << " of " << folder << "\n";
    }
    std::filesystem::rename(partial, directory);
    return directory;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

void BM_StageAllNewFiles(benchmark::State& state) {
    const std::string directory = new_files_repository();
    GitSystemConfig::refresh();
    const auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(directory));
    if (!module) {
        state.SkipWithError("the repository does not open");
        return;
    }
    const std::vector<std::string> reset{"git", "reset", "-q"};
    tarn::bench::time_command(reset, directory);
    // What the list holds when Stage All is chosen.
    const auto listed = GetChangedFilesGitCommand{}.execute(**module, {}, false, false, nullptr);
    if (!listed || (*listed)->unstaged.size() != size_t(kFolders * kFilesPerFolder)) {
        state.SkipWithError("the status read does not list the new files");
        return;
    }
    const auto files = (*listed)->unstaged;
    tarn::bench::ensureApplication();
    FileListView unstagedList;
    FileListView stagedList;
    for (FileListView* list : {&unstagedList, &stagedList}) {
        list->resize(400, 600);
        list->show();
    }
    const auto showLists = [&](const FileListView::Files& unstaged, const FileListView::Files& staged) {
        unstagedList.reloadItems(unstaged, !unstaged.empty(), true);
        stagedList.reloadItems(staged, !staged.empty(), true);
        QCoreApplication::processEvents();
    };
    std::vector<double> list_times;
    std::vector<double> git_times;
    std::vector<double> stage_times;
    std::vector<double> read_times;
    std::vector<double> our_times;
    for (auto _ : state) {
        showLists(files, {});
        tarn::bench::time_command(reset, directory);
        git_times.push_back(tarn::bench::time_command({"git", "add", "-A"}, directory));
        tarn::bench::time_command(reset, directory);
        const auto start = std::chrono::steady_clock::now();
        const auto monitor = JobMonitor::create();
        if (!StageFilesGitCommand::execute(**module, files, *monitor)) {
            state.SkipWithError("staging failed");
            return;
        }
        const auto staged = std::chrono::steady_clock::now();
        const auto read = GetChangedFilesGitCommand{}.execute(**module, {}, false, false, nullptr);
        const auto readEnd = std::chrono::steady_clock::now();
        if (!read || (*read)->staged.size() != files.size()) {
            state.SkipWithError("the files were not staged");
            return;
        }
        showLists((*read)->unstaged, (*read)->staged);
        const auto end = std::chrono::steady_clock::now();
        stage_times.push_back(std::chrono::duration<double>(staged - start).count());
        read_times.push_back(std::chrono::duration<double>(readEnd - staged).count());
        list_times.push_back(std::chrono::duration<double>(end - readEnd).count());
        our_times.push_back(std::chrono::duration<double>(end - start).count());
    }
    tarn::bench::time_command(reset, directory);
    if (git_times.empty())
        return;
    state.counters["git_ms"] = median(git_times) * 1000;
    state.counters["ours_ms"] = median(our_times) * 1000;
    state.counters["stage_ms"] = median(stage_times) * 1000;
    state.counters["status_ms"] = median(read_times) * 1000;
    state.counters["lists_ms"] = median(list_times) * 1000;
    state.counters["ratio"] = median(our_times) / median(git_times);
    fmt::print(stderr,
               "Stage All of {} new files: ours {:.0f} ms (staging {:.0f}, status {:.0f}, lists {:.0f}), "
               "git add -A {:.0f} ms\n",
               files.size(), median(our_times) * 1000, median(stage_times) * 1000, median(read_times) * 1000,
               median(list_times) * 1000, median(git_times) * 1000);
}

BENCHMARK(BM_StageAllNewFiles)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
