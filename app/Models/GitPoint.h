#pragma once

// Anything the user can point at in history and hand to git: a commit (Revision), a reference (Reference
// and its kinds) or a named pseudo-reference (SymbolicReference).

#include <utility>

#include <QString>

class GitPoint {
public:
    virtual ~GitPoint() = default;

    // The name handed to git: a full reference name or a full 40-digit object id.
    virtual QString objectName() const = 0;
    // The short name shown to the user.
    virtual QString friendlyName() const = 0;
};

// A point that is not one of the repository's references, such as HEAD in the reset dialog; whoever makes
// one sets both texts.
class SymbolicReference : public GitPoint {
public:
    SymbolicReference(QString objectName, QString friendlyName)
        : objectName_(std::move(objectName))
        , friendlyName_(std::move(friendlyName)) {}

    QString objectName() const override { return objectName_; }
    QString friendlyName() const override { return friendlyName_; }
    void setObjectName(QString name) { objectName_ = std::move(name); }
    void setFriendlyName(QString name) { friendlyName_ = std::move(name); }

private:
    QString objectName_;
    QString friendlyName_;
};
