/*
 * Builds the securities page's read operations and gives the page its filter setting, price
 * formatter and main-queue context. An operation gets a private context when it is made, does its
 * work on that context's queue and leaves what it read in a result object shared with whoever
 * asked for it. That result is complete only when the operation has finished, so it has to be read
 * after that. The remaining functions go through ORVDocumentAccess or ask the document's engine
 * directly.
 */
#include "Investments/Presenters/ORVSecuritySettingsPresenter.h"

#include "Investments/Presenters/ORVSecurityPriceHistoryReader.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/Operation.h"
#include "platform/store/ManagedObjectContext.h"

namespace ORVSecuritySettingsPresenter {

namespace {

// Price fields show four fraction digits, whatever the currency's own.
constexpr int priceFieldFractionDigits = 4;

// Asks for a new context on each call, so that operations do not share one; null without an
// environment.
std::shared_ptr<ORVCAccountingContext> readOnlyPrivateContext(ORVCalculationEnvironment* environment)
{
    return environment ? environment->makeNewAccountingContext(orv::ConcurrencyType::PrivateQueue, false) : nullptr;
}

// A read of the page's operations: its work runs unless it was cancelled before it started.
class ORVSecuritySettingsReadOperation : public orv::Operation {
public:
    ORVSecuritySettingsReadOperation(const QString& name, std::function<void()> work) : m_work(std::move(work)) { setName(name); }

protected:
    void main() override
    {
        // Cancelling is looked at only here: work once begun runs to its end. An operation
        // cancelled earlier leaves its result untouched.
        if (!isCancelled() && m_work)
            m_work();
    }

private:
    // Its captures keep the context and the result alive for as long as the operation holds them.
    std::function<void()> m_work;
};

} // namespace

OperationPtr makeListOperation(ORVCalculationEnvironment* environment, const QString& searchString, bool hidesUnheldSecurities,
                               const std::shared_ptr<ListResult>& result)
{
    // Made now, not when the operation runs. Without a context or a place for the result there is
    // no operation, and callers have to expect null.
    const auto context = readOnlyPrivateContext(environment);
    if (!context || !result)
        return nullptr;
    // Only the rows are built here; the page publishes them on the main thread.
    return std::make_shared<ORVSecuritySettingsReadOperation>(
        QStringLiteral("ORVSecuritySettingsViewController.refreshDataForView"), [context, searchString, hidesUnheldSecurities, result] {
            // Waiting keeps the operation from finishing before the rows are there, and lets the
            // inner block capture by reference.
            context->performBlockAndWait([&] { result->rows = ORVSecurityListRows::make(*context, searchString, hidesUnheldSecurities); });
        });
}

OperationPtr makeHistoryOperation(ORVCalculationEnvironment* environment, const QString& securityID,
                                  const std::shared_ptr<HistoryResult>& result)
{
    const auto context = readOnlyPrivateContext(environment);
    if (!context || !result)
        return nullptr;
    return std::make_shared<ORVSecuritySettingsReadOperation>(
        QStringLiteral("ORVSecurityPriceHistoryViewController.refreshDataForView"), [context, securityID, result] {
            context->performBlockAndWait([&] {
                orv::Error error;
                // A security without a history also returns true, with no points, so `failed`
                // marks real fetch errors only. On failure the points stay as they were.
                if (ORVSecurityPriceHistoryReader::readDataPoints(*context, securityID, result->points, &error))
                    return;
                result->failed = true;
                result->error = error;
                qCWarning(orvApplicationLog).noquote()
                    << QStringLiteral("Error fetching stored historical prices: %1").arg(error.debugDescription());
            });
        });
}

bool hidesUnheldSecurities(const ORVDocumentAccess& access)
{
    // The stored flag says the opposite, that all securities are shown, hence the negation. The
    // answer stays false if the block is not run.
    bool hides = false;
    access.read([&](ORVCAccountingContext& context) { hides = !ORVAccountingContextUIState::showsAllSecurities(context); });
    return hides;
}

orv::Error setHidesUnheldSecurities(const ORVDocumentAccess& access, bool hides)
{
    return ORVDocumentAccess::worded(access.write([hides](ORVCAccountingContext& context, orv::Error*) {
        // Turned round once more: hiding set to true stores the flag as false. Both functions have
        // to keep the same sense.
        ORVAccountingContextUIState::setShowsAllSecurities(context, !hides);
        return true;
    }));
}

std::shared_ptr<ORVFNumberFormatter> priceFormatter(const ORVDocumentAccess& access, const QString& securityID)
{
    std::shared_ptr<ORVFNumberFormatter> formatter;
    // A missing link anywhere between the security, its currency and the currency's formatter
    // leaves the result null, which callers have to handle.
    access.read([&](ORVCAccountingContext& context) {
        const auto security = securityID.isEmpty() ? nullptr : securityForId(context, securityID);
        const auto currency = security ? security->currency() : nullptr;
        const auto info = currency ? currency->currencyInfo() : nullptr;
        const auto shared = info ? info->securityFormatter() : nullptr;
        if (!shared)
            return;
        // A copy, because the currency info's formatter is shared: setting the digits on that one
        // would change the numbers wherever else it is used.
        formatter = std::make_shared<ORVFNumberFormatter>(*shared);
        // Sets only the upper limit, so a value such as 12.34567 shows at most four decimals.
        formatter->setMaximumFractionDigits(priceFieldFractionDigits);
    });
    return formatter;
}

// Null when the document or its engine is absent. Objects of this context belong to the main
// thread, unlike those of the operations' private contexts.
std::shared_ptr<ORVCAccountingContext> mainQueueContext(ORVDocument* document)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    return engine ? engine->mainQueueContext() : nullptr;
}

// Null gives an empty ID, which the functions here take as no security: an empty history and no
// price formatter.
QString uniqueIDOfSecurity(const std::shared_ptr<ORVCAccountingSecurity>& security)
{
    return security ? security->uniqueID() : QString();
}

} // namespace ORVSecuritySettingsPresenter
