#pragma once
// The search tests' document: the report tests' book (accounts "Checking", "savings", "Euro
// Account" and "Pound Account", the last hidden here, and two categories) with transactions from
// 20 January to 15 May 2026 whose titles hold "Rent" and whose amounts are around 100, a transfer
// from Checking to savings, and a delegate that records what a search delivers.
#include "Search/Presenters/ORVSearchOperation.h"
#include "app/Reports/ReportTestBook.h"

#include <QObject>

#include <functional>

namespace searchtest {

// The book with its transactions saved; the line items are the booked account's side.
struct SearchBook {
    reporttest::Book book;
    ORVCAccountingLineItemRef januaryRent; // Checking, 20 January, -95
    ORVCAccountingLineItemRef februaryRent; // Checking, 15 February, -100
    ORVCAccountingLineItemRef coffee; // Checking, 3 March, -20 (no "rent")
    ORVCAccountingLineItemRef refund; // savings, 10 March, +105
    ORVCAccountingLineItemRef transfer; // Checking to savings, 2 April, -100
    ORVCAccountingLineItemRef hidden; // Pound Account (hidden), 1 May, -100
    ORVCAccountingLineItemRef euroRent; // Euro Account, 15 May, -99

    SearchBook();
};

// One delivery as the delegate heard it.
struct Delivery {
    ORVSearchOperation* operation = nullptr;
    QList<ORVSearchOperationAccountResult> results;
    orv::Date startDate;
    orv::Date endDate;
    // The ids delivered for the account (none when the account was not delivered).
    QList<orv::ManagedObjectID> idsFor(const QString& accountID) const;
};

class SearchRecordingDelegate : public QObject, public ORVSearchOperationDelegate {
public:
    QList<Delivery> deliveries;
    // Run after each recorded delivery.
    std::function<void(const Delivery&)> heard;
    void searchOperationDidFindResults(ORVSearchOperation* operation, const QList<ORVSearchOperationAccountResult>& results,
                                       const orv::Date& startDate, const orv::Date& endDate) override;
};

// Names a group of calculations on the test window.
class TestOwner : public ORVCalculationOwner {
public:
    QString calculationOperationGroupID() const override { return QStringLiteral("search-tests"); }
};

} // namespace searchtest
