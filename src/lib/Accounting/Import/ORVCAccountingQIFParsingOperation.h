#pragma once
// Reads a QIF file's bytes into a document (the operation's result) and offers one import spec
// per account that can be imported, its account class by the QIF account type. Accounts of an
// unknown type, invoices, tax and bill accounts, and the "Unknown: PAYEE" account of some
// exports are not offered. The model is not touched.

#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/ORVAccountingExport.h"
#include "BankServices/QIF/ORVCQIFDocument.h"

#include <QByteArray>
#include <QList>

#include <mutex>

class ORVFProgressItem;

class ORV_ACCOUNTING_EXPORT ORVCAccountingQIFParsingOperation : public ORVCAccountingCalculationOperation {
public:
    ORVCAccountingQIFParsingOperation(const QByteArray& data, const QString& defaultAccountName, const QString& currencyCode);

    // The account class a spec of the QIF account type gets; 0: the account is not offered.
    static quint64 accountClassForQIFAccountType(qint32 qifAccountType);

    // The parsed document, or null with the operation's error.
    ORVCQIFDocumentRef parsedQIFDocument(orv::Error* error) const;

    const QByteArray& data() const { return m_data; }
    void setData(const QByteArray& data) { m_data = data; }
    // Filled by the run; empty when parsing failed.
    QList<ORVCAccountingImportAccountSpecRef> accountSpecs() const;
    void setAccountSpecs(const QList<ORVCAccountingImportAccountSpecRef>& specs);
    const QString& defaultAccountName() const { return m_defaultAccountName; }
    void setDefaultAccountName(const QString& name) { m_defaultAccountName = name; }
    const QString& currencyCode() const { return m_currencyCode; }
    void setCurrencyCode(const QString& code) { m_currencyCode = code; }
    // Kept for the caller; the parse does not advance it.
    std::shared_ptr<ORVFProgressItem> progressItem() const { return m_progressItem; }
    void setProgressItem(const std::shared_ptr<ORVFProgressItem>& item) { m_progressItem = item; }
    qint64 dateFormatInferenceType() const { return m_dateFormatInferenceType; }
    void setDateFormatInferenceType(qint64 type) { m_dateFormatInferenceType = type; }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    QByteArray m_data;
    mutable std::mutex m_specsMutex;
    QList<ORVCAccountingImportAccountSpecRef> m_accountSpecs;
    QString m_defaultAccountName;
    QString m_currencyCode;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    qint64 m_dateFormatInferenceType = 0;
};
