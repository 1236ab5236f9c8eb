#pragma once

// Reading and writing custom-commands files ("custom-commands.json"), and the user's global list of them.
// A file is one JSON array whose first element is the version element {"version": N} when it holds any
// command, followed by one object per command. There are three: the global file in Tarn's data folder,
// a repository's shared file ".tarn/custom-commands.json" in its working tree and its local file
// "tarn/custom-commands.json" in the common git directory. Files are written byte for byte the same for
// the same commands (SortedJsonWriter.h), so a shared file committed by one person does not change when
// another saves it; writes into a repository never follow a symbolic link and replace the file at once.
// A problem with a file is logged and never reaches the caller: an unreadable file reads as empty.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include "Models/CustomCommand.h"
#include "Models/GitModule.h"

class CustomCommandManager {
public:
    // The places of a repository's files, relative to the working tree and to the common git directory.
    static QString sharedRelativePath() { return QStringLiteral(".tarn/custom-commands.json"); }
    static QString localRelativePath() { return QStringLiteral("tarn/custom-commands.json"); }

    // The one global list, read from the global file on first use. Main thread.
    static CustomCommandManager& shared();

    // The global commands in name order; the preferences pane replaces them.
    CustomCommands customCommands;

    // The global commands of target followed by the repository's (repositoryCommands may be null), in
    // their orders; nothing is merged by name.
    CustomCommands commands(CustomCommand::Target target, const CustomCommands* repositoryCommands) const;

    // The global file's path, its folder created; none when there is no data folder (logged).
    static std::optional<QString> globalURL();

    // The commands of the file at path, sorted by name (case ignored, digit runs by value), each with
    // shared as given; shared commands carry the SHA-256 of the file's bytes. A missing file gives none; a
    // file that cannot be read or parsed is logged and gives none.
    static CustomCommands load(const QString& path, bool shared);

    // The commands of a parsed file; none when the value is not an array. Elements that do not read are
    // logged and skipped.
    static CustomCommands decodeList(const nlohmann::json& value, bool shared,
                                     const QByteArray& fileHash = {});
    static std::optional<CustomCommand> decode(const nlohmann::json& element, bool shared, int64_t version,
                                               const QByteArray& fileHash = {});
    static std::optional<CustomCommandAction> decode(const nlohmann::json& action);

    // The file's bytes for commands, in their order, with the version element first when there is any.
    static QByteArray encode(const CustomCommands& commands);
    static nlohmann::json encode(const CustomCommand& command);
    static nlohmann::json encode(const CustomCommandAction& action);

    // Writes commands to the file at path (none: only logs). With removeIfEmpty and no commands the file is
    // removed instead. The file is replaced at once; a symbolic link in its place is replaced, not followed.
    static void save(const CustomCommands& commands, const std::optional<QString>& path, bool removeIfEmpty);

    // A repository's commands: the local ones (shared false) to the local file, the shared ones to the
    // shared file, each removed when it would be empty. A shared file that holds a command of a newer format
    // is left alone. No folder on the way into the working tree or git directory is followed through a
    // symbolic link.
    static void save(const GitModule& gitModule, const CustomCommands& commands);

private:
    static void saveBelow(const CustomCommands& commands, const QString& base, const QString& relativePath);
};
