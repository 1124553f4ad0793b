/*
 * Tracks progress and cancellation for a run that deletes several items, and builds the texts
 * shown before and during it. For each item the run calls beginItem, works against the returned
 * progress and then calls finishItem; the current item and the finished count sit in shared state
 * under one mutex, so that a cancellation may come from another thread. The texts do not depend on
 * that state: confirmationTexts picks a wording by kind and count, reads a name from the
 * accounting context where the wording has a placeholder, and adds the consequences, while
 * progressTitle names the running work.
 */
#include "Shell/Document/ORVDocumentDeletionRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"

#include <QCoreApplication>

#include <algorithm>

// The overall progress counts items, not the units inside one: its total is itemCount, and it
// advances in finishItem. Capturing this object in the handler instead of the state would leave a
// dangling pointer once the run has ended.
ORVDeletionProgress::ORVDeletionProgress(qint64 itemCount) : m_overall(ORVMProgress::create(itemCount)), m_state(std::make_shared<State>())
{
    // The overall progress may outlive the run (its sheet holds it): the handler holds the state.
    m_overall->setCancellationHandler([state = m_state] {
        std::shared_ptr<ORVMProgress> item;
        {
            // The lock is held just long enough to copy the pointer. Cancelling happens after its
            // release, so code that reacts to the cancellation can call beginItem or finishItem
            // without deadlocking on this non-recursive mutex.
            std::lock_guard guard(state->mutex);
            item = state->item;
        }
        // Null before the first item and between two items; beginItem then passes the cancellation
        // on to the next one.
        if (item)
            item->cancel();
    });
}

std::shared_ptr<ORVMProgress> ORVDeletionProgress::beginItem(qint64 total)
{
    auto item = ORVMProgress::create(total);
    {
        // The item is published before the overall flag is tested below. In the reverse order, a
        // cancellation falling between the two steps would find no item here and be missed by the
        // test as well. With this order an item may be cancelled twice, by the handler and by the
        // test.
        std::lock_guard guard(m_state->mutex);
        m_state->item = item;
    }
    // A cancellation that came before the item was made counts for it too.
    if (m_overall->isCancelled())
        item->cancel();
    return item;
}

// Call once per beginItem. It counts calls and does not look at the outcome, so a cancelled item
// also counts: with 3 items, the second call sets the overall progress to 2 of 3.
void ORVDeletionProgress::finishItem()
{
    qint64 finished = 0;
    {
        std::lock_guard guard(m_state->mutex);
        m_state->item.reset();
        finished = ++m_state->finished;
    }
    // Set outside the lock, from the number taken inside it, so that whatever reacts to the
    // progress change does not run while the mutex is held.
    m_overall->setCompletedUnitCount(finished);
}

