/*
 * Derives a payee's key from a transaction title, compares and hashes payees by key and match
 * type, and carries lists of them to and from a keyed archive. The archive functions rely on
 * encodeWithCoder and decode, which must agree on the coding keys and on how a missing string is
 * written.
 */
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_CharacterSet.h"
#include "Foundation/Strings/ORVFCharacterSet.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QChar>

namespace payeespecifier {

// Stored archives hold these names, so changing one makes the values already saved under it
// unreachable.
const QString MatchTitleKey = QStringLiteral("matchTitle");
const QString TransactionTitleKey = QStringLiteral("transactionTitle");
const QString MatchTypeKey = QStringLiteral("matchType");

// Symbols, white space and line breaks, punctuation: made once per process.
const ORVFCharacterSet& stripSet()
{
    static const ORVFCharacterSet set = ORVFCharacterSet([](char32_t c) {
                                            return QChar::isSymbol(c) || QChar::isPunct(c);
                                        }).unionWith(ORVFCharacterSet::whitespaceAndNewlineCharacterSet());
    return set;
}

} // namespace payeespecifier

QString ORVCAccountingPayeeMatch::keyForTransactionTitle(const QString& title, qint64 matchType)
{
    // Only a null title is replaced; an empty one stays empty and so keeps a different key.
    const QString named = title.isNull() ? MissingTitleKey : title;
    if (matchType == 0)
        return named;
    // For example, "Corner Shop #12" and "corner-shop 12" both become "cornershop12".
    if (matchType == 1)
        return orvfStringByStrippingCharatersInSet(named, payeespecifier::stripSet()).toLower();
    return {};
}

ORVCAccountingPayeeMatch ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(const QString& title, qint64 matchType)
{
    ORVCAccountingPayeeMatch specifier;
    specifier.m_matchTitle = keyForTransactionTitle(title, matchType);
    specifier.m_matchType = matchType;
    specifier.m_transactionTitle = title;
    return specifier;
}

bool ORVCAccountingPayeeMatch::isEqualToPayeeSpecifier(const ORVCAccountingPayeeMatch& other) const
{
    // The null tests are needed because QString's == takes null and empty as equal, so two payees
    // without a key would otherwise match.
    return m_matchType == other.m_matchType && !m_matchTitle.isNull() && !other.m_matchTitle.isNull() && m_matchTitle == other.m_matchTitle;
}

size_t ORVCAccountingPayeeMatch::hash() const
{
    // Built from the two fields equality looks at, so equal payees hash alike even when their
    // shown titles differ.
    return qHash(m_matchTitle) + size_t(m_matchType);
}

void ORVCAccountingPayeeMatch::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    // A null string is written as an invalid value rather than as empty text, so that decode can
    // restore the difference.
    coder.encodeObject(m_matchTitle.isNull() ? QVariant() : QVariant(m_matchTitle), payeespecifier::MatchTitleKey);
    coder.encodeObject(m_transactionTitle.isNull() ? QVariant() : QVariant(m_transactionTitle), payeespecifier::TransactionTitleKey);
    coder.encodeInteger(m_matchType, payeespecifier::MatchTypeKey);
}

QVariant ORVCAccountingPayeeMatch::decode(orv::KeyedUnarchiver& coder)
{
    auto specifier = std::make_shared<ORVCAccountingPayeeMatch>();
    const QStringList strings{QStringLiteral("NSString")};
    const QVariant matchTitle = coder.decodeObjectOfClasses(payeespecifier::MatchTitleKey, strings);
    const QVariant transactionTitle = coder.decodeObjectOfClasses(payeespecifier::TransactionTitleKey, strings);
    specifier->m_matchTitle = matchTitle.isValid() ? matchTitle.toString() : QString();
    specifier->m_transactionTitle = transactionTitle.isValid() ? transactionTitle.toString() : QString();
    specifier->m_matchType = coder.decodeInteger(payeespecifier::MatchTypeKey);
    // Tested once after all the reads: a failure in any of them discards the whole payee.
    if (coder.hasFailed())
        return {};
    return QVariant::fromValue(orv::CodingRef(specifier));
}

QByteArray ORVCAccountingPayeeMatch::archivedSpecifiers(const QList<ORVCAccountingPayeeMatch>& specifiers)
{
    QVariantList list;
    for (const ORVCAccountingPayeeMatch& specifier : specifiers)
        list.append(QVariant::fromValue(orv::CodingRef(std::make_shared<ORVCAccountingPayeeMatch>(specifier))));
    orv::Error failure;
    const QByteArray data = orv::KeyedArchiver::archivedData(list, orv::PropertyListFormat::Binary, &failure);
    // A failure is only logged here; the caller sees it as empty data.
    if (data.isEmpty())
        ORVFLog("Payee specifiers could not be archived: %1", failure.debugDescription());
    return data;
}

std::optional<QList<ORVCAccountingPayeeMatch>> ORVCAccountingPayeeMatch::unarchivedSpecifiers(const QByteArray& data)
{
    orv::KeyedUnarchiver unarchiver;
    // Must come before decoding: it ties the class name recorded in the archive to the function
    // that rebuilds a payee.
    unarchiver.registerClass(ArchivedClassName, &ORVCAccountingPayeeMatch::decode);
    orv::Error failure;
    const QVariant root = unarchiver.decodeRootObject(
        data, {QStringLiteral("NSArray"), QStringLiteral("NSString"), QStringLiteral("NSNumber"), ArchivedClassName}, &failure);
    // Keeps unreadable data (nullopt) apart from an archive that holds an empty list.
    if (root.metaType() != QMetaType::fromType<QVariantList>()) {
        ORVFLog("Payee specifiers cannot be read: %1",
                failure.isNull() ? QStringLiteral("the root is not an array") : failure.debugDescription());
        return std::nullopt;
    }
    QList<ORVCAccountingPayeeMatch> specifiers;
    // The allowed classes also let strings and numbers through as elements; the cast drops them,
    // so two payees and a string give a list of two.
    for (const QVariant& element : root.toList())
        if (const auto specifier = std::dynamic_pointer_cast<ORVCAccountingPayeeMatch>(element.value<orv::CodingRef>()))
            specifiers.append(*specifier);
    return specifiers;
}
