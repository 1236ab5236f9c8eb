// Highlighting a whole 10,000-line C++ file, as the file view does when it opens one. Goal: under 10 ms.

#include <string>

#include <benchmark/benchmark.h>

#include "bt.h"

namespace {

// Ten thousand lines of ordinary C++: declarations, control flow, strings with escapes, character
// literals, numbers with separators, line and block comments, preprocessor lines and some non-ASCII text.
std::string make_cpp_file() {
    // An entry must be exactly one line with its own newline, because the loop below counts
    // entries as lines. The two literals of sum() have no comma between them and so form one
    // entry.
    static const char* const block[] = {
        "#include <vector>\n",
        "// Keeps the running totals of one \xC3\xA9tape, indexed by slot.\n",
        "namespace totals {\n",
        "template <typename T> class Accumulator final {\n",
        "public:\n",
        "    explicit Accumulator(std::size_t slots) : values_(slots, T{}) {}\n",
        "    /* Adds one sample; samples beyond the last slot\n",
        "       are dropped on purpose. */\n",
        "    bool add(std::size_t slot, const T& value) noexcept {\n",
        "        if (slot >= values_.size() || value < 0) return false;\n",
        "        values_[slot] += value * 1'000 + 0x7F - 3.25e2;\n",
        "        const char separator = '\\t'; static_cast<void>(separator);\n",
        "        log(\"added \\\"%d\\\" to slot %zu\\n\", static_cast<int>(value), slot);\n",
        "        return true;\n",
        "    }\n",
        "    unsigned long long sum() const { unsigned long long s = 0; for (auto v : values_) s += v; "
        "return s; }\n",
        "private:\n",
        "    std::vector<T> values_; // \xF0\x9F\x93\x88 one per slot\n",
        "};\n",
        "} // namespace totals\n",
    };
    std::string text;
    const size_t lines_per_block = std::size(block);
    // The 20 entries go round 500 times, so the text ends on the line that closes the namespace,
    // with no comment or brace left open.
    for (size_t line = 0; line < 10'000; ++line)
        text += block[line % lines_per_block];
    return text;
}

// Counts a character at its lead byte without decoding it, which holds only for valid UTF-8;
// nothing here checks that.
uint32_t utf16_length(const std::string& text) {
    uint32_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of the form 10xxxxxx continue a character and add nothing: C3 A9 counts 1, while
        // F0 9F 93 88 counts 2, a surrogate pair.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

void BM_SyntaxHighlightCppFile(benchmark::State& state) {
    // Static, since the library may call this function several times while it settles the number
    // of iterations.
    static const std::string text = make_cpp_file();
    // The range is in UTF-16 units, so it is shorter than text.size() wherever the text is not
    // ASCII.
    const BtRange whole{0, utf16_length(text)};
    uint64_t items = 0;
    for (auto _ : state) {
        BtBuffer out{};
        if (bt_syntax_highlight("src/totals.cpp", text.c_str(), &whole, 1, &out) != BT_RESULT_SUCCESS) {
            state.SkipWithError("bt_syntax_highlight failed");
            break;
        }
        items = out.len;
        // Part of the timed work. The length has to be read before this.
        bt_buffer_free(&out);
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SyntaxHighlightCppFile)->Unit(benchmark::kMillisecond);

} // namespace
