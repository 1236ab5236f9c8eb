#pragma once

// What an AI code review looks at: the changes of a branch from where it left the main branch's upstream
// (src, the older end) to its tip (dst), or a range of two commits, older end first. Its texts are the
// review request's "${target}" (full ids) and the short form of window titles and notifications.

#include <variant>

#include <QString>

#include "Models/Sha.h"

struct AiCodeReviewTarget {
    struct Branch {
        Sha src;
        Sha dst;
        QString name;
        QString fullReference;
    };
    struct ShaRange {
        Sha src;
        Sha dst;
    };
    std::variant<Branch, ShaRange> value;

    static AiCodeReviewTarget branch(Sha src, Sha dst, QString name, QString fullReference) {
        return {Branch{src, dst, std::move(name), std::move(fullReference)}};
    }
    static AiCodeReviewTarget shaRange(Sha src, Sha dst) { return {ShaRange{src, dst}}; }

    Sha src() const {
        return std::visit([](const auto& target) { return target.src; }, value);
    }
    Sha dst() const {
        return std::visit([](const auto& target) { return target.dst; }, value);
    }
    const Branch* asBranch() const { return std::get_if<Branch>(&value); }

    // "(" + src + ".." + dst + ")" with full ids; a branch puts its name in backquotes before it.
    QString requestText() const {
        const QString range = QStringLiteral("(") + src().hexString() + QStringLiteral("..") +
                              dst().hexString() + QStringLiteral(")");
        if (const Branch* branch = asBranch())
            return QStringLiteral("`") + branch->name + QStringLiteral("` ") + range;
        return range;
    }
    // The branch's name, or the two short ids joined by "..".
    QString shortText() const {
        if (const Branch* branch = asBranch())
            return branch->name;
        return src().shortHexString() + QStringLiteral("..") + dst().shortHexString();
    }
};
