#pragma once

// What a git directory's HEAD names: a commit directly (detached) or a reference. The library reads it
// (readHead, among the library reads).

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

#include <QHashFunctions>
#include <QString>

#include "Models/Sha.h"

class Head {
public:
    enum class Kind : uint8_t { detachedHead, reference };

    static Head detachedHead(Sha sha) { return Head(sha); }
    // fullReference: the name HEAD points at, a name beginning with "refs/heads/" in practice.
    static Head reference(QString fullReference) { return Head(std::move(fullReference)); }

    Kind kind() const { return std::holds_alternative<Sha>(value_) ? Kind::detachedHead : Kind::reference; }
    // The commit of a detached head; none for a symbolic one.
    std::optional<Sha> sha() const;
    // The full reference name of a symbolic head; none for a detached one.
    std::optional<QString> referenceName() const;

    // A detached head as its 40-digit id, a symbolic head as its reference name.
    QString text() const;

    friend bool operator==(const Head&, const Head&) = default;

private:
    explicit Head(Sha sha)
        : value_(sha) {}
    explicit Head(QString name)
        : value_(std::move(name)) {}

    std::variant<Sha, QString> value_;
};

// The case number (0 detached, 1 symbolic), then the payload.
size_t qHash(const Head& head, size_t seed = 0);
