/*
 * Answers what a transaction report page needs to know about its configuration and builds what it
 * opens next. The configuration is taken from the report definition and passed to the other
 * functions, which derive the subtitle, the currency, the calculation for the chosen period and
 * tags, and a narrower report for one section. The functions keep no state, and a missing
 * configuration or context leads to an empty, null or default result instead of an error. Where
 * accounts are counted or a register is made, the work runs as a block on the accounting context.
 */
#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "SpendingReports/Presenters/ORVCategoryTransactionReportOperation.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

QString categoryTransactionText(const char* text)
{
    // Texts are looked up under the view controller's translation context; one without a
    // translation comes back as the source text.
    return QCoreApplication::translate("ORVCategoryTransactionReportViewController", text);
}

// Destinations counted as categories and as primary accounts.
std::pair<qint64, qint64> categoryTransactionDestinationCounts(const ORVCAccountingReportAccountConfiguration& destinations,
                                                               const std::shared_ptr<ORVCAccountingContext>& context)
{
    qint64 categories = 0;
    qint64 accounts = 0;
    if (!context)
        return {categories, accounts};
    // The call waits for the block, so the counters captured by reference are final when the pair
    // is returned.
    context->performBlockAndWait([&] {
        // Resolved against an empty source list: the report's chosen sources have no influence on
        // these counts.
        for (const auto& account : destinations.workingDestinationAccountsForSourceAccounts({}, 0, *context)) {
            if (!account)
                continue;
            if (account->accountKind() == ORVCAccountKindBalanceSheet)
                ++accounts;
            else
                ++categories;
        }
    });
    return {categories, accounts};
}

} // namespace

namespace ORVCategoryTransactionReportPageReads {

Configuration configurationOfDefinition(const ORVCAccountingReportDefinitionRef& definition)
{
    // Null for a missing definition and equally for a report whose configuration is of another
    // kind.
    return std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition ? definition->configuration() : nullptr);
}

QString reportName(const ORVCAccountingReportDefinitionRef& definition)
{
    return definition ? definition->reportName() : QString();
}

std::shared_ptr<ORVFNumberFormatter> amountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->formatter() : nullptr;
}

QString reportCurrencyID(const Configuration& configuration, const std::shared_ptr<ORVCAccountingContext>& context)
{
    return ORVReportCurrencyConversion::reportCurrencyID(configuration ? configuration->currencyID() : QString(), context);
}

std::shared_ptr<orv::Operation> makeOperation(const Configuration& configuration, const std::shared_ptr<ORVCAccountingContext>& context,
                                              std::weak_ptr<ORVCategoryTransactionReportOperationConsumer> consumer,
                                              const std::optional<QSet<QString>>& tagIDs)
{
    if (!configuration)
        return nullptr;
    const auto periods = configuration->datePeriodIndexConfiguration();
    auto operation = std::make_shared<ORVCategoryTransactionReportOperation>(configuration, periods ? periods->periodIndex() : 0,
                                                                             reportCurrencyID(configuration, context), std::move(consumer));
    const auto tags = configuration->tagConfiguration();
    // Tags passed in replace the configuration's, even when the set is empty, which lifts the
    // limit. Only without a passed value do the configuration's tags apply, and without those
    // there is no limit. Set here, before the caller can queue the operation.
    operation->setLimitLineItemsToTagIDs(tagIDs.value_or(tags ? tags->includedTagIDs().value_or(QSet<QString>()) : QSet<QString>()));
    return operation;
}

