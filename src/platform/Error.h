#pragma once
// orv::Error: the error value every fallible call of the system reports.
//
// A call that can fail returns false, a null pointer or an empty optional and fills an
// `orv::Error*` out-parameter when the caller passed one. An error has a domain, a code and
// user information; the well-known user-information keys below carry the localised
// description, the recovery suggestion and options, and an underlying error.

#include "platform/ORVPlatformExport.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace orv {

// Domains used across every layer.
inline const QString NSCocoaErrorDomain = QStringLiteral("NSCocoaErrorDomain");
inline const QString NSURLErrorDomain = QStringLiteral("NSURLErrorDomain");
inline const QString NSPOSIXErrorDomain = QStringLiteral("NSPOSIXErrorDomain");

// Codes of the Cocoa domain that the system relies on.
enum : qint64 {
    NSFileNoSuchFileError = 4,
    NSFileReadUnknownError = 256,
    NSFileReadCorruptFileError = 259,
    NSFileWriteUnknownError = 512,
    NSFileWriteNoPermissionError = 513,
    NSFileWriteInapplicableStringEncodingError = 517, // a text has no form in the requested encoding
    NSValidationMultipleErrorsError = 1560,
    NSUserCancelledError = 3072,
};
// Code of a cancelled URL request in the URL domain.
inline constexpr qint64 NSURLErrorCancelled = -999;

// Keys of the user information.
inline const QString NSLocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
inline const QString NSLocalizedFailureReasonErrorKey = QStringLiteral("NSLocalizedFailureReason");
inline const QString NSLocalizedRecoverySuggestionErrorKey = QStringLiteral("NSLocalizedRecoverySuggestion");
inline const QString NSLocalizedRecoveryOptionsErrorKey = QStringLiteral("NSLocalizedRecoveryOptions");
inline const QString NSUnderlyingErrorKey = QStringLiteral("NSUnderlyingError");
inline const QString NSDetailedErrorsKey = QStringLiteral("NSDetailedErrors");
inline const QString NSFilePathErrorKey = QStringLiteral("NSFilePath");
// The encoding (its code) that a text could not be converted into.
inline const QString NSStringEncodingErrorKey = QStringLiteral("NSStringEncodingErrorKey");

class ORV_PLATFORM_EXPORT Error {
public:
    Error() = default;
    Error(QString domain, qint64 code, QVariantMap userInfo = {});

    // Convenience maker for the common case of a description and a recovery suggestion.
    static Error make(const QString& domain, qint64 code, const QString& description, const QString& recoverySuggestion = {},
                      const std::optional<Error>& underlying = {});

    bool isNull() const { return m_domain.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    const QString& domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QVariantMap& userInfo() const { return m_userInfo; }
    void setUserInfoValue(const QString& key, const QVariant& value) { m_userInfo.insert(key, value); }

    // The description the user sees; falls back to a generic text naming domain and code.
    QString localizedDescription() const;
    QString localizedFailureReason() const;
    QString localizedRecoverySuggestion() const;
    QStringList localizedRecoveryOptions() const;
    std::optional<Error> underlyingError() const;
    // The single errors of an aggregate (code 1560), empty otherwise.
    QList<Error> detailedErrors() const;

    bool is(const QString& domain, qint64 code) const { return m_domain == domain && m_code == code; }
    bool operator==(const Error& other) const;

    // One line for logs: "domain code: description".
    QString debugDescription() const;

private:
    QString m_domain;
    qint64 m_code = 0;
    QVariantMap m_userInfo;
};

// Fills the caller's out-parameter when it asked for the error. Returns false so that
// `return setError(error, ...);` reads naturally in functions that return bool.
inline bool setError(Error* out, Error error)
{
    if (out)
        *out = std::move(error);
    return false;
}

// Combines several errors the way validation does: one error stays as it is, several become
// one Cocoa error 1560 that holds them under NSDetailedErrorsKey.
ORV_PLATFORM_EXPORT Error combinedErrors(const QList<Error>& errors);

} // namespace orv

Q_DECLARE_METATYPE(orv::Error)
