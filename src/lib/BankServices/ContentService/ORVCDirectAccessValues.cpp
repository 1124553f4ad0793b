#include "BankServices/ContentService/ORVCDirectAccessValues.h"

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/format/DateFormatter.h"

std::optional<orv::Date> dateFromDirectAccessDateString(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    static const orv::DateFormatter shared = [] {
        orv::DateFormatter made;
        made.setLocaleId(QStringLiteral("en_US_POSIX"));
        made.setDateFormat(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSZ"));
        made.setLenient(false);
        return made;
    }();
    // One per thread: formatters are not shared across threads, and making one per call costs
    // more than the parse.
    thread_local const orv::DateFormatter formatter = shared;
    return formatter.dateFromString(text);
}

namespace orvc_direct_access {

qint64 number(const QVariantMap& data, const QString& key)
{
    const QVariant value = data.value(key);
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? parsed : value.toLongLong();
}

QString string(const QVariantMap& data, const QString& key)
{
    return data.value(key).toString();
}

std::optional<orv::Date> date(const QVariantMap& data, const QString& key)
{
    return dateFromDirectAccessDateString(string(data, key));
}

std::optional<orv::Decimal> decimal(const QVariantMap& data, const QString& key)
{
    const QString text = string(data, key);
    return text.isEmpty() ? std::nullopt : orvfDecimalNumberWithString(text.trimmed());
}

ORVCMoneyValueRef storedMoney(const QVariantMap& data, const QString& key)
{
    return std::dynamic_pointer_cast<ORVCMoneyValue>(orv::objectFromVariant(data.value(key)));
}

ORVCMoneyValueRef money(const QVariantMap& data, const QString& key)
{
    ORVCMoneyValueRef value = storedMoney(data, key);
    return value && !value->amount().isEmpty() ? value : nullptr;
}

bool flag(const QVariantMap& data, const QString& key)
{
    const QString text = string(data, key).trimmed();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0).toUpper();
    return first == u'Y' || first == u'T' || text.toLongLong() != 0;
}

} // namespace orvc_direct_access
