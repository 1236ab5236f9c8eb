// The fixed-bytes JSON writer: layout, key order and escapes, as a table of values and their bytes.

#include <gtest/gtest.h>

#include "Utils/SortedJsonWriter.h"

namespace {

// Compares whole strings, so a changed space or line break fails the test.
TEST(SortedJsonWriterTest, WritesEachValueAsItsFixedBytes) {
    using json = nlohmann::json;
    struct Case {
        json value;
        const char* bytes;
    };
    const Case cases[] = {
        {json::array(), "[]"},
        {json::object(), "{}"},
        {json::array({1, true, nullptr}), "[\n  1,\n  true,\n  null\n]"},
        {json{{"b", 1}, {"a", json::array()}, {"B", json::object()}},
         "{\n  \"B\" : {},\n  \"a\" : [],\n  \"b\" : 1\n}"},
        {json::array({json{{"k", json::array({"x"})}}}), "[\n  {\n    \"k\" : [\n      \"x\"\n    ]\n  }\n]"},
        {json("a/b \"q\" \\ \n\t\r\b\f\x01 ü"), "\"a\\/b \\\"q\\\" \\\\ \\n\\t\\r\\b\\f\\u0001 ü\""},
        {json(-42), "-42"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SortedJsonWriter::write(test.value).toStdString(), std::string(test.bytes))
            << test.value.dump();
}

} // namespace
