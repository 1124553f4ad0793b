/*
 * Builds error values and reads them back out of their user-information map. The readers look up
 * one key each and answer an empty value when it is missing, so a sparsely filled error can be
 * queried freely. Aggregates made by combinedErrors come apart again through detailedErrors.
 */
#include "platform/Error.h"

namespace orv {

Error::Error(QString domain, qint64 code, QVariantMap userInfo) : m_domain(std::move(domain)), m_code(code), m_userInfo(std::move(userInfo))
{
}

Error Error::make(const QString& domain, qint64 code, const QString& description, const QString& recoverySuggestion,
                  const std::optional<Error>& underlying)
{
    QVariantMap info;
    // Empty texts are left out of the map, so a missing description still reaches the generic text
    // in localizedDescription.
    if (!description.isEmpty())
        info.insert(NSLocalizedDescriptionKey, description);
    if (!recoverySuggestion.isEmpty())
        info.insert(NSLocalizedRecoverySuggestionErrorKey, recoverySuggestion);
    // A null underlying error counts as none, which keeps underlyingError from answering an error
    // without a domain.
    if (underlying && !underlying->isNull())
        info.insert(NSUnderlyingErrorKey, QVariant::fromValue(*underlying));
    return Error(domain, code, info);
}

QString Error::localizedDescription() const
{
    const QString description = m_userInfo.value(NSLocalizedDescriptionKey).toString();
    if (!description.isEmpty())
        return description;
    // Code 4 in NSCocoaErrorDomain ends in "(NSCocoaErrorDomain error 4.)".
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}

QString Error::localizedFailureReason() const
{
    return m_userInfo.value(NSLocalizedFailureReasonErrorKey).toString();
}

QString Error::localizedRecoverySuggestion() const
{
    return m_userInfo.value(NSLocalizedRecoverySuggestionErrorKey).toString();
}

QStringList Error::localizedRecoveryOptions() const
{
    return m_userInfo.value(NSLocalizedRecoveryOptionsErrorKey).toStringList();
}

std::optional<Error> Error::underlyingError() const
{
    const QVariant value = m_userInfo.value(NSUnderlyingErrorKey);
    // A missing key gives an invalid variant, which cannot convert and so answers nullopt.
    if (!value.canConvert<Error>())
        return std::nullopt;
    return value.value<Error>();
}

QList<Error> Error::detailedErrors() const
{
    QList<Error> errors;
    const QVariantList list = m_userInfo.value(NSDetailedErrorsKey).toList();
    for (const QVariant& item : list) {
        // Entries that hold no Error are skipped, so the result may be shorter than the stored
        // list.
        if (item.canConvert<Error>())
            errors.append(item.value<Error>());
    }
    return errors;
}

bool Error::operator==(const Error& other) const
{
    return m_domain == other.m_domain && m_code == other.m_code && m_userInfo == other.m_userInfo;
}

QString Error::debugDescription() const
{
    return QStringLiteral("%1 %2: %3").arg(m_domain).arg(m_code).arg(localizedDescription());
}

Error combinedErrors(const QList<Error>& errors)
{
    // No errors give a null Error, which tests false, so callers can pass on the result without
    // checking the list first.
    if (errors.isEmpty())
        return {};
    if (errors.size() == 1)
        return errors.first();
    QVariantList details;
    for (const Error& error : errors)
        details.append(QVariant::fromValue(error));
    // The parts keep their order and their own user information, including nested aggregates.
    return Error(NSCocoaErrorDomain, NSValidationMultipleErrorsError,
                 {{NSLocalizedDescriptionKey, QStringLiteral("Multiple validation errors occurred.")}, {NSDetailedErrorsKey, details}});
}

} // namespace orv
