/*
 * Collects what one refresh of the summary needs and keeps the chosen grouping in the document.
 * makeRefresh resolves the accounts, the currency and the fiscal boundary inside the context's
 * block, then builds three operations over that same account set, currency and run and returns
 * them without starting them. The two grouping functions meet only through their shared attribute
 * key, one writing the number and the other reading it back.
 */
#include "Investments/Presenters/ORVInvestmentSummaryReportPageReads.h"

#include "Investments/Presenters/ORVAccountReportCashFlowOperation.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportRun.h"
#include "Reports/Public/ORVAccountValueReportOperation.h"
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"
#include "Reports/Public/ORVReportSharedPortfolios.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QCoreApplication>

namespace {

// Asset reporting: the balance-sheet accounts a report values.
constexpr qint64 summaryReadsAccountsType = 1;

} // namespace

namespace ORVInvestmentSummaryReportPageReads {

Refresh makeRefresh(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                    const std::shared_ptr<ORVInvestmentSummaryReportRun>& run)
{
    Refresh refresh;
    // Set before the early return below, so the boundary is never null for the caller.
    refresh.fiscalBoundary = std::make_shared<const ORVCAccountingFiscalBoundary>();
    if (definition)
        refresh.reportName = definition->reportName();
    // The cast gives null both without a definition and for a configuration of another kind. The
    // refresh then carries at most the report's name, with an empty subtitle.
    const auto configuration =
        std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition ? definition->configuration() : nullptr);
    if (!configuration || !context)
        return refresh;
    QString currencyID = configuration->currencyID();
    QStringList accountIDs;
    QStringList accountNames;
    // The block fills locals captured by reference, and the lines after it rely on its having
    // finished.
    context->performBlockAndWait([&] {
        refresh.fiscalBoundary =
            std::make_shared<const ORVCAccountingFiscalBoundary>(ORVAccountingContextUIState::fiscalBoundary(*context));
        // A currency named by the configuration wins. When there is no display currency either,
        // the id is passed on empty.
        if (currencyID.isEmpty())
            if (const auto display = ORVAccountingContextUIState::displayCurrency(*context))
                currencyID = display->uniqueId();
        // Without a source selection the loop runs over an empty list. Ids and names are appended
        // together, so both lists stay equally long.
        const auto& sources = configuration->sourceAccounts();
        for (const auto& account : sources ? sources->workingSourceAccountsForAccountingContext(*context, summaryReadsAccountsType)
                                           : ORVCAccountingReportAccountList())
            if (account && account->supportsSecurityLineItems()) {
                accountIDs.append(account->uniqueID());
                accountNames.append(account->name());
            }
    });
    // Only a single account is named; having none gives a count as well, with 0 in place of %1.
    refresh.subtitle = accountNames.size() == 1
        ? accountNames.first()
        : QCoreApplication::translate("ORVInvestmentSummaryReport", "%1 investment accounts").arg(accountNames.size());
    // The resolved ids replace the source selection, so the operations cover exactly the accounts
    // the subtitle counts.
    auto investments = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    investments->setIncludedAccountIDs(QSet<QString>(accountIDs.cbegin(), accountIDs.cend()));
    const bool acrossEverything = configuration->reportAcrossEntireDateRange();
    // A null pointer stands for every date here, as the null date range does for the cash flows
    // below. The bar rule is passed on in either case.
    const ORVCAccountingReportDatePeriodConfigurationProtocol* dates = acrossEverything ? nullptr : configuration.get();
    const auto periodIndex = configuration->datePeriodIndexConfiguration();
    auto accountValues = std::make_shared<ORVAccountValueReportOperation>(investments, configuration->securityConfiguration(), dates,
                                                                          configuration->barDateRange(), currencyID, run);
    // This operation takes the range and the period index apart, with 0 for a missing index, and
    // gets no security configuration, unlike the other two.
    refresh.cashFlows =
        std::make_shared<ORVAccountReportCashFlowOperation>(investments, acrossEverything ? nullptr : configuration->reportDateRange(),
                                                            periodIndex ? periodIndex->periodIndex() : 0, currencyID, run);
    auto securities =
        std::make_shared<ORVInvestmentSecurityDetailOperation>(investments, configuration->securityConfiguration(), dates, currencyID, run);
    // The account values and the securities read the same portfolios: this refresh loads each once.
    const auto portfolios = std::make_shared<ORVReportSharedPortfolios>();
    // Done while the pointers still have their concrete types, since the refresh holds them as
    // plain operations.
    accountValues->setSharedPortfolios(portfolios);
    securities->setSharedPortfolios(portfolios);
    refresh.accountValues = std::move(accountValues);
    refresh.securities = std::move(securities);
    return refresh;
}

orv::Error storeGroupingOption(const ORVPageWriteAccess& access, qint64 option)
{
    // Stored as a qint64, the type storedGroupingOption reads back with toLongLong.
    const QVariantMap attributes{{groupingOptionKey, QVariant::fromValue(option)}};
    return access.write([&](ORVCAccountingContext& context, orv::Error*) {
        // This step has no failure of its own to report, so an error can only come from the write
        // around it.
        context.addStoreAttributes(attributes);
        return true;
    });
}

std::optional<qint64> storedGroupingOption(ORVCAccountingContext& context)
{
    const QVariant stored = context.fetchStoreAttributes().value(groupingOptionKey);
    // An attribute missing from the map comes back as an invalid variant and gives none, so a
    // stored 0 stays distinct from no choice.
    return stored.isValid() ? std::optional(stored.toLongLong()) : std::nullopt;
}

std::shared_ptr<ORVFNumberFormatter> currencyFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->formatter() : nullptr;
}

} // namespace ORVInvestmentSummaryReportPageReads
