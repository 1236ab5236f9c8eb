#pragma once

// The rules of tarn_ri, the editor that git runs during an interactive rebase that Tarn started.
//
// Instruction list ("git-rebase-todo"): connect to the rebase window's socket (a SEQPACKET socket, so each
// message keeps its bounds; its path comes in TARN_RI_SOCKET from the window that started git), check that
// the window runs as the same user, present the rebase's one-time secret (TARN_RI_SECRET, sent as
// "SECRET:" and the secret, the first message), send "EDIT_TODO:" and the file's path, and wait for "FINISH"
// (the window rewrote the file) or "CANCEL" (the file is emptied, git stops with nothing to do). When the
// window goes away or refuses without an answer the program fails and leaves the file, so git stops the
// rebase.
//
// Commit message ("COMMIT_EDITMSG"): the last commit instruction of git's "done" list names the commit;
// its message comes from the window's archive "tarn-message-archive" in "rebase-merge" (records of the
// 40-digit id, ":" and the message, separated by NUL characters), written as it is. When anything is
// missing the message is git's, without the lines git wrote around it for an editor (its instructions
// and the rebase's status, each beginning with the comment character): Tarn runs git with
// "commit.cleanup=whitespace" so that archived messages keep every line, so git would keep those too.

#include <optional>
#include <string>
#include <vector>

namespace tarn_ri {

struct DoneItem {
    char command = 'p';
    std::string sha;
};

enum class DoneList { items, none, noop };

struct ParsedDone {
    DoneList kind = DoneList::none;
    std::vector<DoneItem> items;
};

// The socket path: TARN_RI_SOCKET when set, else "tarn-ri-ipc.sock" in the per-user runtime folder.
std::string socketPath();

// The folder of the edited file with "rebase-merge" appended unless it already is that folder.
std::string rebaseMergeFolder(const std::string& editedFile);

// The lines of git's "done" list, as the commit-message flow reads them.
ParsedDone parseDone(const std::string& text);

// The comment character that Tarn's rebases give git ("core.commentChar").
inline constexpr char kCommentCharacter = '^';

// text without its lines that begin with commentCharacter.
std::string withoutCommentLines(const std::string& text, char commentCharacter);

// The message stored for sha in the archive text, when there is one.
std::optional<std::string> archivedMessage(const std::string& archive, const std::string& sha);

// The program: 0 on every path but a failed connection or a window that went away, which give 1.
int run(const std::string& editedFile);

} // namespace tarn_ri
