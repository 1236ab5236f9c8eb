// libsecret first: its GLib headers use the word "signals", which Qt defines as a macro.
#include <libsecret/secret.h>

#include "Platform/Keychain.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>

namespace {

// libsecret keeps using the schema through the pointer, so it is static. SECRET_SCHEMA_NONE makes
// lookups match the schema name as well as the attributes: changing the name or an attribute's
// name would hide the passwords already saved. The null entry ends the attribute list.
const SecretSchema* tarnSchema() {
    static const SecretSchema schema = {
        "com.oskelo.Tarn.Password",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

// A null account leaves that attribute out, so that a search matches every account of the service.
// The table has no destroy functions and never frees or changes the texts, which is why the
// const_casts are acceptable.
Attributes attributes(const QByteArray& service, const QByteArray* account) {
    Attributes table(g_hash_table_new(g_str_hash, g_str_equal));
    // The table borrows the texts: the callers keep them alive for the call.
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(service.constData()));
    if (account)
        g_hash_table_insert(table.get(), const_cast<char*>("account"),
                            const_cast<char*>(account->constData()));
    return table;
}

// Takes over error and frees it once the message is copied, so callers must not touch it
// afterwards. Null is allowed, for a call that failed without giving a reason.
KeychainError serviceError(GError* error) {
    KeychainError result{KeychainError::Kind::unhandledError,
                         error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error")};
    if (error)
        g_error_free(error);
    return result;
}

} // namespace

// Only unhandledError carries a message; the other kinds are described by their names.
QString KeychainError::description() const {
    switch (kind) {
    case Kind::unhandledError:
        return message;
    case Kind::noPassword:
        return QStringLiteral("noPassword");
    case Kind::unexpectedPasswordData:
        return QStringLiteral("unexpectedPasswordData");
    case Kind::unexpectedItemData:
        return QStringLiteral("unexpectedItemData");
    }
    return message;
}

namespace Keychain {

// The temporary attribute table lives until the end of the full expression, so it covers the
// lookup. The lookup returns null both on failure and when nothing matches; error has to be
// checked first to tell the two apart.
std::expected<QByteArray, KeychainError> readData(const QString& service, const QString& account) {
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError* error = nullptr;
    gchar* secret = secret_password_lookupv_sync(tarnSchema(), attributes(serviceText, &accountText).get(),
                                                 nullptr, &error);
    if (error)
        return std::unexpected(serviceError(error));
    if (!secret)
        return std::unexpected(KeychainError{KeychainError::Kind::noPassword, {}});
    // Copies up to the terminating null byte. libsecret's own buffer must then go to
    // secret_password_free, which wipes it before freeing it.
    QByteArray data(secret);
    secret_password_free(secret);
    return data;
}

std::expected<void, KeychainError> save(const QString& service, const QString& account,
                                        const QByteArray& data) {
    // libsecret takes the password as null-terminated text, so "ab\0cd" would be stored as "ab".
    // Such data is refused before anything is written.
    if (data.contains('\0'))
        return std::unexpected(KeychainError{KeychainError::Kind::unexpectedPasswordData, {}});
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError* error = nullptr;
    // The service text is also the label that keyring programs show. Saving again for the same
    // service and account replaces the stored password.
    const gboolean stored = secret_password_storev_sync(
        tarnSchema(), attributes(serviceText, &accountText).get(), SECRET_COLLECTION_DEFAULT,
        serviceText.constData(), data.constData(), nullptr, &error);
    if (!stored || error)
        return std::unexpected(serviceError(error));
    return {};
}

// The call's own result is not used, because it is also false when nothing matched. Only error
// counts, so removing a password that does not exist succeeds.
std::expected<void, KeychainError> remove(const QString& service, const QString& account) {
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError* error = nullptr;
    secret_password_clearv_sync(tarnSchema(), attributes(serviceText, &accountText).get(), nullptr, &error);
    if (error)
        return std::unexpected(serviceError(error));
    return {};
}

std::expected<QStringList, KeychainError> accounts(const QString& service) {
    const QByteArray serviceText = service.toUtf8();
    GError* error = nullptr;
    // SECRET_SEARCH_ALL is needed because a search otherwise stops at the first match. The secrets
    // themselves are not requested, since only attributes and creation times are read.
    GList* found = secret_password_searchv_sync(tarnSchema(), attributes(serviceText, nullptr).get(),
                                                SECRET_SEARCH_ALL, nullptr, &error);
    if (error)
        return std::unexpected(serviceError(error));

    std::vector<std::pair<guint64, QString>> entries;
    // One item without an account makes the whole call fail instead of returning a partial list.
    // The loop still runs to its end, and the error is returned after the items are released.
    bool complete = true;
    for (GList* node = found; node; node = node->next) {
        auto* item = static_cast<SecretRetrievable*>(node->data);
        GHashTable* itemAttributes = secret_retrievable_get_attributes(item);
        const auto* account = itemAttributes
                                  ? static_cast<const char*>(g_hash_table_lookup(itemAttributes, "account"))
                                  : nullptr;
        if (account)
            entries.emplace_back(secret_retrievable_get_created(item), QString::fromUtf8(account));
        else
            complete = false;
        // The attributes come with a reference of their own, separate from the item's.
        if (itemAttributes)
            g_hash_table_unref(itemAttributes);
    }
    g_list_free_full(found, g_object_unref);
    if (!complete)
        return std::unexpected(KeychainError{KeychainError::Kind::unexpectedItemData, {}});

    // Oldest first: "b" created at 100 and "a" created at 200 give b, a. Items with the same
    // creation time keep the order of the search.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry.second);
    return names;
}

// Proves the keyring usable by saving, reading and removing a probe. The process id in the service
// name keeps two running instances from overwriting or removing each other's probe.
std::expected<void, KeychainError> checkAvailable() {
    const QString service = QStringLiteral("Tarn.keychain-check.%1").arg(QCoreApplication::applicationPid());
    const QString account = QStringLiteral("check");
    const QByteArray probe = "probe";
    if (auto stored = save(service, account, probe); !stored)
        return stored;
    // The probe is removed before the reading is judged, so a failed or wrong reading does not
    // skip the removal. The removal's own result does not affect the answer.
    const std::expected<QByteArray, KeychainError> read = readData(service, account);
    (void)remove(service, account);
    if (!read)
        return std::unexpected(read.error());
    if (*read != probe)
        return std::unexpected(KeychainError{KeychainError::Kind::unexpectedPasswordData, {}});
    return {};
}

} // namespace Keychain
