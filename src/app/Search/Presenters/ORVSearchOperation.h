#pragma once
// The document-wide search: a calculation that cuts the time from the newest to the oldest
// transaction of the searched accounts into calendar quarters, searches the whole span once and
// hands out its matches quarter by quarter, newest first. For each quarter it hands its delegate,
// on the main thread, one result per searched account: the managed-object ids of the line items that stand for the matching
// transactions, newest first. Only ids, strings and dates cross to the main thread.
//
// The operation never reads its delegate on its own thread: each delivery, on the main thread,
// reads the delegate (held as a QPointer, so a delegate that went away hears nothing) and the
// cancelled state just before it calls. The operation ends only when its queued deliveries have
// run, unless it is cancelled meanwhile; a cancelled operation stops at the next quarter boundary.
#include "Search/Presenters/ORVSearchOperationDelegate.h"

#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearchTerms.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;
class ORVCAccountingTransaction;

class ORVSearchOperation : public ORVCAccountingCalculationOperation {
public:
    explicit ORVSearchOperation(std::shared_ptr<ORVCAccountingTransactionSearchSpecification> specification);
    ~ORVSearchOperation() override;

    const std::shared_ptr<ORVCAccountingTransactionSearchSpecification>& searchSpecification() const { return m_specification; }

    // Main thread only. `delegateObject` is the delegate's lifetime: once it is gone the delegate
    // hears nothing. Nulls clear it.
    void setDelegate(QObject* delegateObject, ORVSearchOperationDelegate* delegate)
    {
        m_delegateObject = delegateObject;
        m_delegate = delegate;
    }
    ORVSearchOperationDelegate* delegate() const { return m_delegateObject ? m_delegate : nullptr; }

    // The quarter boundaries from `newest` plus one second down to the first quarter start not
    // after `oldest`, descending; each neighbouring pair is one search interval.
    static QList<orv::Date> intervalBoundaries(const orv::Calendar& calendar, const orv::Date& oldest, const orv::Date& newest);
    // The line item that stands for the transaction: of the candidates (line items of the accounts,
    // or every line item for no accounts) the first with a security line item, else the only one,
    // else the first by transaction amount, ascending for a type that moves money out of the
    // account and descending otherwise. None without candidates. On the context's queue.
    static std::shared_ptr<ORVCAccountingLineItem> lineItemToDisplayForTransaction(const ORVCAccountingTransaction& transaction,
                                                                                   const QSet<const ORVCAccountingAccountBase*>& accounts);

    // Whether the amount lies in the range by magnitude: between the two bounds' magnitudes, up to
    // the larger one for a range that crosses zero, at least the minimum's or at most the maximum's.
    static bool amountIsInSearchRange(const orv::Decimal& amount, const std::optional<orv::Decimal>& minimum,
                                      const std::optional<orv::Decimal>& maximum);

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    struct Delivery;
    // Whether the line that stands for a transaction meets the search's amount range (none
    // given: yes). On the context's queue.
    bool transactionAmountMatches(const ORVCAccountingLineItem& shown) const;
    // Queues the interval's results for the delegate on the main thread.
    void deliver(QList<ORVSearchOperationAccountResult> results, const orv::Date& startDate, const orv::Date& endDate,
                 const std::shared_ptr<Delivery>& delivery);

    std::shared_ptr<ORVCAccountingTransactionSearchSpecification> m_specification;
    // Written and read on the main thread only.
    QPointer<QObject> m_delegateObject;
    ORVSearchOperationDelegate* m_delegate = nullptr;
};
