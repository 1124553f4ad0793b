#pragma once
// Books the purchase lots of the covered fix-ups into an investment account: each lot becomes a
// Buy (a Sell To Open for a short lot), cleared, on the lot's date, with its security line item
// (the security, cash distribution, the lot's figures as the line item validates them) and its
// price recorded as that day's close (source 0, so that a better price of the day stays); then the
// share adjustments the lots replace are deleted and the account's cash balance is kept by a cash
// adjustment: the account's first one raised by the total cost (and moved to the day before the
// earliest lot when that is earlier), else a new Deposit "Balance adjust" on that day.
//
// The pass works in a main-queue child of the given context and commits into it only when every
// lot, the cash adjustment and every deletion went through; a refusal drops the child, so the
// given context is exactly as before and the same lots can be written again once corrected.
// Running balances are held while the pass writes. Main thread only.
#include "Shell/Public/ORVSecurityFixup.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingTransaction;

class ORVCostBasisFixupWriter {
public:
    using Clock = std::function<orv::Date()>;
    using TransactionDeleter = std::function<bool(ORVCAccountingContext& context,
                                                  const std::shared_ptr<ORVCAccountingTransaction>& transaction, orv::Error* error)>;

    // The clock gives the earliest date a pass starts from (now by default).
    explicit ORVCostBasisFixupWriter(Clock clock = {});

    // How a replaced share adjustment is deleted (the model's deletion by default).
    void setTransactionDeleter(TransactionDeleter deleter) { m_deleter = std::move(deleter); }

    // Writes the covered fix-ups, in order, into the account of `accountID`; false with the
    // first refusal (a lot the line item refuses names its security and date, domain
    // "ORVFixupLot", code 2), nothing written then.
    bool writeFixups(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID, const ORVSecurityFixupList& fixups,
                     orv::Error* error) const;

    // The error of a lot whose shares, price and cost do not fit together.
    static orv::Error refusedLotError(const ORVSecurityFixup& fixup, const ORVSecurityFixupLot& lot);

private:
    struct Pass;
    bool writeInChild(ORVCAccountingContext& child, const QString& accountID, const ORVSecurityFixupList& fixups, orv::Error* error) const;
    static bool writeLot(ORVCAccountingContext& child, ORVCAccountingPrimaryAccount& account, const ORVSecurityFixup& fixup,
                         const ORVSecurityFixupLot& lot, Pass& pass);
    static bool keepCashBalance(ORVCAccountingContext& child, ORVCAccountingPrimaryAccount& account, const Pass& pass, orv::Error* error);
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

    Clock m_clock;
    TransactionDeleter m_deleter;
};
