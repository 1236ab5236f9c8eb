#include "Models/Head.h"

#include "Extensions/Bt/BtResultExtensions.h"
#include "bt.h"

GitResult<Head> Head::read(const QString& gitDirectory) {
    const QByteArray path = gitDirectory.toUtf8();
    BtHead record{};
    const BtResult code = bt_head_read(path.constData(), &record);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    Head head = record.symref_target ? reference(QString::fromUtf8(record.symref_target))
                                     : detachedHead(Sha::fromBtOid(record.oid));
    bt_head_free(&record);
    return head;
}

std::optional<Sha> Head::sha() const {
    if (const Sha* sha = std::get_if<Sha>(&value_))
        return *sha;
    return std::nullopt;
}

std::optional<QString> Head::referenceName() const {
    if (const QString* name = std::get_if<QString>(&value_))
        return *name;
    return std::nullopt;
}

QString Head::text() const {
    if (const Sha* sha = std::get_if<Sha>(&value_))
        return sha->hexString();
    return std::get<QString>(value_);
}

size_t qHash(const Head& head, size_t seed) {
    if (const std::optional<Sha> sha = head.sha())
        return qHashMulti(seed, 0, sha->s0);
    return qHashMulti(seed, 1, *head.referenceName());
}
