#pragma once

// Helpers for the tests of the diff display model: diffs parsed by the real parser from hand-written or
// git-written text, git's diff arguments as the readers give them, and the file versions a built text
// shows.

#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Extensions/Foundation/DataExtensions.h"
#include "Git/PatchParser.h"
#include "Models/Diff/VisualPatch.h"

namespace tarn::test {

inline std::shared_ptr<const Patch> parsedPatch(const QString& text) {
    auto patch = PatchParser().parse(text, PatchParser::srcPrefix, PatchParser::dstPrefix);
    EXPECT_TRUE(patch.has_value()) << (patch ? "" : patch.error().description().toStdString());
    return patch ? *patch : std::make_shared<const Patch>(std::vector<std::shared_ptr<const Diff>>{});
}

inline std::shared_ptr<const Patch> parsedPatch(const std::string& text) {
    return parsedPatch(QString::fromStdString(text));
}

// The one file diff of text.
inline std::shared_ptr<const Diff> parsedDiff(const std::string& text) {
    const auto patch = parsedPatch(text);
    EXPECT_EQ(patch->diffs().size(), 1u) << text;
    return patch->diffs().empty() ? nullptr : patch->diffs().front();
}

// A diff of a.txt made by hand, for shapes that the parser does not make.
inline std::shared_ptr<const Diff> handMadeDiff(QStringList lines, std::vector<Chunk> chunks) {
    const std::optional<QString> path(QStringLiteral("a.txt"));
    const std::optional<QString> object(QString(40, QLatin1Char('1')));
    return std::make_shared<const Diff>(path, path, FileMode{100644}, FileMode{100644}, object, object,
                                        std::move(lines), std::move(chunks), std::optional<int64_t>(),
                                        Diff::FileType::text, false);
}

inline QString decoded(const std::string& bytes) {
    return DataExtensions::decodeString(QByteArray::fromStdString(bytes)).value_or(QString());
}

// The lines of text, each with its line feed when it has one.
inline QStringList linesKeepingEnds(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = feed < 0 ? text.size() : feed + 1;
        lines.push_back(text.mid(start, end - start));
        start = end;
    }
    return lines;
}

// git's diff command as the diff readers run it, before the revisions and paths.
inline std::vector<std::string> gitDiffArguments() {
    return {"-c",
            "core.quotepath=true",
            "diff",
            "--no-ext-diff",
            "--no-color",
            "--src-prefix=tarnSrcPrefix/",
            "--dst-prefix=tarnDstPrefix/",
            "--full-index",
            "--find-renames"};
}

inline QString textOf(const VisualPatch& patch, const CharRange& range) {
    return patch.string.mid(range.lowerBound, range.size());
}

// The old and the new file version a built text shows: its context and deleted lines, and its context and
// added lines, in display order, as a reader takes them: a line followed by the pragma line ends its file
// without a line break.
inline std::pair<QString, QString> shownVersions(const VisualPatch& patch) {
    using Type = VisualLine::LineType;
    QString oldVersion, newVersion;
    for (const VisualChunk& chunk : patch.visualDiff.visualChunks) {
        const std::vector<VisualLine>& lines = chunk.visualLines;
        for (size_t index = 0; index < lines.size(); ++index) {
            QString text = textOf(patch, lines[index].charRange);
            if (index + 1 < lines.size() && lines[index + 1].type == Type::pragma && text.endsWith('\n'))
                text.chop(1);
            if (lines[index].type == Type::context || lines[index].type == Type::deleted)
                oldVersion += text;
            if (lines[index].type == Type::context || lines[index].type == Type::added)
                newVersion += text;
        }
    }
    return {oldVersion, newVersion};
}

} // namespace tarn::test
