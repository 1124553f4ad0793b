#pragma once
// The working data of the bill-payment assistants (a new payment, paying register line items,
// cancelling a scheduled payment), held in the session's data under fixed keys: the one home of
// those key names. It owns nothing, so make one wherever a session is at hand; the getters of an
// absent entry answer nothing, the setters given nothing remove the entry.
//
// The online-banking credentials the user confirms live here only, one per payment service, and
// end with the session: they are never written to the key store.
//
// Main thread only.
#include "Shell/Public/ORVAssistantSessionData.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingLineItem;
class ORVCAccountingOFXPayment;
class ORVCAccountingOFXPaymentService;
class ORVCAccountingTransactionTemplate;
class ORVCOFXPayeeAddress;
class ORVCOFXUserCredentials;

namespace ORVPaymentSessionKey {
inline const QString paymentSessionRecords = QStringLiteral("paymentSessionRecords");
inline const QString paymentSessionResults = QStringLiteral("paymentSessionResults");
inline const QString paymentSessionPayeeAddresses = QStringLiteral("paymentSessionPayeeAddresses");
inline const QString pendingPaymentIds = QStringLiteral("pendingPaymentIds");
inline const QString pendingPaymentIdsForLineItems = QStringLiteral("pendingPaymentIdsForLineItems");
inline const QString selectedPaymentLineItems = QStringLiteral("selectedPaymentLineItems");
inline const QString selectedInvalidPaymentLineItems = QStringLiteral("selectedInvalidPaymentLineItems");
inline const QString selectedPaymentSessionRecord = QStringLiteral("selectedPaymentSessionRecord");
inline const QString selectedPaymentAccountID = QStringLiteral("selectedPaymentAccountID");
inline const QString canceledPayment = QStringLiteral("canceledPayment");
inline const QString paymentServiceCredentials = QStringLiteral("paymentServiceCredentials");
} // namespace ORVPaymentSessionKey

// The fields of the payment details screen the user has typed into (autofill leaves them alone).
enum ORVPaymentEditedField : quint64 {
    ORVPaymentEditedPayee = 0x01,
    ORVPaymentEditedAccountNumber = 0x02,
    ORVPaymentEditedDueDate = 0x04,
    ORVPaymentEditedCategory = 0x08,
    ORVPaymentEditedAmount = 0x10,
    ORVPaymentEditedMemo = 0x20,
};

// One payment being prepared: a transaction of the paying account (its line item there) with the
// due date, the account number at the payee and the payee, listed at the bank or by address.
// A copy shares the line item, template and address objects.
class ORVPaymentSessionRecord : public orv::KeyValueCoding {
public:
    ORVPaymentSessionRecord() = default;
    QString className() const override { return QStringLiteral("ORVPaymentSessionRecord"); }
    std::shared_ptr<ORVPaymentSessionRecord> copy() const { return std::make_shared<ORVPaymentSessionRecord>(*this); }

    bool editable = false;
    bool editedSplit = false;
    quint64 editedFields = 0;
    std::shared_ptr<ORVCAccountingTransactionTemplate> paymentTransactionTemplate;
    std::shared_ptr<ORVCAccountingLineItem> paymentLineItem;
    std::optional<orv::Date> paymentDueDate;
    QString paymentAccountNumber;
    QString payeeListId;
    std::shared_ptr<ORVCOFXPayeeAddress> payeeAddress;

    // The amount paid: the negated account amount of the line item; none without a line item.
    std::optional<orv::Decimal> paymentAmount() const;
    // Sets the line item's account amount to the negated amount; false (with the model's reason)
    // without a line item or when the model refuses it.
    bool setPaymentAmount(const orv::Decimal& amount, orv::Error* error = nullptr);

    // ---- Display values (read on the main thread, in the line item's context) ----
    // The amount in the paying account's currency; the formatted zero when the line item has no
    // amount; empty without a line item.
    QString paymentAmountString() const;
    QString paymentServiceName() const;
    QString transactionDateString() const;
    QString paymentDateString() const;
    // The listed payee's account ids, sorted; none without a payee-list id.
    std::optional<QStringList> payeeAccountNumbers() const;
    QString payeeName() const;
    QString payeeAddress1String() const;
    // "City, State PostalCode" when all three are set, else empty.
    QString payeeAddress2String() const;

    QVariant valueForKey(const QString& key) const override;
};
using ORVPaymentSessionRecordRef = std::shared_ptr<ORVPaymentSessionRecord>;

// The outcome of submitting or cancelling one payment: the bank's id when it scheduled (or
// cancelled) it, else why not (the user-cancelled error, 3072, when the user cancelled).
class ORVPaymentResult : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVPaymentResult"); }

    QString paymentId;
    orv::Error paymentError;
    ORVPaymentSessionRecordRef paymentRecord;

    bool hasError() const { return !paymentError.isNull(); }
    QVariant valueForKey(const QString& key) const override;
};
using ORVPaymentResultRef = std::shared_ptr<ORVPaymentResult>;

