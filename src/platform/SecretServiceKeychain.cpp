#include "platform/SecretServiceKeychain.h"

// GLib's headers use `signals` as a plain identifier, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace orv {

namespace {

const SecretSchema* genericPasswordSchema()
{
    static const SecretSchema schema = {
        "com.orvworks.foundation.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"access-group", SECRET_SCHEMA_ATTRIBUTE_STRING},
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

// Attribute values kept alive for the length of one call.
struct Attributes {
    explicit Attributes(const KeychainQuery& query)
        : account(query.account.toUtf8()), service(query.service.toUtf8()), accessGroup(query.accessGroup.toUtf8())
    {
    }
    QByteArray account;
    QByteArray service;
    QByteArray accessGroup;
};

KeychainStatus statusForError(GError* error)
{
    const bool locked = error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED;
    g_error_free(error);
    return locked ? errSecAuthFailed : errSecNotAvailable;
}

} // namespace

KeychainStatus SecretServiceKeychain::copyMatching(const KeychainQuery& query, QByteArray* data)
{
    const Attributes attributes(query);
    GError* error = nullptr;
    SecretValue* value =
        secret_password_lookup_binary_sync(genericPasswordSchema(), nullptr, &error, "account", attributes.account.constData(), "service",
                                           attributes.service.constData(), "access-group", attributes.accessGroup.constData(), nullptr);
    if (error)
        return statusForError(error);
    if (!value)
        return errSecItemNotFound;
    if (data && query.returnData) {
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        *data = QByteArray(bytes, static_cast<qsizetype>(length));
    }
    secret_value_unref(value);
    return errSecSuccess;
}

KeychainStatus SecretServiceKeychain::add(const KeychainQuery& query, const QByteArray& data)
{
    const KeychainStatus existing = copyMatching(query, nullptr);
    if (existing == errSecSuccess)
        return errSecDuplicateItem;
    if (existing != errSecItemNotFound)
        return existing;
    return store(query, data);
}

KeychainStatus SecretServiceKeychain::update(const KeychainQuery& query, const QByteArray& data)
{
    const KeychainStatus existing = copyMatching(query, nullptr);
    if (existing != errSecSuccess)
        return existing;
    return store(query, data);
}

KeychainStatus SecretServiceKeychain::remove(const KeychainQuery& query)
{
    const Attributes attributes(query);
    GError* error = nullptr;
    const gboolean removed =
        secret_password_clear_sync(genericPasswordSchema(), nullptr, &error, "account", attributes.account.constData(), "service",
                                   attributes.service.constData(), "access-group", attributes.accessGroup.constData(), nullptr);
    if (error)
        return statusForError(error);
    return removed ? errSecSuccess : errSecItemNotFound;
}

KeychainStatus SecretServiceKeychain::store(const KeychainQuery& query, const QByteArray& data)
{
    const Attributes attributes(query);
    const QByteArray label = QStringLiteral("%1 (%2)").arg(query.service, query.account).toUtf8();
    SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    GError* error = nullptr;
    secret_password_store_binary_sync(genericPasswordSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), value, nullptr, &error,
                                      "account", attributes.account.constData(), "service", attributes.service.constData(), "access-group",
                                      attributes.accessGroup.constData(), nullptr);
    secret_value_unref(value);
    return error ? statusForError(error) : errSecSuccess;
}

} // namespace orv
