#pragma once
// What the search hands to the main thread and who hears it: per searched account the
// managed-object ids of the line items found in one quarter, and the delegate interface. Also how
// a page makes a search without reaching the model: the operation made from the typed inputs,
// its delegate set, ready for the page's calculation queue. Main thread.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QObject;
class ORVSearchOperation;

namespace orv {
class Operation;
} // namespace orv

// One account's hits in one quarter.
struct ORVSearchOperationAccountResult {
    QString accountName;
    QString accountID;
    // The line items found, newest transaction first.
    QList<orv::ManagedObjectID> resultIDs;

    // The same section for the layout: the same account.
    bool isEquivalentForLayoutTo(const ORVSearchOperationAccountResult& other) const { return accountID == other.accountID; }
};

class ORVSearchOperationDelegate {
public:
    virtual ~ORVSearchOperationDelegate();
    // One result per searched account (also those without hits), of the quarter from `startDate`
    // (included) to `endDate` (excluded).
    virtual void searchOperationDidFindResults(ORVSearchOperation* operation, const QList<ORVSearchOperationAccountResult>& results,
                                               const orv::Date& startDate, const orv::Date& endDate) = 0;
};

// What the user typed: the text and the amount range (none: no bound).
struct ORVSearchRequest {
    QString text;
    std::optional<orv::Decimal> minimumAmount;
    std::optional<orv::Decimal> maximumAmount;
};

namespace ORVSearchOperations {
struct Made {
    std::shared_ptr<orv::Operation> operation;
    // The same operation, as deliveries name it.
    ORVSearchOperation* search = nullptr;
};
// A search of every active account for the request; `delegateObject` is the delegate's lifetime
// (a delegate gone hears nothing).
Made make(const ORVSearchRequest& request, QObject* delegateObject, ORVSearchOperationDelegate* delegate);
// The operation's delegate cleared: nothing more reaches it.
void clearDelegate(ORVSearchOperation* search);
} // namespace ORVSearchOperations
