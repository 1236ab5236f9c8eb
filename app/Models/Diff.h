#pragma once

// The diff of one file: the header's paths, modes and object ids, every body line of every hunk stored
// once, and the hunks, whose change groups refer to those lines by index. Immutable, so one Diff is shared
// by several views and threads (held by std::shared_ptr<const Diff>).

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/Chunk.h"
#include "Models/FileMode.h"

class Diff {
public:
    enum class FileType : uint8_t {
        // A "Binary files " line and no submodule mode.
        binary = 0,
        text = 1,
        // A mode of 160000; wins over binary.
        submodule = 2,
    };

    Diff(std::optional<QString> oldFilepath, std::optional<QString> newFilepath,
         std::optional<FileMode> oldFileMode, std::optional<FileMode> newFileMode,
         std::optional<QString> srcObject, std::optional<QString> dstObject, QStringList lines,
         std::vector<Chunk> chunks, std::optional<int64_t> similarity, FileType type, bool isMinified)
        : oldFilepath_(std::move(oldFilepath))
        , newFilepath_(std::move(newFilepath))
        , oldFileMode_(oldFileMode)
        , newFileMode_(newFileMode)
        , srcObject_(std::move(srcObject))
        , dstObject_(std::move(dstObject))
        , lines_(std::move(lines))
        , chunks_(std::move(chunks))
        , similarity_(similarity)
        , type_(type)
        , isMinified_(isMinified) {}

    // Repository-relative; absent for a new file.
    const std::optional<QString>& oldFilepath() const { return oldFilepath_; }
    // Absent for a deleted file.
    const std::optional<QString>& newFilepath() const { return newFilepath_; }
    const std::optional<FileMode>& oldFileMode() const { return oldFileMode_; }
    const std::optional<FileMode>& newFileMode() const { return newFileMode_; }
    // The blob ids of the "index" line, as written there.
    const std::optional<QString>& srcObject() const { return srcObject_; }
    const std::optional<QString>& dstObject() const { return dstObject_; }
    // Body lines without their one-character prefix, each with its "\n" when the text had one.
    const QStringList& lines() const { return lines_; }
    const std::vector<Chunk>& chunks() const { return chunks_; }
    // The percentage of a rename or copy.
    const std::optional<int64_t>& similarity() const { return similarity_; }
    FileType type() const { return type_; }
    // A line of a change group has 10240 or more user-perceived characters.
    bool isMinified() const { return isMinified_; }

    friend bool operator==(const Diff&, const Diff&) = default;

private:
    std::optional<QString> oldFilepath_;
    std::optional<QString> newFilepath_;
    std::optional<FileMode> oldFileMode_;
    std::optional<FileMode> newFileMode_;
    std::optional<QString> srcObject_;
    std::optional<QString> dstObject_;
    QStringList lines_;
    std::vector<Chunk> chunks_;
    std::optional<int64_t> similarity_;
    FileType type_;
    bool isMinified_;
};
