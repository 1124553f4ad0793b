/*
 * Reads the watch list's saved settings into a snapshot, builds the day's portfolio calculation
 * from it, and writes the user's changes back. A snapshot comes first, because the calculation
 * takes its report currency from there. The grouping option and the expanded containers travel as
 * store attributes under the same two keys in both directions, while a typed price goes into the
 * security's own price history. Writes pass through the page's write access and return its error.
 * The two item builders store nothing: they turn IDs into something the window can display.
 */
#include "Dashboards/Presenters/ORVWatchListSummaryRefresh.h"

#include "Dashboards/Presenters/ORVPortfolioSummaryOperation.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageWriteAccess.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Shared write path of both settings. The block itself reports no failure, so an error returned
// here comes from `access.write`. `attributes` is captured by reference and must outlive the
// block.
orv::Error watchListStoreAttributes(const ORVPageWriteAccess& access, const QVariantMap& attributes)
{
    return access.write([&](ORVCAccountingContext& context, orv::Error*) {
        context.addStoreAttributes(attributes);
        return true;
    });
}

} // namespace

// Without a reading context the snapshot comes back with its other fields at their defaults, so
// callers must test `context` before relying on them.
ORVWatchListSummarySnapshot ORVWatchListSummaryRefresh::read(ORVCalculationEnvironment* environment)
{
    ORVWatchListSummarySnapshot snapshot;
    snapshot.context = ORVPageWriteAccess(nullptr, environment).makeReadingContext();
    if (!snapshot.context)
        return snapshot;
    auto& context = *snapshot.context;
    // The context is used only inside its own block. Waiting for the block lets it fill the local
    // snapshot by reference and guarantees that the fields are set before the return.
    context.performBlockAndWait([&] {
        snapshot.calendar = context.contextCalendar();
        const QVariantMap attributes = context.fetchStoreAttributes();
        // A key that was never stored gives an invalid variant and keeps the snapshot's default; a
        // stored empty list is valid and replaces it.
        if (const QVariant ids = attributes.value(expandedContainerIDsKey); ids.isValid())
            snapshot.expandedContainerIDs = ids.toStringList();
        if (const QVariant option = attributes.value(groupingOptionKey); option.isValid())
            snapshot.groupingOption = option.toLongLong();
        // The currency ID and the formatter can part ways: a currency without info still sets the
        // ID but leaves the formatter as it was.
        if (const auto currency = ORVAccountingContextUIState::displayCurrency(context)) {
            snapshot.displayCurrencyID = currency->uniqueId();
            if (const auto info = currency->currencyInfo())
                snapshot.amountFormatter = info->formatter();
        }
    });
    return snapshot;
}

// The operation holds `run` weakly, so the caller must keep it alive until the calculation ends or
// the figures reach nobody.
std::shared_ptr<orv::Operation> ORVWatchListSummaryRefresh::makeOperation(const ORVWatchListSummarySnapshot& snapshot,
                                                                          const orv::Date& dayStart,
                                                                          const std::shared_ptr<ORVWatchListSummaryRun>& run)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    // Both selections stay as constructed, with none of the ID filters that `securityDetailsItem`
    // sets.
    configuration->setSourceAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>());
    configuration->setSecurityConfiguration(std::make_shared<ORVCAccountingReportSecurityConfiguration>());
    // This call decides the report currency; the operation does not keep the currency ID passed to
    // its constructor.
    configuration->setCurrencyID(snapshot.displayCurrencyID);
    return std::make_shared<ORVPortfolioSummaryOperation>(configuration, dayStart, snapshot.displayCurrencyID, run);
}

orv::Error ORVWatchListSummaryRefresh::storeGroupingOption(const ORVPageWriteAccess& access, qint64 option)
{
    // Stored as a 64-bit integer to match the `toLongLong` in `read`.
    return watchListStoreAttributes(access, {{groupingOptionKey, QVariant::fromValue(option)}});
}

