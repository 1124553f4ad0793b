/*
 * Offers the pages' model reads as free functions that keep no state between calls. The reads run
 * inside performBlockAndWait and fill a local captured by reference, which is sound because the
 * call returns only after the block has run; the caller then holds plain values and shared
 * pointers. A null context or currency gives a default result instead of an error. The last
 * functions create, pass on and cancel a value history run, so callers need only its forward
 * declaration.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountAssetPageReads.h"

#include "AccountViews/Presenters/ORVPrimaryAccountAssetOperation.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocument.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

namespace ORVPrimaryAccountAssetPageReads {

// Works by exclusion: a further class under the other-asset subtype lands on this page unless it
// is named here.
bool belongsOnAssetPage(quint64 subType, quint64 accountClass)
{
    return subType == ORVCAccountSubTypeOtherAsset && accountClass != ORVCAccountClassAsset && accountClass != ORVCAccountClassRealEstate;
}

// Asks for the class alone; the subtype plays no part.
bool belongsOnRealEstatePage(quint64 accountClass)
{
    return accountClass == ORVCAccountClassRealEstate;
}

// The state starts as Missing, so a null context, an empty id, an unknown account and a deleted
// one all end in the same answer without extra code.
Account readAccount(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                    const std::function<bool(quint64 subType, quint64 accountClass)>& belongs,
                    const std::function<void(ORVCAccountingContext& context)>& readMore)
{
    Account read;
    if (!context)
        return read;
    context->performBlockAndWait([&] {
        const auto account = accountID.isEmpty() ? nullptr : context->primaryAccountForId(accountID);
        if (!account || account->isDeleted())
            return;
        // An empty `belongs` accepts any kind. For a wrong kind the other fields keep their
        // defaults (empty texts, fiscal day 1) and `readMore` is not called, so check the state
        // before using them.
        if (belongs && !belongs(account->accountSubType(), account->accountClass())) {
            read.state = AccountState::WrongKind;
            return;
        }
        read.state = AccountState::Shown;
        // Runs inside the block and before the fields below are filled, so it can't rely on them.
        if (readMore)
            readMore(*context);
        read.name = account->fullName();
        read.note = account->note();
        const auto currency = account->currency();
        read.currency = currency ? currency->currencyInfo() : nullptr;
        read.fiscalDay = qint64(ORVAccountingContextUIState::fiscalBoundary(*context).day());
        read.calendar = context->contextCalendar();
        // Taken from the currency stored just above, so it has to follow that assignment.
        read.formatter = read.currency ? read.currency->formatter() : nullptr;
    });
    return read;
}

// Doesn't ask whether the account is deleted: an account the context still returns gives its name
// here, while readAccount calls it missing.
QString accountName(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID)
{
    QString name;
    if (context)
        context->performBlockAndWait([&] {
            if (const auto account = context->primaryAccountForId(accountID))
                name = account->fullName();
        });
    return name;
}

ORVDisplayableItem rememberedItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& fallback, const QString& accountID,
                                  const std::optional<QStringList>& selection)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    auto context = engine ? engine->mainQueueContext() : nullptr;
    // Covers a missing document, a document without an engine and an engine without a main-queue
    // context alike.
    if (!context)
        context = fallback;
    ORVDisplayableItem item;
    if (context)
        context->performBlockAndWait([&] {
            item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(
                accountID, ORVPrimaryAccountPresenterFactory::RememberedMode, selection, std::nullopt, false, context);
        });
    return item;
}

orv::Decimal sum(const orv::Decimal& value, const orv::Decimal& other, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // Held in a local so that the raw pointer passed to the addition stays valid during the call.
    const auto rounding = currency ? currency->behavior() : nullptr;
    return value.adding(other, rounding.get());
}

orv::Decimal difference(const orv::Decimal& value, const orv::Decimal& other, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    const auto rounding = currency ? currency->behavior() : nullptr;
    return value.subtracting(other, rounding.get());
}

std::shared_ptr<ORVFNumberFormatter> formatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->formatter() : nullptr;
}

// The clock is set before the run is handed out, because the run reads it later on the calculation
// thread. An empty clock means the system time.
std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>
makeAssetValueHistory(const QString& accountID, std::weak_ptr<ORVPrimaryAccountAssetOperationConsumer> consumer,
                      std::function<orv::Date()> clock)
{
    const auto run = std::make_shared<ORVPrimaryAccountAssetOperation>(accountID, std::move(consumer));
    run->setClock(std::move(clock));
    return run;
}

// The conversion to the base class needs the full class definition, which is included here and
// only declared in the header.
std::shared_ptr<orv::Operation> asOperation(const std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>& run)
{
    return run;
}

// Doesn't wait for the run to end: one already under way may still report to its consumer after
// this returns.
void cancel(const std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>& run)
{
    if (run)
        run->cancel();
}

} // namespace ORVPrimaryAccountAssetPageReads
