/*
 * Converts between the loosely typed values that fields hand over and optional amounts, dates and
 * counts. The readers answer in two parts: the returned bool says whether the value was of an
 * acceptable kind, and the optional says whether there was a value, so an empty field succeeds
 * with nothing in it. Counts are read through the amount reader, and the value functions produce
 * variants that the readers accept again.
 */
#include "Dashboards/Presenters/ORVGoalAssistantFieldValues.h"

#include "Shell/Public/ORVTypedAmount.h"
#include "platform/KeyValueCoding.h"

#include <QDateTime>

bool ORVGoalAssistantFieldValues::readAmount(const QVariant& value, ORVFAmount* amount)
{
    *amount = std::nullopt;
    if (!value.isValid() || value.isNull())
        return true;
    orv::Decimal read;
    // A decimal is taken as it is, before the conversion through double below, so its digits are
    // kept exactly.
    if (value.metaType() == QMetaType::fromType<orv::Decimal>()) {
        read = value.value<orv::Decimal>();
    } else if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return true;
        // Read as every typed amount is: grouping ("1,500"), currency symbols and signs as the
        // locale writes them.
        const std::optional<orv::Decimal> typed = parseTypedAmount(text);
        if (!typed)
            return false;
        read = *typed;
    } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return false;
        read = orv::Decimal::fromDouble(number);
    }
    if (read.isNaN())
        return false;
    *amount = read;
    return true;
}

bool ORVGoalAssistantFieldValues::readDate(const QVariant& value, std::optional<orv::Date>* date)
{
    *date = std::nullopt;
    if (!value.isValid() || value.isNull())
        return true;
    if (value.metaType() == QMetaType::fromType<orv::Date>()) {
        *date = value.value<orv::Date>();
        return true;
    }
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        // An invalid date-time stands for an empty date field, so it reads as no date instead of a
        // wrong kind.
        if (!when.isValid())
            return true;
        *date = orv::Date::fromQDateTime(when);
        return true;
    }
    return false;
}

bool ORVGoalAssistantFieldValues::readCount(const QVariant& value, std::optional<qint64>* count)
{
    // A number that toInt64 cannot deliver leaves the count empty but still returns true.
    ORVFAmount amount;
    if (!readAmount(value, &amount))
        return false;
    *count = amount ? amount->toInt64() : std::nullopt;
    return true;
}

QVariant ORVGoalAssistantFieldValues::amountValue(const ORVFAmount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QVariant ORVGoalAssistantFieldValues::dateValue(const std::optional<orv::Date>& date)
{
    return date ? QVariant::fromValue(*date) : QVariant();
}

QVariant ORVGoalAssistantFieldValues::countValue(const std::optional<qint64>& count)
{
    // Sent out as a decimal, so reading it back takes the exact branch of readAmount.
    return count ? QVariant::fromValue(orv::Decimal(*count)) : QVariant();
}

QString ORVGoalAssistantFieldValues::amountText(const ORVFAmount& amount)
{
    return amount && !amount->isNaN() ? amount->toString() : QString();
}

bool ORVGoalAssistantFieldValues::refuse(orv::Error* error, const QString& key)
{
    // Setters return this result directly as their own outcome.
    return orv::setError(error,
                         orv::Error::make(orv::ORVKeyValueCodingErrorDomain, orv::ORVUndefinedKeyError,
                                          QStringLiteral("The value for \"%1\" is not of its kind.").arg(key)));
}
