#pragma once
// The payment extension's door in one accounting context: finds and inserts payment services,
// payment accounts, payees, payments and schedules. The lookups here search the whole document,
// across every payment service; a lookup by an attribute answers the last match of an unsorted
// fetch (a null argument matches the objects whose attribute is nil), and a failed fetch answers
// as if nothing had been found.
//
// Called on the accounting context's queue.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/ORVAccountingExport.h"
// The import header names the amount type without including it.
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
// (a separate block, so that sorting keeps the amount type first)
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"

#include <QHash>

class ORVCAccountingContext;

class ORV_ACCOUNTING_EXPORT ORVCAccountingPaymentContextExtension : public ORVCAccountingContextExtension,
                                                                    public ORVCAccountingImportDeletionObserver {
public:
    explicit ORVCAccountingPaymentContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension);

    // ---- A bank connection is deleted ----
    // Notes the information's register account (an information without one is not noted).
    void willDeleteImportBankServiceAccountInfoWithId(const QString& infoId) override;
    // The noted account's payments and schedules, then its payment account and its "ofxpayment"
    // sources go; the note goes in any case.
    void didDeleteImportBankServiceAccountInfoWithId(const QString& infoId) override;

    // ---- Payees ----
    QList<ORVCAccountingPayeeInfoRef> payeeInfos() const;
    QList<ORVCAccountingPayeeInfoRef> payeeInfosForName(const QString& name) const;
    // Null only for a null name; the error is never written.
    [[nodiscard]] ORVCAccountingPayeeInfoRef insertNewPayeeInfoWithName(const QString& name, orv::Error* error = nullptr);
    QList<ORVCAccountingPayeeRef> payees() const;
    // Null only for a null info; the error is never written.
    [[nodiscard]] ORVCAccountingPayeeRef insertNewPayeeWithInfo(const ORVCAccountingPayeeInfoRef& info, orv::Error* error = nullptr);

    // ---- Payment services ----
    ORVCAccountingOFXPaymentServiceRef paymentServiceForId(const QString& paymentServiceId) const;
    ORVCAccountingOFXPaymentServiceRef paymentServiceForSourceId(const QString& sourceId) const;
    QList<ORVCAccountingOFXPaymentServiceRef> OFXPaymentServices() const;
    // The service and, by the store's rules, its payment accounts, payee list, payments and
    // schedules; the pending changes are processed at once. An unknown id changes nothing.
    void removeOFXPaymentServiceWithId(const QString& paymentServiceId);
    // A new service with a newly generated id. Null only for a null name or source id; the error
    // is never written.
    [[nodiscard]] ORVCAccountingOFXPaymentServiceRef insertNewOFXPaymentServiceWithName(const QString& name, const QString& sourceId,
                                                                                        orv::Error* error = nullptr);

    // ---- Payment accounts, payee list, payments, schedules ----
    QList<ORVCAccountingOFXPaymentAccountInfoRef> OFXPaymentAccountInfos() const;
    ORVCAccountingOFXPaymentAccountInfoRef paymentAccountInfoForPrimaryAccountId(const QString& accountId) const;
    // The first payment account, in fetch order, with both numbers (plain text) equal.
    ORVCAccountingOFXPaymentAccountInfoRef paymentAccountInfoForBankAccountNumber(const QString& accountNumber,
                                                                                  const QString& routingNumber) const;
    QList<ORVCAccountingOFXPayeeRef> OFXPayees() const;
    ORVCAccountingOFXPayeeRef payeeForPayeeListId(const QString& payeeListId) const;
    QList<ORVCAccountingOFXPaymentRef> OFXPayments() const;
    ORVCAccountingOFXPaymentRef paymentForPaymentId(const QString& paymentId) const;
    QList<ORVCAccountingOFXPaymentScheduleRef> OFXPaymentSchedules() const;
    ORVCAccountingOFXPaymentScheduleRef paymentScheduleForPaymentScheduleId(const QString& paymentScheduleId) const;

    // For each bank-service account information being deleted, its id → its register account's id.
    QHash<QString, QString> accountsToDelete() const { return m_accountsToDelete; }
    void setAccountsToDelete(const QHash<QString, QString>& accounts) { m_accountsToDelete = accounts; }

private:
    // The entity class's fetch in this extension's context; empty without a context.
    template <typename Result, typename Fetch, typename... Arguments>
    Result inContext(Fetch fetch, const Arguments&... arguments) const
    {
        const auto context = managedObjectContext();
        return context ? fetch(arguments..., *context) : Result();
    }

    QHash<QString, QString> m_accountsToDelete;
};

using ORVCAccountingPaymentContextExtensionRef = std::shared_ptr<ORVCAccountingPaymentContextExtension>;

// The context's payment context extension; null when its data store has no payment extension.
ORV_ACCOUNTING_EXPORT ORVCAccountingPaymentContextExtensionRef paymentContextExtension(const ORVCAccountingContext& context);
