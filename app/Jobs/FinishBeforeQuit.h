#pragma once

// The jobs that ending the application would cut half-way with the repository half changed: a commit,
// whose git and hooks would be killed, nothing committed and nothing said. Whoever schedules such a job
// marks it here; the end of the application asks the user while one of them has not finished
// (Application/QuitWhileCommitting). A mark holds its job weakly and goes with it. Any thread.

#include <memory>
#include <vector>

class Job;

namespace FinishBeforeQuit {

void mark(const std::shared_ptr<Job>& job);
// The marked jobs that have not finished, in the order they were marked.
std::vector<std::shared_ptr<Job>> unfinished();

} // namespace FinishBeforeQuit
