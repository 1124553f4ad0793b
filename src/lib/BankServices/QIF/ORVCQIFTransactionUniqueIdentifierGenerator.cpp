#include "BankServices/QIF/ORVCQIFTransactionUniqueIdentifierGenerator.h"

#include "Foundation/Security/NSData_Hash.h"

#include <QDateTime>

namespace {

QString uniqueIdentifierPrefix(qint64 number)
{
    QString prefix;
    do {
        prefix.prepend(QChar(u'a' + static_cast<char16_t>(number % 26)));
        number /= 26;
    } while (number > 0);
    return prefix;
}

} // namespace

QString ORVCQIFTransactionUniqueIdentifierGenerator::generateUniqueIdentifierForDate(std::optional<orv::Date> date,
                                                                                     std::optional<orv::Decimal> amount,
                                                                                     const QString& payee)
{
    const QString dateText = date ? date->toQDateTime().toLocalTime().toString(QStringLiteral("yyyyMMdd")) : QString();
    const QString amountText = amount ? amount->toString() : QString();
    const QString payeeText = payee.size() >= 11 ? QString::fromLatin1(orvfMD5Hash(payee.toUtf8()).toBase64()) : payee;
    const QString base = dateText + amountText + payeeText;

    QMutexLocker locker(&m_mutex);
    QString identifier = base;
    for (qint64 collision = 0; m_given.contains(identifier); ++collision)
        identifier = uniqueIdentifierPrefix(collision) + base;
    m_given.insert(identifier);
    return identifier;
}
