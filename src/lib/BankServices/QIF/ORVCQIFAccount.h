#pragma once
// An account of a QIF file: declared by an "!Account" record (or the account list between
// "!Option:AutoSwitch" and "!Clear:AutoSwitch"), the account named by the parser for data
// without an account header, or only named by a transfer ("[Name]"), which leaves its type 0.
// Each account gives its transactions identifiers with a generator of its own, so that reading
// the same file again gives the same identifiers.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/QIF/ORVCQIFTransaction.h"
#include "BankServices/QIF/ORVCQIFTransactionUniqueIdentifierGenerator.h"

#include <QList>
#include <QMetaType>
#include <QStringList>

#include <memory>

enum ORVCQIFAccountType : qint32 {
    ORVCQIFAccountTypeUnknown = 0,
    ORVCQIFAccountTypeBank = 1,
    ORVCQIFAccountTypeCash = 2,
    ORVCQIFAccountTypeCreditCard = 3,
    ORVCQIFAccountTypePortfolio = 4,
    ORVCQIFAccountTypeMutual = 5,
    ORVCQIFAccountType401k = 6,
    ORVCQIFAccountTypeOtherAsset = 7,
    ORVCQIFAccountTypeOtherLiability = 8,
    ORVCQIFAccountTypeInvoice = 9,
    ORVCQIFAccountTypeTax = 10,
    ORVCQIFAccountTypeBill = 11,
};

using ORVCQIFTransactionRef = std::shared_ptr<ORVCQIFTransaction>;

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCQIFAccount {
public:
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    ORVCQIFAccountType type() const { return m_type; }
    void setType(ORVCQIFAccountType type) { m_type = type; }
    QString note() const { return m_note; }
    void setNote(const QString& note) { m_note = note; }
    std::optional<orv::Decimal> creditLimit() const { return m_creditLimit; }
    void setCreditLimit(std::optional<orv::Decimal> limit) { m_creditLimit = limit; }
    // In file order.
    const QList<ORVCQIFTransactionRef>& transactions() const { return m_transactions; }
    // Gives the transaction an identifier from this account's generator and appends it.
    void addTransaction(const ORVCQIFTransactionRef& transaction);
    // Appends a transaction that already has its identifier from this account's generator.
    void appendIdentifiedTransaction(const ORVCQIFTransactionRef& transaction) { m_transactions.append(transaction); }
    ORVCQIFTransactionUniqueIdentifierGenerator& uniqueIdentifierGenerator() { return m_generator; }

    // "Bank", "Cash", "CCard", "Port", "Mutual", "401(k)", "Oth A", "Oth L", "Invoice", "Tax", "Bill".
    static const QStringList& accountTypeStrings();
    // Compared without regard to case, "Invst" read as "Port", "401(K)/403(B)" and "403(B)" as
    // "401(k)"; 0 for anything else.
    static ORVCQIFAccountType accountTypeForString(const QString& text);
    // Whether transactions of the type are investment transactions ("Port", "Mutual", "401(k)").
    static bool isInvestmentType(ORVCQIFAccountType type);

private:
    QString m_name;
    ORVCQIFAccountType m_type = ORVCQIFAccountTypeUnknown;
    QString m_note;
    std::optional<orv::Decimal> m_creditLimit;
    QList<ORVCQIFTransactionRef> m_transactions;
    ORVCQIFTransactionUniqueIdentifierGenerator m_generator;
};

using ORVCQIFAccountRef = std::shared_ptr<ORVCQIFAccount>;
Q_DECLARE_METATYPE(ORVCQIFAccountRef)
// How a transaction's or split's category refers to its transfer account: without owning it. An
// account owns its transactions, and two accounts of a file transfer to each other (or one to
// itself), so owning references would keep the whole document alive; the document owns every
// account, transfer-only ones included.
using ORVCQIFAccountWeakRef = std::weak_ptr<ORVCQIFAccount>;
Q_DECLARE_METATYPE(ORVCQIFAccountWeakRef)

// The category value of a transfer to the account.
inline QVariant orvcQIFTransferCategory(const ORVCQIFAccountRef& account)
{
    return QVariant::fromValue(ORVCQIFAccountWeakRef(account));
}

// The transfer account a transaction's or split's category value holds (while its document
// lives); null otherwise.
inline ORVCQIFAccountRef orvcQIFAccountOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<ORVCQIFAccountWeakRef>())
        return value.value<ORVCQIFAccountWeakRef>().lock();
    return value.metaType() == QMetaType::fromType<ORVCQIFAccountRef>() ? value.value<ORVCQIFAccountRef>() : nullptr;
}