orv::Error ORVWatchListSummaryRefresh::storeExpandedContainerIDs(const ORVPageWriteAccess& access, const QStringList& ids)
{
    return watchListStoreAttributes(access, {{expandedContainerIDsKey, ids}});
}

orv::Error ORVWatchListSummaryRefresh::storeTypedPrice(const ORVPageWriteAccess& access, const QString& securityID,
                                                       const orv::Decimal& displayPrice, const orv::Date& day, const orv::Date& now)
{
    const auto work = [&](ORVCAccountingContext& context, orv::Error* error) {
        const auto security = securityForId(context, securityID);
        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        // The history is looked up only when both the security and the extension exist, so one
        // null test covers all three failures.
        const auto history = security && securities ? securities->findSecurityPriceItemForId(securityID, true) : nullptr;
        if (!history) {
            if (error)
                *error = orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError);
            return false;
        }
        const orv::Calendar calendar = context.contextCalendar();
        // Looked up before the typed price is set, so the test below judges the history as it
        // stood. A history with no price, or one without a date, marks the security dirty.
        const auto latest = history->securityPriceForDate(now, false);
        if (!latest || !latest->date() || orvfDateOnSameDayAsDate(calendar, latest->date(), day) == 0)
            security->markSecurityDirtyBecauseOfPriceChange();
        // The user types the display form, which the security converts into the form its history
        // keeps. Only the close receives a figure; the other price arguments are passed as
        // cleared.
        const ORVCAccountingPriceValue close(security->securityPriceForDisplayPrice(displayPrice));
        history->setSecurityPrice(ORVCAccountingSecurityPriceSourceUser, ORVCAccountingPriceCleared, close, ORVCAccountingPriceCleared,
                                  ORVCAccountingPriceCleared, ORVCAccountingPriceCleared, ORVCAccountingPriceCleared,
                                  ORVCAccountingPriceCleared, day);
        return true;
    };
    return access.write(work);
}

ORVDisplayableItem ORVWatchListSummaryRefresh::securityDetailsItem(const QString& securityID, const QString& accountID,
                                                                   const QString& currencyID)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    auto accounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // An empty account ID means no account filter. Putting it in the set would instead ask for an
    // account whose ID is the empty string.
    if (!accountID.isEmpty())
        accounts->setIncludedAccountIDs(QSet<QString>{accountID});
    configuration->setSourceAccounts(accounts);
    // The details cover the security's whole history, unlike the watch list's single day.
    configuration->setReportAcrossEntireDateRange(true);
    auto securities = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    securities->setIncludedSecurityIDs(QSet<QString>{securityID});
    configuration->setSecurityConfiguration(securities);
    configuration->setCurrencyID(currencyID);
    return ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
        ORVCAccountingReportPortfolioConfiguration::securityDetailsReportForConfiguration(configuration));
}

ORVDisplayableItem ORVWatchListSummaryRefresh::accountItem(ORVDocument* document, ORVCalculationEnvironment* environment,
                                                           const QString& accountID)
{
    ORVDisplayableItem item;
    // The block hands its result out through the captured `item`, so both routes below can share
    // it. `shared_from_this` requires a context already owned by a shared pointer.
    const auto make = [&](ORVCAccountingContext& context) {
        item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(accountID, 1, std::nullopt, std::nullopt, false,
                                                                                         context.shared_from_this());
    };
    const ORVDocumentAccess access(document);
    // A readable document takes precedence over the environment. The outcome of `read` is dropped,
    // so if the block does not run, the caller gets a default item.
    if (access.canRead()) {
        (void)access.read(make);
        return item;
    }
    // A page outside a document's window reads in its environment's context.
    if (const auto context = ORVPageWriteAccess(nullptr, environment).makeReadingContext())
        context->performBlockAndWait([&] { make(*context); });
    // Still a default item when no reading context could be made.
    return item;
}
