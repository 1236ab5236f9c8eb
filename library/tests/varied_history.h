#pragma once

// A linear history of commits by a handful of authors, with messages of every shape the commit list
// meets (one line, paragraphs, CRLF lines, no final line feed, non-ASCII text), written with git
// fast-import; and commit objects written byte for byte, for the shapes git itself never writes.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/commit_store.h"
#include "oid.h"

namespace tarn::test {

// Raw author identities, several of them rewritten by kVariedMailmap.
inline const std::vector<std::string> kVariedAuthors = {
    "Ada Author <ada@example.com>",  "ada <ADA@old.example.com>",
    "Bob Builder <bob@example.com>", "Cara <cara@old.example.com>",
    "dan <dan@example.com>",         "Dan Other <dan@example.com>",
    "Eve <eve@example.com>",         "\xc3\x9cmit \xc3\x9cnal <umit@example.com>",
};

// Every kind of line: an e-mail for an e-mail, a name for an e-mail, both, a rule for one name at an
// address; with comments.
inline const std::string kVariedMailmap = "# people who changed addresses\n"
                                          "<ada@example.com> <ADA@old.example.com>\n"
                                          "Robert Builder <bob@example.com>\n"
                                          "Cara Coder <cara@example.com> <cara@old.example.com>   # moved\n"
                                          "Daniel Dev <daniel@example.com> dan <dan@example.com>\n";

inline std::string varied_message(int index) {
    switch (index % 6) {
    case 0:
        return fmt::format("Fix parser bug {}\n", index);
    case 1:
        return fmt::format("Add feature {}\n\nLonger body explaining zeta{} details.\n", index, index);
    case 2:
        return fmt::format("Two line\nsubject {}\n\nBody with \xc3\x9cmlaut and MixedCase{}\n", index, index);
    case 3:
        return fmt::format("Refactor storage {}\r\n\r\nwindows body\r\n", index);
    case 4:
        return fmt::format("Title without line feed {}", index);
    default:
        return fmt::format("Caf\xc3\xa9 {} r\xc3\xa4um\n\n\n   \n", index);
    }
}

class VariedHistoryFixture : public GitFixture {
protected:
    // Writes count commits on main; returns their ids, oldest first.
    std::vector<std::string> import_varied(const std::string& repository, int count) {
        std::ostringstream stream;
        for (int index = 0; index < count; ++index) {
            const std::string message = varied_message(index);
            stream << "commit refs/heads/main\nmark :" << index + 1 << "\n"
                   << "author " << kVariedAuthors[size_t(index) % kVariedAuthors.size()] << " "
                   << 1700000000 + 60 * index << " +0100\n"
                   << "committer Quentin Committer <quentin@committer.test> " << 1700000000 + 60 * index
                   << " +0000\n"
                   << "data " << message.size() << "\n"
                   << message << "\n"
                   << "M 644 inline file" << index % 5 << "\ndata 4\n"
                   << fmt::format("{:04}", index) << "\n";
        }
        const std::string marks = path("varied-marks");
        const ProcessOutput result = run_process({"git", "fast-import", "--quiet", "--export-marks=" + marks},
                                                 repository, git_environment(), stream.str());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        std::vector<std::string> ids(static_cast<size_t>(count));
        std::ifstream file(marks);
        std::string mark, id;
        while (file >> mark >> id)
            ids[std::stoul(mark.substr(1)) - 1] = id;
        return ids;
    }

    // Writes an object of any kind byte for byte, unchecked; returns its id.
    std::string write_object(const std::string& repository, const std::string& kind,
                             const std::string& bytes) {
        const ProcessOutput result =
            run_process({"git", "hash-object", "-t", kind, "-w", "--literally", "--stdin"}, repository,
                        git_environment(), bytes);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out.substr(0, 40);
    }

    // A commit object with the given headers between tree and message.
    std::string write_commit(const std::string& repository, const std::string& headers,
                             const std::string& message) {
        return write_object(repository, "commit",
                            "tree 4b825dc642cb6eb9a060e54bf8d69288fbee4904\n" + headers + "\n" + message);
    }

    static ObjectId id_of(const std::string& hex) { return ObjectId::from_hex(hex).value(); }
};

} // namespace tarn::test
