#pragma once
// The rows of the Payments page: value snapshots of the bill payments the bank has for the
// document's active payment services, read through the document's access and rebuilt at each
// refresh. A canceled payment stays listed for seven days after its status date; payments of an
// inactive service are hidden. The rows are sorted by a list of sort descriptors, the first one
// primary, which the page's column commands toggle.
//
// Main thread only.
#include "Shell/Public/ORVDocumentAccess.h"

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ORVCAccountingContext;

struct ORVPaymentSummaryRow {
    QString paymentId;
    QString serviceName;
    QString payeeName;
    QString payeeAddress1; // empty: none
    QString payeeAddress2; // empty: none
    QString accountName;
    std::optional<orv::Date> dueDate;
    QString dueDateText;
    std::optional<orv::Decimal> amount;
    QString amountText;
    qint64 status = 0;
    QString statusText;
    QString checkNumber;
    QString memo;

    // Only a payment still being processed can be cancelled at the bank.
    bool canCancel() const { return status == 1; }
    // A row keeps its identity across refreshes: the bank's payment id.
    friend bool operator==(const ORVPaymentSummaryRow& a, const ORVPaymentSummaryRow& b) { return a.paymentId == b.paymentId; }
};

enum class ORVPaymentSortKey {
    Payee,
    Account,
    DueDate,
    Amount,
    Status
};

struct ORVPaymentSortDescriptor {
    ORVPaymentSortKey key = ORVPaymentSortKey::Status;
    bool ascending = true;

    ORVPaymentSortDescriptor reversed() const { return {key, !ascending}; }
    friend bool operator==(const ORVPaymentSortDescriptor&, const ORVPaymentSortDescriptor&) = default;
};

// The payee's second address line, "City, State PostalCode": empty unless all three are set.
QString orvPaymentPayeeAddressLine2(const QString& city, const QString& state, const QString& postalCode);

class ORVPaymentSummaryRows {
public:
    using Clock = std::function<orv::Date()>;

    explicit ORVPaymentSummaryRows(ORVDocumentAccess access, Clock now = &orv::Date::now);

    // Reads the rows again and sorts them; false (no rows, no payments supported) when the
    // document cannot be read.
    bool refresh();

    const QList<ORVPaymentSummaryRow>& rows() const { return m_rows; }
    // Whether any payment service of the document is active.
    bool supportsPayments() const { return m_supportsPayments; }
    const ORVPaymentSummaryRow* rowForPaymentId(const QString& paymentId) const;

    // Starts as the status, ascending.
    const QList<ORVPaymentSortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }
    // The column's command: the primary key again reverses the whole order; a new key goes to the
    // front in the current direction, a key already in the list moves there with its own one.
    void toggleSort(ORVPaymentSortKey key);

    static QList<ORVPaymentSortDescriptor> toggledSortDescriptors(const QList<ORVPaymentSortDescriptor>& current,
                                                                  const ORVPaymentSortDescriptor& added);
    // Stable; a missing value sorts before any value, text compares without regard to case.
    static void sortRows(QList<ORVPaymentSummaryRow>& rows, const QList<ORVPaymentSortDescriptor>& descriptors);
    // The listed payments of the context (on its queue), unsorted: read from the store's columns
    // while the context and its parents have no unsaved changes, else from the payment objects.
    static QList<ORVPaymentSummaryRow> readRows(ORVCAccountingContext& context, orv::Date now, bool* supportsPayments);

private:
    ORVDocumentAccess m_access;
    Clock m_now;
    QList<ORVPaymentSummaryRow> m_rows;
    bool m_supportsPayments = false;
    QList<ORVPaymentSortDescriptor> m_sortDescriptors{ORVPaymentSortDescriptor{}};
};
