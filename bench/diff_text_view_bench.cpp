// The diff text view with a file diff of 100,000 lines of C++, offscreen:
// - BM_DiffTextViewOpen100kLines: assigning the display model to a shown view and painting its first
//   frame ("open_ms"), and the time until the syntax colours, computed on a worker thread, are painted
//   ("colours_ms");
// - BM_DiffTextViewScrollFrames100kLines: scrolling the coloured text from the top to the bottom, one
//   view of lines per frame, painting the whole view each frame (text, line backgrounds, changed words,
//   syntax colours, the ruler with both line numbers and the change map over the scroll bar).
// Goal: every frame under 16 ms ("max_frame_ms", "frames_over_16ms").
// - BM_TextFinderMatches100kLines: one search of the whole text for a word with many matches, as the find
//   bar's worker does it;
// - BM_DiffTextViewFindTyping100kLines: typing a query into the find bar of the shown text, one key at a
//   time: the longest time the main thread spends on a key ("max_key_ms", goal under 16 ms) and the time
//   from the last key until every match is known and the first is selected ("matches_ms").

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include "Git/PatchParser.h"
#include "Models/Diff/VisualPatch.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FindBar.h"
#include "UI/Diff/TextFinder.h"
#include "commit_list_support.h"

namespace {

constexpr int frameWidth = 1000;
constexpr int frameHeight = 800;
constexpr double frameBudgetMs = 16;

// Hunks of ordinary C++ (a comment, declarations, control flow, strings, numbers): 4 context lines, 3
// deleted and 3 added lines that differ in a word or two, 3 context lines, and one added line.
QString makeDiff(size_t lineCount) {
    const std::string name = "src/engine/scheduler.cpp";
    std::string text = "diff --git tarnSrcPrefix/" + name + " tarnDstPrefix/" + name + "\n";
    text +=
        "index 3b18e512dba79e4c8300dd08aeb37f8e728b8dad..a0423896973644771497bdc03eb99d5281615b51 100644\n";
    text += "--- tarnSrcPrefix/" + name + "\n+++ tarnDstPrefix/" + name + "\n";
    size_t lines = 0;
    for (int hunk = 0; lines < lineCount; ++hunk) {
        const std::string oldStart = std::to_string(1 + hunk * 20);
        const std::string newStart = std::to_string(1 + hunk * 21);
        const std::string number = std::to_string(hunk);
        text +=
            "@@ -" + oldStart + ",10 +" + newStart + ",11 @@ int Scheduler::step" + number + "(int slot)\n";
        text += "     // Moves the task of one slot forward; slots past the end are ignored.\n";
        text += "     if (slot < 0 || slot >= static_cast<int>(tasks_.size()))\n";
        text += "         return -1;\n";
        text += "     auto& task = tasks_[slot];\n";
        text += "-    task.progress += 0x1F * weight(\"" + number + "\", 2.5e-3);\n";
        text += "-    const char* label = task.done ? \"done\" : \"running\";\n";
        text += "-    log(\"slot %d is %s\\n\", slot, label);\n";
        text += "+    task.progress += 0x2F * weight(\"" + number + "\", 3.5e-3);\n";
        text += "+    const char* label = task.done ? \"finished\" : \"running\";\n";
        text += "+    log(\"slot %d now %s\\n\", slot, label);\n";
        text += "+    notify(task);\n";
        text += "     for (int step = 0; step < 4; ++step)\n";
        text += "         task.history[step] = 1'000 * step;\n";
        text += "     return task.progress;\n";
        lines += 15;
    }
    return QString::fromStdString(text);
}

std::shared_ptr<const VisualPatch> patch100k() {
    static const std::shared_ptr<const VisualPatch> patch = []() -> std::shared_ptr<const VisualPatch> {
        auto parsed = PatchParser().parse(makeDiff(100'000), PatchParser::srcPrefix, PatchParser::dstPrefix);
        if (!parsed || (*parsed)->diffs().empty())
            return nullptr;
        return std::make_shared<const VisualPatch>(
            splitVisualPatch((*parsed)->diffs().front(), false, VisualDiff::Location::revision));
    }();
    return patch;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<DiffTextView> shownView() {
    auto view = std::make_unique<DiffTextView>();
    view->resize(frameWidth, frameHeight);
    view->setup();
    view->showDocumentSchemeInRuler = true;
    view->updateDocumentSchemePlacement();
    view->show();
    QCoreApplication::processEvents();
    return view;
}

// Takes events until the view's syntax colours have come back.
void waitForColours(const DiffTextView& view) {
    while (view.isSyntaxHighlightingPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_DiffTextViewOpen100kLines(benchmark::State& state) {
    tarn::bench::ensureApplication();
    const auto patch = patch100k();
    if (!patch) {
        state.SkipWithError("the diff did not parse");
        return;
    }
    QImage frame(frameWidth, frameHeight, QImage::Format_ARGB32_Premultiplied);
    double openMs = 0;
    double coloursMs = 0;
    std::unique_ptr<DiffTextView> view;
    for (auto _ : state) {
        state.PauseTiming();
        view = shownView();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        view->setVisualPatch(patch);
        view->render(&frame);
        openMs = millisecondsSince(start);
        waitForColours(*view);
        view->render(&frame);
        coloursMs = millisecondsSince(start);
        if (!view->hasSyntaxHighlighting())
            state.SkipWithError("the text got no syntax colours");
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(patch->visualDiff.lineCount);
    state.counters["open_ms"] = openMs;
    state.counters["colours_ms"] = coloursMs;
}
BENCHMARK(BM_DiffTextViewOpen100kLines)->Iterations(3)->Unit(benchmark::kMillisecond);

// A shown view with the coloured diff of 100,000 lines; none (and the bench skipped) when it did not parse.
std::unique_ptr<DiffTextView> colouredView100k(benchmark::State& state) {
    tarn::bench::ensureApplication();
    const auto patch = patch100k();
    if (!patch) {
        state.SkipWithError("the diff did not parse");
        return nullptr;
    }
    auto view = shownView();
    view->setVisualPatch(patch);
    waitForColours(*view);
    return view;
}

void BM_DiffTextViewScrollFrames100kLines(benchmark::State& state) {
    const auto view = colouredView100k(state);
    if (!view)
        return;
    const auto& patch = view->visualPatch();
    QImage frame(frameWidth, frameHeight, QImage::Format_ARGB32_Premultiplied);
    view->render(&frame);
    QScrollBar& bar = *view->verticalScrollBar();
    const int linesPerFrame = std::max(1, view->viewport()->height() / static_cast<int>(view->lineHeight()));
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int first = 0; first <= bar.maximum(); first += linesPerFrame) {
            const auto start = std::chrono::steady_clock::now();
            bar.setValue(first);
            view->render(&frame);
            times.push_back(millisecondsSince(start));
            QCoreApplication::processEvents();
        }
    }
    std::vector<double> sorted = times;
    std::ranges::sort(sorted);
    double total = 0;
    for (const double time : times)
        total += time;
    const auto count = static_cast<double>(times.size());
    state.counters["lines"] = static_cast<double>(patch->visualDiff.lineCount);
    state.counters["frames"] = count;
    state.counters["mean_frame_ms"] = times.empty() ? 0 : total / count;
    state.counters["p99_frame_ms"] =
        sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * count))];
    state.counters["max_frame_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["frames_over_16ms"] =
        static_cast<double>(std::ranges::count_if(times, [](double time) { return time >= frameBudgetMs; }));
}
BENCHMARK(BM_DiffTextViewScrollFrames100kLines)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TextFinderMatches100kLines(benchmark::State& state) {
    const auto patch = patch100k();
    if (!patch) {
        state.SkipWithError("the diff did not parse");
        return;
    }
    size_t matches = 0;
    for (auto _ : state) {
        matches = TextFinder::findMatches(patch->string, QStringLiteral("Task")).size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["lines"] = static_cast<double>(patch->visualDiff.lineCount);
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_TextFinderMatches100kLines)->Unit(benchmark::kMillisecond);

void BM_DiffTextViewFindTyping100kLines(benchmark::State& state) {
    const auto view = colouredView100k(state);
    if (!view)
        return;
    const auto& patch = view->visualPatch();
    const QString query = QStringLiteral("progress");
    double maxKeyMs = 0;
    double matchesMs = 0;
    size_t matches = 0;
    for (auto _ : state) {
        view->showFindBar();
        view->findBar()->field()->clear();
        while (view->textFinder()->isSearching())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (const QChar character : query) {
            const auto start = std::chrono::steady_clock::now();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(view->findBar()->field(), &key);
            QCoreApplication::processEvents();
            maxKeyMs = std::max(maxKeyMs, millisecondsSince(start));
        }
        const auto start = std::chrono::steady_clock::now();
        while (view->textFinder()->isSearching())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        matchesMs = millisecondsSince(start);
        matches = view->textFinder()->matches().size();
        if (matches == 0 || view->selectedRange().length != query.size())
            state.SkipWithError("the query found nothing");
    }
    state.counters["lines"] = static_cast<double>(patch->visualDiff.lineCount);
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["max_key_ms"] = maxKeyMs;
    state.counters["matches_ms"] = matchesMs;
}
BENCHMARK(BM_DiffTextViewFindTyping100kLines)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
