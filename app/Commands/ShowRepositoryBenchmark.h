#pragma once

// Opens the benchmark sheet of a repository tab, from the main window's action and from the quick
// launch's "Benchmark…" command. Main thread.

#include <memory>

#include <QString>

struct TabCommands;

class BenchmarkController;
class TabContext;
class SheetHost;

namespace ShowRepositoryBenchmark {

// The quick launch's name of the command: "Benchmark…".
QString commandName();

// The sheet on host for the tab's repository; none when the tab has no repository or host no window.
std::shared_ptr<BenchmarkController> show(TabContext& controller, SheetHost* host);

// Installs the main window's action.
void installHooks(TabCommands& commands);

} // namespace ShowRepositoryBenchmark