QString subtitle(const Configuration& configuration, const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (!configuration)
        return {};
    const auto tags = configuration->tagConfiguration();
    // An absent tag configuration, an unset tag set and an empty one all count as 0 and leave the
    // tag part out.
    const qsizetype tagCount = tags && tags->includedTagIDs() ? tags->includedTagIDs()->size() : 0;
    QString tagText;
    if (tagCount == 1)
        tagText = categoryTransactionText("1 tag");
    else if (tagCount > 1)
        tagText = categoryTransactionText("%1 tags").arg(tagCount);

    // Stays as it is only while the destinations carry no included ids, excluded ids or predicate.
    // Any of these switches to counts, and without a context the counts are zero, giving "0
    // categories".
    QString text = categoryTransactionText("all categories");
    const auto destinations = configuration->destinationAccounts();
    if (destinations
        && (destinations->includedAccountIDs() || destinations->exculdedAccountIDs() || destinations->accountPredicateConfiguration())) {
        const auto [categories, accounts] = categoryTransactionDestinationCounts(*destinations, context);
        const QString categoryWord = categories == 1 ? categoryTransactionText("category") : categoryTransactionText("categories");
        // The count formats themselves are not localized.
        text = QStringLiteral("%1 %2").arg(categories).arg(categoryWord);
        // The category count is shown even at zero, the account count only above it.
        if (accounts > 0) {
            const QString accountWord = accounts == 1 ? categoryTransactionText("account") : categoryTransactionText("accounts");
            text += QStringLiteral(", %1 %2").arg(accounts).arg(accountWord);
        }
    }
    // With 3 categories, 1 account and 2 tags the untranslated text reads "3 categories, 1
    // account, 2 tags".
    return tagText.isEmpty() ? text : QStringLiteral("%1, %2").arg(text, tagText);
}

std::shared_ptr<ORVCAccountingReportAccountConfiguration>
destinationsOfSection(const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& shown,
                      const ORVCategoryTransactionReportDestinationAccountSummary& section)
{
    // Changes go to a copy, so the configuration on show keeps its own destinations.
    auto destinations = shown ? shown->copy() : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    const bool uncategorized = section.isUncategorized();
    // An uncategorised section has no account to name and gets an empty set, not an unset one:
    // unset ids are what the subtitle presents as all categories.
    destinations->setIncludedAccountIDs(uncategorized ? QSet<QString>() : QSet<QString>{section.accountID});
    // Exclusions and predicate belong to the wider report; left in place, they would go on shaping
    // the choice next to the section's single account.
    destinations->setExculdedAccountIDs(std::nullopt);
    destinations->setAccountPredicateConfiguration(nullptr);
    // At most one flag is set: an uncategorised expense section turns on expense and turns off
    // income, and a section with an account turns off both.
    destinations->setIncludeUncategorizedExpense(uncategorized && section.expense);
    destinations->setIncludeUncategorizedIncome(uncategorized && !section.expense);
    return destinations;
}

ORVCAccountingReportDefinitionRef reportForSection(const Configuration& shown,
                                                   const ORVCategoryTransactionReportDestinationAccountSummary& section)
{
    if (!shown)
        return nullptr;
    auto narrower = orvcCopyReportConfiguration(shown);
    // Replaces the destinations and leaves the rest of the copied configuration as it was, so the
    // section's report keeps the other settings of the one shown.
    narrower->setDestinationAccounts(destinationsOfSection(narrower->destinationAccounts(), section));
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(narrower);
}

ORVDisplayableItem registerItemForRow(const std::shared_ptr<ORVCAccountingContext>& context,
                                      const ORVCategoryTransactionReportLineItemSummary& row)
{
    ORVDisplayableItem item;
    // Without a context or an account there is no register to open, and the caller gets a
    // default-constructed item.
    if (!context || row.primaryAccountID.isEmpty())
        return item;
    // A row without a main line item still opens its account's register, with nothing selected.
    const QStringList selected = row.mainlineItemID.isEmpty() ? QStringList() : QStringList{row.mainlineItemID};
    context->performBlockAndWait([&] {
        item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(
            row.primaryAccountID, ORVPrimaryAccountPresenterFactory::RegisterMode, selected, std::nullopt, false, context);
    });
    return item;
}

} // namespace ORVCategoryTransactionReportPageReads
