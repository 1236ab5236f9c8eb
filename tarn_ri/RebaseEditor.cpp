/*
 * Serves as git's editor for one file per process: run() makes the path absolute and picks a flow
 * by the ending of the file name. An instruction list goes to editTodoList, which sends two
 * messages over a Unix socket and blocks until one reply decides the exit code. Other files go to
 * restoreCommitMessage, which takes the last id from parseDone, looks it up with archivedMessage
 * and overwrites the file, or falls back to keepGitsMessage. parseDone, withoutCommentLines and
 * archivedMessage work on strings alone, so they can be called without a process or a socket.
 */
#include "RebaseEditor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tarn_ri {

namespace {

namespace fs = std::filesystem;

// Size of the reply buffer; a SEQPACKET read drops the part of a message that does not fit.
constexpr size_t kMaxMessage = 65536;
constexpr int kSocketChecks = 50;

void logLine(const std::string& text) {
    std::fprintf(stderr, "tarn_ri: %s\n", text.c_str());
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Through a file beside the target and a rename, so git never reads half a file; a failure is ignored.
void writeAtomically(const std::string& path, const std::string& content) {
    // The process id keeps two running editors apart, and the same folder keeps the rename within
    // one file system.
    const std::string temporary = path + ".tarn-ri-" + std::to_string(getpid());
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        out << content;
        if (!out.flush())
            return;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
        fs::remove(temporary, error);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string trimmedBlanks(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

bool isCommand(char letter) {
    // strchr also finds the terminating NUL of the list, so a NUL letter needs its own test.
    return std::strchr("presfd", letter) != nullptr && letter != '\0';
}

int connectTo(const std::string& path) {
    sockaddr_un address{};
    // The path needs room for its NUL, which the memcpy below copies too: with the 108 bytes of
    // Linux, 107 characters is the longest path.
    if (path.size() >= sizeof(address.sun_path))
        return -1;
    const int descriptor = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// The window must run as this user; another user's socket at the path gets nothing.
bool peerIsSameUser(int descriptor) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The kernel supplies these credentials; the peer sends nothing for them.
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

int editTodoList(const std::string& path) {
    const std::string socket = socketPath();
    // The counter runs from 1 to 49, so a socket that has not appeared is awaited for at most 49
    // sleeps of 100 ms, about 4.9 seconds. The connection is then tried in either case.
    for (int check = 1; check < kSocketChecks && !fs::exists(socket); ++check)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int descriptor = connectTo(socket);
    if (descriptor < 0) {
        logLine("IPC connection failed: " + std::string(std::strerror(errno)));
        return 1;
    }
    // This has to come before the first send, or the secret would reach another user's process.
    if (!peerIsSameUser(descriptor)) {
        logLine("IPC connection failed: the rebase window runs as another user");
        close(descriptor);
        return 1;
    }
    // The window serves only the peer that presents the secret of this rebase first.
    const char* secret = std::getenv("TARN_RI_SECRET");
    // Without the variable the bare prefix is still sent, so the request stays the second message.
    const std::string presented = "SECRET:" + std::string(secret ? secret : "");
    // MSG_NOSIGNAL turns a closed peer into an error instead of a fatal SIGPIPE. A failed send is
    // only logged; the exit code depends on the reply below.
    if (send(descriptor, presented.data(), presented.size(), MSG_NOSIGNAL) < 0)
        logLine("IPC send error: " + std::string(std::strerror(errno)));
    // git may name the file relative to its own folder; the window runs elsewhere.
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    const std::string request = "EDIT_TODO:" + (error ? path : absolute.lexically_normal().string());
    if (send(descriptor, request.data(), request.size(), MSG_NOSIGNAL) < 0)
        logLine("IPC send error: " + std::string(std::strerror(errno)));
    std::string reply(kMaxMessage, '\0');
    ssize_t received;
    // There is no time limit, because the reply comes only when the user is done; a signal merely
    // restarts the wait.
    do {
        received = recv(descriptor, reply.data(), reply.size(), 0);
    } while (received < 0 && errno == EINTR);
    close(descriptor);
    if (received > 0) {
        // Cut to the received length, since the buffer's NUL padding would make every comparison
        // below fail: "FINISH" is 6 characters, not 65536.
        reply.resize(static_cast<size_t>(received));
        if (reply == "FINISH")
            return 0;
        if (reply == "CANCEL") {
            writeAtomically(path, {});
            return 0;
        }
        logLine("IPC receive error: unexpected reply");
    } else {
        logLine(received < 0 ? "IPC receive error: " + std::string(std::strerror(errno))
                             : std::string("IPC receive error: the rebase window went away"));
    }
    // Without an answer git must not carry out the list; a failing editor makes git stop and clean up.
    return 1;
}

// git's own message for the commit, without the instructions and status it wrote around it.
int keepGitsMessage(const std::string& path) {
    if (const std::optional<std::string> text = readFile(path)) {
        const std::string message = withoutCommentLines(*text, kCommentCharacter);
        // Without a comment line both texts are equal and the file is not rewritten. An unreadable
        // file is left alone as well, and the result is still 0.
        if (message != *text)
            writeAtomically(path, message);
    }
    return 0;
}

int restoreCommitMessage(const std::string& path) {
    const std::string donePath = rebaseMergeFolder(path) + "/done";
    const std::optional<std::string> done = readFile(donePath);
    if (!done) {
        logLine("Cannot parse todo list at: " + donePath + ".");
        return keepGitsMessage(path);
    }
    const ParsedDone parsed = parseDone(*done);
    // A noop list empties the message, while the other lists without a commit keep git's text.
    if (parsed.kind == DoneList::noop) {
        writeAtomically(path, {});
        return 0;
    }
    if (parsed.kind != DoneList::items || parsed.items.empty())
        return keepGitsMessage(path);
    // git appends an instruction to "done" as it starts it, so the last item is the commit being
    // made now.
    const std::string sha = parsed.items.back().sha;
    const std::string archivePath =
        fs::path(path).parent_path().string() + "/rebase-merge/tarn-message-archive";
    const std::optional<std::string> archive = readFile(archivePath);
    if (!archive) {
        logLine("Cant read: " + archivePath);
        return keepGitsMessage(path);
    }
    // The test is for a record, not for text: a record with nothing after its colon writes an
    // empty message.
    if (const std::optional<std::string> message = archivedMessage(*archive, sha)) {
        writeAtomically(path, *message);
        return 0;
    }
    logLine("Write message for " + sha + "... fail");
    return keepGitsMessage(path);
}

} // namespace

std::string socketPath() {
    // An empty variable counts as unset, here and for XDG_RUNTIME_DIR. With neither, user 1000
    // gets /tmp/tarn-1000/tarn-ri-ipc.sock.
    if (const char* given = std::getenv("TARN_RI_SOCKET"); given && *given)
        return given;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime && *runtime ? std::string(runtime) + "/tarn" : "/tmp/tarn-" + std::to_string(getuid());
    return folder + "/tarn-ri-ipc.sock";
}

std::string rebaseMergeFolder(const std::string& editedFile) {
    const fs::path folder = fs::path(editedFile).parent_path();
    if (folder.filename() == "rebase-merge")
        return folder.string();
    return (folder / "rebase-merge").string();
}

ParsedDone parseDone(const std::string& text) {
    ParsedDone parsed;
    parsed.kind = DoneList::items;
    size_t start = 0;
    // With <= a text that ends in a line feed gets one more pass over an empty line, which is
    // skipped; start then lies past the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // The blank test comes first, so line[0] is read only from a line with text.
        if (trimmedBlanks(line).empty() || line[0] == '#')
            continue;
        // This return and the next discard the items collected so far, wherever in the list the
        // line stands.
        if (line == "noop")
            return {DoneList::noop, {}};
        if (line.rfind("label onto", 0) == 0)
            return {DoneList::none, {}};
        size_t blank = line.find(' ');
        if (blank == std::string::npos || !isCommand(line[0]))
            continue;
        // "fixup -C <id>" and "fixup -c <id>" name their commit after the option.
        if (line.compare(blank + 1, 3, "-C ") == 0 || line.compare(blank + 1, 3, "-c ") == 0)
            blank += 3;
        // In "fixup -C <id>" blank has moved from 5 to 8, so the id starts at 9. At least 40
        // characters must follow: "exec make" passes isCommand by its e but has only 4 left and is
        // skipped.
        if (line.size() - blank - 1 < 40)
            continue;
        parsed.items.push_back({line[0], line.substr(blank + 1, 40)});
    }
    return parsed;
}

std::string withoutCommentLines(const std::string& text, char commentCharacter) {
    std::string kept;
    kept.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // end moves past the line feed, so kept lines keep theirs; a last line without one runs to
        // the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        if (text[start] != commentCharacter)
            kept.append(text, start, end - start);
        start = end;
    }
    return kept;
}

std::optional<std::string> archivedMessage(const std::string& archive, const std::string& sha) {
    size_t start = 0;
    while (start < archive.size()) {
        size_t end = archive.find('\0', start);
        if (end == std::string::npos)
            end = archive.size();
        const std::string record = archive.substr(start, end - start);
        start = end + 1;
        const size_t colon = record.find(':');
        // Two NULs in a row enclose an empty record, which has no colon and is passed over.
        if (colon == std::string::npos)
            continue;
        // The whole id before the first colon must match, so a shortened id finds nothing; later
        // colons belong to the message. The first matching record wins.
        if (record.compare(0, colon, sha) == 0 && colon == sha.size())
            return record.substr(colon + 1);
    }
    return std::nullopt;
}

int run(const std::string& given) {
    std::error_code error;
    const fs::path absolute = fs::absolute(given, error);
    // The cleanup is textual and follows no symbolic links: "sub/../COMMIT_EDITMSG" in /r becomes
    // /r/COMMIT_EDITMSG.
    const std::string editedFile = error ? given : absolute.lexically_normal().string();
    if (endsWith(editedFile, "git-rebase-todo"))
        return editTodoList(editedFile);
    // Another name, such as MERGE_MSG, is only logged and then handled as a commit message.
    if (!endsWith(editedFile, "COMMIT_EDITMSG"))
        logLine("Unknown file to edit");
    return restoreCommitMessage(editedFile);
}

} // namespace tarn_ri
