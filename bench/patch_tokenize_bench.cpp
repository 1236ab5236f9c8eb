// Tokenizing a unified diff of 100,000 lines (goal: under 20 ms).

#include <string>

#include <benchmark/benchmark.h>

#include "bt.h"

namespace {

// File diffs of 1,000 lines each: a header, then hunks of 3 context lines, 2 deleted, 2 added and 3 context.
std::string make_patch(size_t line_count) {
    std::string text;
    size_t lines = 0;
    for (int file = 0; lines < line_count; ++file) {
        const std::string name = "src/module" + std::to_string(file) + "/source file.cpp";
        text += "diff --git tarnSrcPrefix/" + name + " tarnDstPrefix/" + name + "\n";
        text += "index 3b18e512dba79e4c8300dd08aeb37f8e728b8dad..a0423896973644771497bdc03eb99d5281615b51 "
                "100644\n";
        text += "--- tarnSrcPrefix/" + name + "\n+++ tarnDstPrefix/" + name + "\n";
        lines += 4;
        for (int hunk = 0; hunk < 99 && lines < line_count; ++hunk) {
            const int start = 1 + hunk * 20;
            text += "@@ -" + std::to_string(start) + ",7 +" + std::to_string(start) + ",7 @@ int function" +
                    std::to_string(hunk) + "(int argument)\n";
            text += "     int value = argument * 2;\n     if (value > limit)\n         return value;\n";
            text += "-    return compute(value, 1);\n-    // old comment\n";
            text += "+    return compute(value, 2);\n+    // new comment that is a little longer\n";
            text += "     }\n \n     static int other = 0;\n";
            lines += 11;
        }
    }
    return text;
}

void BM_PatchTokenize100kLines(benchmark::State& state) {
    static const std::string patch = make_patch(100'000);
    static const std::string src = "tarnSrcPrefix/", dst = "tarnDstPrefix/";
    for (auto _ : state) {
        BtBuffer tokens{};
        if (bt_patch_tokenize(reinterpret_cast<const uint8_t*>(patch.data()), patch.size(),
                              reinterpret_cast<const uint8_t*>(src.data()), src.size(),
                              reinterpret_cast<const uint8_t*>(dst.data()), dst.size(),
                              &tokens) != BT_RESULT_SUCCESS)
            state.SkipWithError("bt_patch_tokenize failed");
        benchmark::DoNotOptimize(tokens.len);
        bt_buffer_free(&tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(patch.size()));
}
BENCHMARK(BM_PatchTokenize100kLines)->Unit(benchmark::kMillisecond);

} // namespace
