/*
 * Wraps each report-page edit in one cycle: make a writing context, run the edit inside the
 * context's block, then commit under a translated action name if the edit says it changed
 * something. Saving a report and storing an extra principal both hand a lambda to the same helper
 * and bring their results out through captured locals. A caller can also take the context and
 * commit it itself, in that order. A null error therefore covers two outcomes, committed and
 * nothing to do, and the out parameters tell them apart.
 */
#include "Reports/Presenters/ORVReportPageWrites.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

ORVReportPageWrites::ORVReportPageWrites(ORVDocument* document, ORVCalculationEnvironment* environment) : m_access(document, environment) {}

bool ORVReportPageWrites::canWrite() const
{
    return m_access.canWrite();
}

std::shared_ptr<ORVCAccountingContext> ORVReportPageWrites::makeWritingContext(orv::Error* error) const
{
    return m_access.makeWritingContext(error);
}

orv::Error ORVReportPageWrites::commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const
{
    return m_access.commit(context, actionName);
}

orv::Error ORVReportPageWrites::writeIfChanged(const std::function<bool(ORVCAccountingContext& context)>& work,
                                               const QString& actionName) const
{
    orv::Error error;
    // Without a context the work never runs, and the reason filled in here is what the caller
    // gets.
    const auto context = makeWritingContext(&error);
    if (!context)
        return error;
    bool changed = false;
    // The call waits for the block to end, so `changed` and the locals captured by reference in
    // `work` are settled before the commit is decided.
    context->performBlockAndWait([&] { changed = work(*context); });
    // Work that changes nothing is not committed, so it adds no undo step.
    return changed ? commit(context, actionName) : orv::Error();
}

orv::Error ORVReportPageWrites::saveReportDefinition(const ORVCAccountingReportDefinitionRef& definition,
                                                     ORVCAccountingReportDefinitionRef* saved) const
{
    ORVCAccountingReportDefinitionRef made;
    const orv::Error error = writeIfChanged(
        [&](ORVCAccountingContext& context) {
            const auto reports = reportContextExtension(context);
            orv::Error insertError;
            // A null definition or a missing extension ends as a null report too, so the work
            // answers false and nothing is committed.
            const auto report =
                reports && definition ? reports->insertOrUpdateReportWithDefinition(definition, true, &insertError) : nullptr;
            // The copy is taken inside the block, while the context's objects may be used; only
            // the copy leaves it.
            if (report)
                made = report->copyReportDefinition();
            return bool(report);
        },
        QCoreApplication::translate("text", "Save Report"));
    // A failed commit discards the copy, so the caller never holds a definition that was not
    // stored.
    if (saved)
        *saved = error.isNull() ? made : nullptr;
    return error;
}

orv::Error ORVReportPageWrites::storeExtraPrincipal(const QString& accountID, const std::optional<orv::Decimal>& typed,
                                                    const QString& reportCurrencyID, bool* stored) const
{
    bool changed = false;
    const orv::Error error = writeIfChanged(
        [&](ORVCAccountingContext& context) {
            const auto loans = loanContextExtension(context);
            const auto info = loans ? loans->findLoanAccountInfo(accountID, QString(), false) : nullptr;
            const auto account = context.primaryAccountForId(accountID);
            if (!info || !account)
                return false; // a card or a plain liability has no loan information
            // The typed amount is in the report currency; the loan keeps its own.
            std::optional<orv::Decimal> amount = typed;
            const auto loanCurrency = account->currency();
            // An amount being cleared, an empty report currency or equal currencies skip the
            // conversion, and the value goes in as typed.
            if (amount && loanCurrency && !reportCurrencyID.isEmpty() && loanCurrency->uniqueId() != reportCurrencyID) {
                const auto rates = orvcExchangeRateContextExtension(context);
                // The rate runs from the loan's currency to the report's, so the way back is a
                // division: at a rate of 1.25, a typed 100 becomes 100 / 1.25 = 80 in the loan's
                // currency.
                const auto rate = rates ? rates->exchangeRateForSourceCurrency(loanCurrency->uniqueId(), reportCurrencyID) : nullptr;
                const auto value = rate ? rate->exchangeRate() : std::nullopt;
                if (!value || value->isZero())
                    return false; // never applied at a rate of 1
                amount = amount->dividing(*value, loanCurrency->behavior().get());
            }
            changed = info->setExtraPrincipalAmount(amount);
            return changed;
        },
        QCoreApplication::translate("text", "Change Extra Principal"));
    // The error alone is not enough here, since it is also null when the lambda gave up early.
    if (stored)
        *stored = changed && error.isNull();
    return error;
}
