/*
 * Opens git config files through the C interface and checks the sections and variables that come
 * back, once against git itself and otherwise against literal values. For the comparison, flatten
 * turns the returned record into section.key=value lines, and git_list brings git's own listing
 * into the same form. A record filled by a successful open is freed before it is used again, while
 * a failed open must leave it as it was and needs no free. The text of a failure is fetched
 * separately through last_error.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"

namespace {

// A negative first answer is the complement of the size to provide, so -6 means 5 bytes; anything
// else means no error. The string is then cut to the length the second call reports.
std::string last_error() {
    const int64_t needed = bt_last_error_message(nullptr, 0);
    if (needed >= 0)
        return {};
    std::string buffer(static_cast<size_t>(~needed), '\0');
    const int64_t length = bt_last_error_message(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

// Changes ASCII letters only ('A' is 65, plus 32 gives 97, 'a'), so the bytes of UTF-8 text stay
// as they are, whatever the locale.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

// "section[.subsection].key=value" lines as git config --list prints them.
std::vector<std::string> flatten(const BtGitConfig& config) {
    std::vector<std::string> lines;
    for (uint64_t s = 0; s < config.sections_len; ++s) {
        const BtGitConfigSection& section = config.sections[s];
        // git lists section and variable names in lower case but keeps the case of subsections, so
        // only the names are lowered here. The record itself holds them as written.
        std::string prefix = lower(section.name);
        // A section without a subsection has an empty string here, not null, so the dot is left
        // out by looking at the first character.
        if (*section.sub_section)
            prefix += std::string(".") + section.sub_section;
        for (uint64_t v = 0; v < section.variables_len; ++v)
            lines.push_back(prefix + "." + lower(section.variables[v].name) + "=" +
                            section.variables[v].value);
    }
    return lines;
}

std::vector<std::string> git_list(const std::string& file) {
    // With -z each item ends in a NUL and a newline separates key from value, so values that
    // contain newlines or equals signs stay unambiguous.
    const auto output = tarn::test::run_process({"git", "config", "--file", file, "--list", "-z"}, "",
                                                {{"GIT_CONFIG_NOSYSTEM", "1"}});
    EXPECT_EQ(output.exit_code, 0) << output.err;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.out.size()) {
        const size_t end = output.out.find('\0', start);
        const std::string item = output.out.substr(start, end - start);
        // Only the first newline separates; later ones belong to the value. A variable written
        // without "=", such as filemode in the sample, has no newline at all and becomes
        // "core.filemode=", which is what flatten makes of an empty value.
        const size_t newline = item.find('\n');
        lines.push_back(newline == std::string::npos
                            ? item + "="
                            : item.substr(0, newline) + "=" + item.substr(newline + 1));
        start = end + 1;
    }
    return lines;
}

class GitConfigOpen : public tarn::test::GitFixture {};

// Puts the awkward forms into one file: comments, a key without a value, the dotted section form,
// quotes and escapes, a continued line, a section that appears twice, one without variables, and a
// last line without a newline.
constexpr const char* kSample = "# comment\n"
                                "; another\n"
                                "[core]\n"
                                "\tbare = false\n"
                                "\tfilemode\n"
                                "\tAutoCrlf = input   # trailing comment\n"
                                "[remote \"origin\"]\n"
                                "\turl = https://example.com/x.git\n"
                                "\tfetch = +refs/heads/*:refs/remotes/origin/*\n"
                                "[Section.Sub]\n"
                                "\tkey = value\n"
                                "[alias]\n"
                                "\tlg = \"log --oneline ; with semicolon\"\n"
                                "\tq = a\\\"b\\\\c\n"
                                "\tmulti = first \\\n"
                                "second\n"
                                "\ttabs = a\tb  c\n"
                                "\tmixed = a\"b c\"d\n"
                                "[weird \"sub \\\"quoted\\\" \\\\ back\"]\n"
                                "\tx = 1\n"
                                "[include]\n"
                                "\tpath = not-followed.cfg\n"
                                "[core]\n"
                                "\tfilemode = true\n"
                                "[empty]\n"
                                "[user]\n"
                                "\tname = Ada Lovelace\n"
                                "\temail = \"ada@example.com\"\n"
                                "\tescapes = \"a\\nb\\tc\"\n"
                                "\tlast = no newline at the end";

// Expects text with bare line feeds; a pair already present would get a second carriage return.
std::string with_crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

TEST_F(GitConfigOpen, ListsWhatGitConfigListsForLfCrlfAndBom) {
    // The file that the sample includes really exists, so following the include would add a
    // "never.seen" line. git does not follow includes either when it is given --file.
    write_file("not-followed.cfg", "[never]\n\tseen = yes\n");
    const std::pair<const char*, std::string> variants[] = {
        {"lf.cfg", kSample},
        {"crlf.cfg", with_crlf(kSample)},
        {"bom.cfg", std::string("\xEF\xBB\xBF") + kSample},
    };
    for (const auto& [name, text] : variants) {
        write_file(name, text);
        BtGitConfig config{};
        ASSERT_EQ(bt_git_config_open(path(name).c_str(), &config), BT_RESULT_SUCCESS) << last_error();
        // Compares the order as well as the content, so the two [core] sections must stay apart
        // and in place.
        EXPECT_EQ(flatten(config), git_list(path(name))) << name;
        bt_git_config_free(&config);
    }
}

TEST_F(GitConfigOpen, KeepsSectionsAsWrittenWithEmptyOnes) {
    // An empty section has no line in git's listing, so this case needs the record itself. The
    // mixed case shows that names are not lowered on the way out.
    write_file("c.cfg", "[Core]\n[remote \"origin\"]\n\tURL\n");
    BtGitConfig config{};
    ASSERT_EQ(bt_git_config_open(path("c.cfg").c_str(), &config), BT_RESULT_SUCCESS) << last_error();
    ASSERT_EQ(config.sections_len, 2u);
    EXPECT_STREQ(config.sections[0].name, "Core");
    EXPECT_STREQ(config.sections[0].sub_section, "");
    EXPECT_EQ(config.sections[0].variables_len, 0u);
    EXPECT_EQ(config.sections[0].variables_capacity, 0u);
    EXPECT_STREQ(config.sections[1].sub_section, "origin");
    ASSERT_EQ(config.sections[1].variables_len, 1u);
    EXPECT_NE(config.sections[1].variables_capacity, 0u);
    EXPECT_STREQ(config.sections[1].variables[0].name, "URL");
    EXPECT_STREQ(config.sections[1].variables[0].value, "");
    bt_git_config_free(&config);

    write_file("empty.cfg", "# nothing\n");
    // The record is used again after its free. A file with nothing but a comment is a success with
    // no sections, not an error.
    ASSERT_EQ(bt_git_config_open(path("empty.cfg").c_str(), &config), BT_RESULT_SUCCESS);
    EXPECT_EQ(config.sections_len, 0u);
    bt_git_config_free(&config);
}

TEST_F(GitConfigOpen, FailuresLeaveTheRecordAndSetTheLastError) {
    // Values that no real result would have. The pointer must not be followed or freed, and a
    // length still at 7 shows that the failed call did not write it.
    const BtGitConfig untouched{reinterpret_cast<BtGitConfigSection*>(0x1), 7, 9};

    write_file("broken.cfg", "[core]\n\tbare = true\n[remote \"origin\"\n");
    BtGitConfig config = untouched;
    EXPECT_EQ(bt_git_config_open(path("broken.cfg").c_str(), &config), BT_RESULT_FAILURE);
    // The message quotes the line and puts the caret after its 16 characters, where the closing
    // bracket was expected.
    EXPECT_EQ(last_error(), "open git config at '" + path("broken.cfg") + "': damaged file '" +
                                path("broken.cfg") +
                                "': find section end:\n[remote \"origin\"\n                ^");
    EXPECT_EQ(config.sections_len, 7u);

    EXPECT_EQ(bt_git_config_open(path("missing.cfg").c_str(), &config), BT_RESULT_FAILURE);
    EXPECT_EQ(last_error(),
              "open git config at '" + path("missing.cfg") + "': No such file or directory (os error 2)");

    EXPECT_EQ(bt_git_config_open("/tmp/\xFF.cfg", &config), BT_RESULT_FAILURE);
    // rfind from position 0 can only match at the start, so this is a prefix test that leaves the
    // rest of the message open.
    EXPECT_EQ(last_error().rfind("create str from path ptr", 0), 0u);

    // A NUL byte cannot cross as a C string: the call fails cleanly, freeing what it had copied.
    write_file("nul.cfg", std::string("[a]\n\tk = 1\n[b]\n\tk = x\0y\n", 23));
    EXPECT_EQ(bt_git_config_open(path("nul.cfg").c_str(), &config), BT_RESULT_FAILURE);
    // The value is x, NUL, y, so the NUL is at index 1, the position given in the message. Section
    // [a] comes first and is fine, so the failure happens part of the way through.
    EXPECT_EQ(last_error(),
              "open git config at '" + path("nul.cfg") + "': nul byte found in provided data at position: 1");
    EXPECT_EQ(config.sections_len, 7u);
}

} // namespace
