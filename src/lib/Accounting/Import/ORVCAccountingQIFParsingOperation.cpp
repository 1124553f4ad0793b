/*
 * Turns QIF bytes into a parsed document and a list of import specs. A run hands the bytes to the
 * parser, maps each account's QIF type to an account class and wraps the accounts that pass into
 * specs. The document leaves as the operation's result, the specs through a member behind a mutex,
 * so that a caller on another thread can fetch the list. The other settings are read without that
 * lock and so belong before the run.
 */
#include "Accounting/Import/ORVCAccountingQIFParsingOperation.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "BankServices/QIF/ORVCQIFParser.h"

ORVCAccountingQIFParsingOperation::ORVCAccountingQIFParsingOperation(const QByteArray& data, const QString& defaultAccountName,
                                                                     const QString& currencyCode)
    : m_data(data), m_defaultAccountName(defaultAccountName), m_currencyCode(currencyCode)
{
}

// Portfolio and mutual accounts share the investment class. The default's 0 is not a class but the
// mark by which the run skips an account.
quint64 ORVCAccountingQIFParsingOperation::accountClassForQIFAccountType(qint32 qifAccountType)
{
    switch (qifAccountType) {
    case ORVCQIFAccountTypeBank:
        return ORVCAccountClassChecking;
    case ORVCQIFAccountTypeCash:
        return ORVCAccountClassCash;
    case ORVCQIFAccountTypeCreditCard:
        return ORVCAccountClassCreditCard;
    case ORVCQIFAccountTypePortfolio:
    case ORVCQIFAccountTypeMutual:
        return ORVCAccountClassInvestment;
    case ORVCQIFAccountType401k:
        return ORVCAccountClass401K;
    case ORVCQIFAccountTypeOtherAsset:
        return ORVCAccountClassAsset;
    case ORVCQIFAccountTypeOtherLiability:
        return ORVCAccountClassLoan;
    default:
        return 0;
    }
}

ORVCQIFDocumentRef ORVCAccountingQIFParsingOperation::parsedQIFDocument(orv::Error* error) const
{
    // A failed parse leaves an invalid QVariant, whose meta type does not match, so the document
    // is null and the operation's error is copied out if the caller gave a place for it.
    const QVariant result = operationResult();
    const ORVCQIFDocumentRef document =
        result.metaType() == QMetaType::fromType<ORVCQIFDocumentRef>() ? result.value<ORVCQIFDocumentRef>() : nullptr;
    if (!document && error)
        *error = operationError();
    return document;
}

QList<ORVCAccountingImportAccountSpecRef> ORVCAccountingQIFParsingOperation::accountSpecs() const
{
    std::lock_guard lock(m_specsMutex);
    return m_accountSpecs;
}

void ORVCAccountingQIFParsingOperation::setAccountSpecs(const QList<ORVCAccountingImportAccountSpecRef>& specs)
{
    std::lock_guard lock(m_specsMutex);
    m_accountSpecs = specs;
}

QVariant ORVCAccountingQIFParsingOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>&,
                                                                                  orv::Error* error)
{
    ORVCQIFParser parser;
    parser.setDateFormat(int(m_dateFormatInferenceType));
    parser.setName(m_defaultAccountName);
    const ORVCQIFDocumentRef document = parser.parseQIFData(m_data, error);
    QList<ORVCAccountingImportAccountSpecRef> specs;
    if (document) {
        for (const ORVCQIFAccountRef& account : document->accounts()) {
            const quint64 accountClass = accountClassForQIFAccountType(account->type());
            if (accountClass == 0 || account->name().compare(QStringLiteral("Unknown: PAYEE"), Qt::CaseInsensitive) == 0)
                continue;
            specs.append(ORVCAccountingImportAccountSpec::makeWithAccountClass(accountClass, account->name(), m_currencyCode,
                                                                               ORVCAccountingImportObject::wrap(account)));
        }
    }
    // Set after a failed parse too, with an empty list, so that specs of an earlier run do not
    // linger.
    setAccountSpecs(specs);
    return document ? QVariant::fromValue(document) : QVariant();
}