namespace ORVDocumentDeletionTexts {

// The English text is the key in the "Localizable" context and also the result when no translation
// exists, so it must match the translation entry exactly.
QString localized(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

// The two variants are separate keys, each with its own translation; the full stop is not
// appended, since other languages may punctuate differently.
QString cannotBeUndone(bool fullStop)
{
    return fullStop ? localized("This operation cannot be undone.") : localized("This operation cannot be undone");
}

namespace {

// The name of the single item, read on the context's queue; empty when it does not resolve.
QString ORVDeletionTextsSingleName(ORVCAccountingContext& context, const ORVDeletionRequest& request)
{
    // value(0) yields an empty string for an empty list where indexing would be out of range; the
    // lookups then work with an empty ID.
    const QString id = request.ids.value(0);
    switch (request.member) {
    case ORVDeletionMember::Accounts:
        if (const auto account = context.primaryAccountForId(id))
            return account->name();
        break;
    case ORVDeletionMember::Categories:
        if (const auto category = context.categoryForId(id))
            return category->name();
        break;
    case ORVDeletionMember::Budgets:
        // The extension is tested before the budget, since either can be null; both cases end in
        // the empty name at the bottom.
        if (const auto budgets = budgetContextExtension(context))
            if (const auto budget = budgets->budgetWithId(id))
                return budget->name();
        break;
    case ORVDeletionMember::Reports:
        if (const auto reports = reportContextExtension(context))
            if (const auto report = reports->reportWithID(id))
                return report->name();
        break;
    case ORVDeletionMember::Statements:
        // A statement is described by its date range, which is why its question reads "the
        // statement from %1" without quotes.
        if (const auto statement = statementForID(context, id))
            return statement->dateRangeString();
        break;
    case ORVDeletionMember::Currencies:
        // Falls back to the code, so that a currency without a name is still identified in the
        // question.
        if (const auto currency = context.currencyForId(id))
            return currency->name().isEmpty() ? currency->code() : currency->name();
        break;
    // For both price kinds the IDs are those of securities, so the name shown is the security's
    // and not that of a price.
    case ORVDeletionMember::Securities:
    case ORVDeletionMember::SecurityPrices:
    case ORVDeletionMember::SecurityPricesOnDates:
        if (const auto security = securityForId(context, id))
            return security->displayNameLong();
        break;
    case ORVDeletionMember::Tags:
        if (const auto tag = tagForID(context, id))
            return tag->name();
        break;
    case ORVDeletionMember::TransactionTemplates:
        if (const auto templates = templateContextExtension(context))
            if (const auto transactionTemplate = templates->transactionTemplateForId(id))
                return transactionTemplate->title();
        break;
    }
    return {};
}

// Holds plain English literals, which are not yet translated. A null "several" means that the kind
// has one wording whatever the count; confirmationTexts tests for it before choosing.
struct ORVDeletionMemberTexts {
    const char* one; // with "%1" for the name
    const char* several; // without placeholder, except for prices on dates
};

ORVDeletionMemberTexts ORVDeletionTextsOfMember(ORVDeletionMember member)
{
    switch (member) {
    case ORVDeletionMember::Accounts:
        return {"Are you sure you want to permanently delete the account \"%1\"?",
                "Are you sure you want to permanently delete these accounts?"};
    case ORVDeletionMember::Categories:
        return {"Are you sure you want to permanently delete the category \"%1\"?",
                "Are you sure you want to permanently delete these categories?"};
    case ORVDeletionMember::Budgets:
        return {"Are you sure you want to permanently delete the budget \"%1\"?",
                "Are you sure you want to permanently delete these budgets?"};
    case ORVDeletionMember::Reports:
        return {"Are you sure you want to permanently delete the report \"%1\"?",
                "Are you sure you want to permanently delete these reports?"};
    case ORVDeletionMember::Statements:
        return {"Are you sure you want to permanently delete the statement from %1?",
                "Are you sure you want to permanently delete these statements?"};
    case ORVDeletionMember::Currencies:
        return {"Are you sure you want to permanently delete the currency \"%1\"?",
                "Are you sure you want to permanently delete these currencies?"};
    case ORVDeletionMember::Securities:
        return {"Are you sure you want to permanently delete the security \"%1\"?",
                "Are you sure you want to permanently delete these securities?"};
    case ORVDeletionMember::Tags:
        return {"Are you sure you want to permanently delete the tag \"%1\"?", "Are you sure you want to permanently delete these tags?"};
    case ORVDeletionMember::TransactionTemplates:
        return {"Are you sure you want to permanently delete the transaction template \"%1\"?",
                "Are you sure you want to permanently delete these transaction templates?"};
    case ORVDeletionMember::SecurityPrices:
        // All prices of the security go at once, so there is no plural form.
        return {"Are you sure you want to permanently delete all prices for the security \"%1\"?", nullptr};
    case ORVDeletionMember::SecurityPricesOnDates:
        return {"Are you sure you want to permanently delete the selected price for the security \"%1\"?",
                "Are you sure you want to permanently delete the selected prices for the security \"%1\"?"};
    }
    // Reached only by a value outside the enumerators. The texts are empty but not null, so the
    // caller can still use them.
    return {"", ""};
}

} // namespace

// Call on the context's queue, because names and budget usage are read from the context directly.
ORVDeletionTexts confirmationTexts(ORVCAccountingContext& context, const ORVDeletionRequest& request)
{
    const ORVDeletionMemberTexts texts = ORVDeletionTextsOfMember(request.member);
    // Prices on dates are counted by date, since their ID names the security. One security with 5
    // dates gives 5 and so the plural wording, where the number of IDs would have given 1.
    const qsizetype count = request.member == ORVDeletionMember::SecurityPricesOnDates ? request.dates.size() : request.ids.size();
    ORVDeletionTexts result;
    const bool priceMember =
        request.member == ORVDeletionMember::SecurityPrices || request.member == ORVDeletionMember::SecurityPricesOnDates;
    // The branch takes the wordings that need a name. One tag gives "the tag "%1"", while 3 tags
    // go to the plural below without a lookup; 5 price dates use the plural but still come here,
    // because that text names the security.
    if (count == 1 || !texts.several || priceMember) {
        const char* english = count == 1 || !texts.several ? texts.one : texts.several;
        // Texts with a placeholder are formatted from the English text.
        result.message = QString::fromUtf8(english).arg(ORVDeletionTextsSingleName(context, request));
    } else {
        result.message = localized(texts.several);
    }
    result.informative = cannotBeUndone(true);
    // Stands between the consequence and the closing warning in both of the longer texts below.
    const QString paragraph = QStringLiteral("\r\r");
    if (request.member == ORVDeletionMember::Categories) {
        const auto budgets = budgetContextExtension(context);
        // Without the budget extension the set is empty, so the plain warning from above stays.
        const QSet<QString> used = budgets ? budgets->accountIDsUsedByBudgets() : QSet<QString>();
        // One budgeted category is enough for the whole selection: if 1 of 3 is used, the text
        // speaks of "these categories". The count chooses the wording, not the number that are in
        // budgets.
        const bool inBudget = std::any_of(request.ids.begin(), request.ids.end(), [&](const QString& id) { return used.contains(id); });
        if (inBudget)
            result.informative = (count == 1 ? localized("This category will be removed from any budgets it appears in.")
                                             : localized("These categories will be removed from any budgets they appear in."))
                + paragraph + cannotBeUndone(true);
    } else if (request.member == ORVDeletionMember::TransactionTemplates) {
        // Shown for each template deletion, without checking whether schedules or import rules
        // exist.
        result.informative = localized("All related current and historical schedules and import rules will also be deleted. "
                                       "This may affect your budget.")
            + paragraph + cannotBeUndone(true);
    }
    return result;
}

// Titles are plural even for a single item, and both price kinds share one. A value outside the
// enumerators gives a null string.
QString progressTitle(ORVDeletionMember member)
{
    switch (member) {
    case ORVDeletionMember::Accounts:
        return localized("Deleting Accounts...");
    case ORVDeletionMember::Categories:
        return localized("Deleting Categories...");
    case ORVDeletionMember::Budgets:
        return localized("Deleting Budgets...");
    case ORVDeletionMember::Reports:
        return localized("Deleting Reports...");
    case ORVDeletionMember::Statements:
        return localized("Deleting Statements...");
    case ORVDeletionMember::Currencies:
        return localized("Deleting Currencies...");
    case ORVDeletionMember::Securities:
        return localized("Deleting Securities...");
    case ORVDeletionMember::Tags:
        return localized("Deleting Tags...");
    case ORVDeletionMember::TransactionTemplates:
        return localized("Deleting Transaction Templates...");
    case ORVDeletionMember::SecurityPrices:
    case ORVDeletionMember::SecurityPricesOnDates:
        return localized("Deleting Security Prices...");
    }
    return {};
}

} // namespace ORVDocumentDeletionTexts
