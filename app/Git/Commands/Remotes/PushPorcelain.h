#pragma once

// What a push did, read from git's own report: every push runs with "--porcelain", which makes git write
// one line per reference to its standard output ("<flag>\t<source>:<destination>\t<summary>"), and the
// job's outcome is told from those lines rather than from a fixed text. A push that sent a new tag says
// so; only a push where every reference was already there says everything is up to date.

#include <optional>
#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

class PushPorcelain {
public:
    struct Reference {
        // ' ' fast-forward, '+' forced update, '-' deleted, '*' new, '!' rejected, '=' up to date.
        QChar flag;
        QString source;
        QString destination;
        // git's summary: "[new tag]", "1a2b3c4..5d6e7f8", "[rejected] (non-fast-forward)" and the like.
        QString summary;
    };

    // The argument that asks git for the report.
    static QString argument();

    // Reads git's output (its standard output, or everything it wrote: other lines are passed over).
    static PushPorcelain read(const QString& output);

    const std::vector<Reference>& references() const { return references_; }

    // The outcome of a push that succeeded: each reference that changed ("New tag 'v1'", "Updated 'main'
    // (1a2b3c4..5d6e7f8)"), or "Everything up-to-date" when none did; "Pushed" when git reported nothing.
    QString outcome() const;
    // The references git or the remote refused ("'main' rejected (non-fast-forward)"); none when git
    // reported no refusal.
    std::optional<QString> rejection() const;

private:
    std::vector<Reference> references_;
};