Q_DECLARE_METATYPE(ORVPaymentSessionRecordRef)
Q_DECLARE_METATYPE(QList<ORVPaymentSessionRecordRef>)
Q_DECLARE_METATYPE(QList<ORVPaymentResultRef>)
Q_DECLARE_METATYPE(std::shared_ptr<ORVCOFXPayeeAddress>)
using ORVPaymentPayeeAddressTable = QHash<QString, std::shared_ptr<ORVCOFXPayeeAddress>>;
using ORVPaymentCredentialsTable = QHash<QString, std::shared_ptr<ORVCOFXUserCredentials>>;
Q_DECLARE_METATYPE(ORVPaymentPayeeAddressTable)
Q_DECLARE_METATYPE(ORVPaymentCredentialsTable)

class ORVPaymentSessionData {
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using PayeeAddressRef = std::shared_ptr<ORVCOFXPayeeAddress>;
    using CredentialsRef = std::shared_ptr<ORVCOFXUserCredentials>;

    explicit ORVPaymentSessionData(ORVMAssistantSession& session) : m_session(session) {}

    // ---- Records ----
    QList<ORVPaymentSessionRecordRef> paymentSessionRecords() const;
    // Appends a record the list does not hold yet; nothing for none.
    void addPaymentSessionRecord(const ORVPaymentSessionRecordRef& record);
    // Clears the selection first when it is that record.
    void removePaymentSessionRecord(const ORVPaymentSessionRecordRef& record);
    void removeAllPaymentSessionRecords();
    ORVPaymentSessionRecordRef selectedPaymentSessionRecord() const;
    void setSelectedPaymentSessionRecord(const ORVPaymentSessionRecordRef& record);

    // ---- Results ----
    QList<ORVPaymentResultRef> paymentSessionResults() const;
    void addPaymentSessionResult(const ORVPaymentResultRef& result);
    void removePaymentSessionResult(const ORVPaymentResultRef& result);
    void removeAllPaymentSessionResults();

    // ---- Payee addresses, by recipient (exact text) ----
    QHash<QString, PayeeAddressRef> paymentSessionPayeeAddresses() const;
    // Makes the dictionary on the first add; an address without recipient is not stored.
    void addPaymentSessionPayeeAddress(const PayeeAddressRef& address);
    void removePaymentSessionPayeeAddress(const PayeeAddressRef& address);
    void removeAllPaymentSessionPayeeAddresses();
    PayeeAddressRef payeeAddressForRecipient(const QString& recipient) const;

    // ---- The ids the bank gave the payments of this session ----
    QSet<QString> pendingPaymentIds() const;
    // Line-item unique id -> payment id.
    QHash<QString, QString> pendingPaymentIdsForLineItems() const;
    // Nothing for an empty payment id; an empty line-item id adds the payment id to the set only.
    void addPendingPaymentId(const QString& paymentId, const QString& lineItemId = {});
    void removePendingPaymentIdForLineItem(const QString& lineItemId);
    void removePendingPaymentId(const QString& paymentId);
    void removeAllPendingPaymentIds();

    // ---- What the makers and the tests hand in ----
    QList<LineItemRef> selectedPaymentLineItems() const;
    void setSelectedPaymentLineItems(const QList<LineItemRef>& lineItems);
    QList<LineItemRef> selectedInvalidPaymentLineItems() const;
    void setSelectedInvalidPaymentLineItems(const QList<LineItemRef>& lineItems);
    QString selectedPaymentAccountID() const;
    void setSelectedPaymentAccountID(const QString& accountID);
    std::shared_ptr<ORVCAccountingOFXPayment> canceledPayment() const;
    void setCanceledPayment(const std::shared_ptr<ORVCAccountingOFXPayment>& payment);

    // ---- Credentials, by payment service id ----
    CredentialsRef credentialsForPaymentService(const ORVCAccountingOFXPaymentService* service) const;
    CredentialsRef credentialsForPaymentServiceId(const QString& paymentServiceId) const;
    // Nothing for no service; none removes the service's credentials.
    void setCredentialsForPaymentService(const CredentialsRef& credentials, const ORVCAccountingOFXPaymentService* service);
    void setCredentialsForPaymentServiceId(const CredentialsRef& credentials, const QString& paymentServiceId);
    void removeAllCredentials();

private:
    QVariant value(const QString& key) const { return m_session.data().value(key); }
    void setValue(const QString& key, const QVariant& value);

    ORVMAssistantSession& m_session;
};
