// The display model of one file diff of 100,000 lines with its word-level highlights, for the split layout
// and for the two side-by-side columns (goal: under 200 ms each), and the text attributes of the split text.
// Also the worst case of the word comparison: 1,000 replaced lines of 999 words each, where the budget of
// a diff bounds the work.

#include <memory>
#include <string>

#include <QString>

#include <benchmark/benchmark.h>

#include "Git/PatchParser.h"
#include "Models/Diff/VisualPatch.h"
#include "Services/DiffTextAttributes.h"

namespace {

// Hunks of 3 context lines, 2 deleted, 2 added and 3 context lines, every deleted line replaced by an added
// line that differs in a word or two.
QString makeDiff(size_t lineCount) {
    const std::string name = "src/module/source file.cpp";
    std::string text = "diff --git tarnSrcPrefix/" + name + " tarnDstPrefix/" + name + "\n";
    text +=
        "index 3b18e512dba79e4c8300dd08aeb37f8e728b8dad..a0423896973644771497bdc03eb99d5281615b51 100644\n";
    text += "--- tarnSrcPrefix/" + name + "\n+++ tarnDstPrefix/" + name + "\n";
    size_t lines = 0;
    // Runs until at least lineCount body lines exist, so the count is rounded up to whole hunks of
    // 10: 100,000 lines give 10,000 hunks. The @@ lines are not counted.
    for (int hunk = 0; lines < lineCount; ++hunk) {
        const std::string start = std::to_string(1 + hunk * 20);
        const std::string number = std::to_string(hunk);
        // The 8 on each side is 3 context lines, 2 changed lines and 3 context lines. It must be
        // kept in step with the body below.
        text += "@@ -" + start + ",8 +" + start + ",8 @@ int function" + number + "(int argument)\n";
        text += "     int value = argument * 2;\n     if (value > limit)\n         return value;\n";
        text += "-    return compute(value, 1, \"" + number + "\");\n-    // old comment about the call\n";
        text += "+    return compute(value, 2, \"" + number +
                "\");\n+    // new comment about the call, longer\n";
        // The middle line is an empty context line: the space is its diff marker, not content.
        text += "     }\n \n     static int other = 0;\n";
        lines += 10;
    }
    return QString::fromStdString(text);
}

std::shared_ptr<const Diff> diff100k() {
    // Made on the first call and shared by the benchmarks that use it, so parsing stays out of
    // their timed loops. A failed parse is kept as null too, which is why callers test the result.
    static const std::shared_ptr<const Diff> diff = [] {
        auto patch = PatchParser().parse(makeDiff(100'000), PatchParser::srcPrefix, PatchParser::dstPrefix);
        // The order of the tests matters: the patch is looked into only once it is known to exist,
        // and front() needs a list that is not empty.
        return patch && !(*patch)->diffs().empty() ? (*patch)->diffs().front() : nullptr;
    }();
    return diff;
}

void BM_SplitVisualPatch100kLines(benchmark::State& state) {
    const auto diff = diff100k();
    if (!diff) {
        state.SkipWithError("the diff did not parse");
        return;
    }
    size_t highlights = 0;
    for (auto _ : state) {
        // The patch dies at the end of each iteration, so the time includes freeing it as well as
        // building it.
        const VisualPatch patch = splitVisualPatch(diff, false, VisualDiff::Location::revision);
        highlights = patch.attributes.size();
        benchmark::DoNotOptimize(patch.string.data());
    }
    state.counters["lines"] = static_cast<double>(diff->lines().size());
    state.counters["attributes"] = static_cast<double>(highlights);
}
BENCHMARK(BM_SplitVisualPatch100kLines)->Unit(benchmark::kMillisecond);

void BM_SideBySideVisualPatches100kLines(benchmark::State& state) {
    const auto diff = diff100k();
    if (!diff) {
        state.SkipWithError("the diff did not parse");
        return;
    }
    for (auto _ : state) {
        // One call makes both columns, so an iteration's time is that of the pair.
        const auto patches = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
        benchmark::DoNotOptimize(patches.first.string.data());
        benchmark::DoNotOptimize(patches.second.string.data());
    }
    state.counters["lines"] = static_cast<double>(diff->lines().size());
}
BENCHMARK(BM_SideBySideVisualPatches100kLines)->Unit(benchmark::kMillisecond);

void BM_SplitVisualPatchLongReplacedLines(benchmark::State& state) {
    static const std::shared_ptr<const Diff> diff = [] {
        // Builds one diff line: the marker, 999 words each followed by a space, and a newline. The
        // index in each word makes the unchanged words of a line differ from one another.
        const auto words = [](char prefix, const std::string& changed) {
            std::string line(1, prefix);
            for (int index = 0; index < 999; ++index) {
                // True for 50, 150 and so on up to 950: 10 changed words spread over the line,
                // with 989 equal ones around them.
                if (index % 100 == 50) {
                    line += changed;
                } else {
                    line += 'w';
                    line += std::to_string(index);
                }
                line += ' ';
            }
            line += '\n';
            return line;
        };
        constexpr int pairs = 1000;
        // The hunk header gives the same count for both sides, matching the two loops below, which
        // write that many deleted and added lines.
        std::string text = "diff --git tarnSrcPrefix/a.min.js tarnDstPrefix/a.min.js\n@@ -1," +
                           std::to_string(pairs) + " +1," + std::to_string(pairs) + " @@\n";
        // All deleted lines come before all added ones, so the hunk is one block of 1,000 replaced
        // lines rather than 1,000 separate changes.
        for (int pair = 0; pair < pairs; ++pair)
            text += words('-', "old");
        for (int pair = 0; pair < pairs; ++pair)
            text += words('+', "new");
        auto patch =
            PatchParser().parse(QString::fromStdString(text), PatchParser::srcPrefix, PatchParser::dstPrefix);
        return patch && !(*patch)->diffs().empty() ? (*patch)->diffs().front() : nullptr;
    }();
    if (!diff) {
        state.SkipWithError("the diff did not parse");
        return;
    }
    for (auto _ : state) {
        const VisualPatch patch = splitVisualPatch(diff, false, VisualDiff::Location::revision);
        benchmark::DoNotOptimize(patch.attributes.data());
    }
    state.counters["lines"] = static_cast<double>(diff->lines().size());
}
BENCHMARK(BM_SplitVisualPatchLongReplacedLines)->Unit(benchmark::kMillisecond);

void BM_SplitTextAttributes100kLines(benchmark::State& state) {
    const auto diff = diff100k();
    if (!diff) {
        state.SkipWithError("the diff did not parse");
        return;
    }
    // Built once before the loop, so only the making of the text attributes is timed.
    const VisualPatch patch = splitVisualPatch(diff, false, VisualDiff::Location::revision);
    // A palette derived from a fixed colour, so that the input does not depend on the desktop's
    // theme.
    const QPalette palette(Qt::white);
    QTextCharFormat base;
    base.setFontFixedPitch(true);
    for (auto _ : state) {
        const AttributedString string = DiffTextAttributes::attributedString(patch, base, palette);
        benchmark::DoNotOptimize(string.length());
    }
}
BENCHMARK(BM_SplitTextAttributes100kLines)->Unit(benchmark::kMillisecond);

} // namespace
