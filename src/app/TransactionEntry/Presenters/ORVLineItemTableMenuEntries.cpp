/*
 * Turns the selected line items into lists of menu entries for categories, tags, transaction types
 * and securities. Each entry builder reaches the accounting context through a line item or its
 * account, collects the candidates there, and stores an action name with the candidate's unique
 * id, so that an entry holds no model object. Where nothing fits, it returns one disabled entry
 * instead of an empty list, so a submenu has something to show. No state is kept between calls.
 */
#include "TransactionEntry/Presenters/ORVLineItemTableMenuEntries.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

#include <QCoreApplication>

#include <map>

namespace {

QString menuEntriesTr(const char* text)
{
    return QCoreApplication::translate("ORVLineItemTableMenuEntries", text);
}

} // namespace

ORVLineItemTableMenuEntry ORVLineItemTableMenuEntry::disabledItem(const QString& title)
{
    ORVLineItemTableMenuEntry entry;
    entry.title = title;
    entry.enabled = false;
    return entry;
}

ORVLineItemTableMenuEntry ORVLineItemTableMenuEntry::headingItem(const QString& title)
{
    // A heading is built on a disabled entry, so it cannot be chosen; the extra flag lets the menu
    // tell it from a plain disabled message.
    ORVLineItemTableMenuEntry entry = disabledItem(title);
    entry.heading = true;
    return entry;
}

ORVLineItemTableMenuEntries ORVLineItemTableMenuEntriesBuilder::noTransactionsSelected()
{
    return {ORVLineItemTableMenuEntry::disabledItem(menuEntriesTr("No Transactions Selected"))};
}

ORVLineItemTableMenuEntries ORVLineItemTableMenuEntriesBuilder::categoryEntries(const LineItems& lineItems)
{
    // The first line item serves only to find the context. The candidates are the context's active
    // destination accounts, whatever the other line items hold.
    const auto context = lineItems.isEmpty() || !lineItems.first() ? nullptr : accountingContext(*lineItems.first());
    if (!context)
        return noTransactionsSelected();
    ORVLineItemTableMenuEntries income;
    ORVLineItemTableMenuEntries expense;
    ORVLineItemTableMenuEntries accounts;
    for (const auto& account : context->orderedActiveDestinationAccounts()) {
        ORVLineItemTableMenuEntry entry;
        entry.title = account->fullName();
        entry.action = ORVTransactionEntryActions::updateWithCategory;
        entry.representedID = account->uniqueId();
        entry.indent = 1;
        // A balance sheet account is offered as the other side of a transfer, so it goes under
        // Accounts and shows its class where a category shows whether it is taxable.
        if (ORVCAccountingAccountBase::accountKindForClass(account->accountClass()) == ORVCAccountKindBalanceSheet) {
            entry.annotation = QStringLiteral(" %1").arg(account->accountClassDisplayableName().value_or(QString()));
            accounts << entry;
        } else {
            // Among the categories the liability flag separates expense from income. Entries are
            // appended in the order the context returned, so each group keeps that order.
            entry.annotation = account->taxable() ? menuEntriesTr(" Taxable") : menuEntriesTr(" Non-Taxable");
            (account->liability() ? expense : income) << entry;
        }
    }
    ORVLineItemTableMenuEntries entries;
    // The array fixes the order of the groups in the menu. It points at the lists above, so it is
    // built after they are filled and used before they go out of scope.
    const std::pair<QString, const ORVLineItemTableMenuEntries*> groups[] = {{menuEntriesTr("Income Categories"), &income},
                                                                             {menuEntriesTr("Expense Categories"), &expense},
                                                                             {menuEntriesTr("Accounts"), &accounts}};
    for (const auto& [heading, members] : groups) {
        // An empty group is skipped together with its heading, so no heading stands without
        // entries below it.
        if (members->isEmpty())
            continue;
        entries << ORVLineItemTableMenuEntry::headingItem(heading) << *members;
    }
    if (entries.isEmpty())
        entries << ORVLineItemTableMenuEntry::disabledItem(menuEntriesTr("No Valid Categories"));
    return entries;
}

ORVLineItemTableMenuEntriesBuilder::LineItems
ORVLineItemTableMenuEntriesBuilder::taggableLineItems(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    // A null line item or one without a transaction gives an empty list, so callers need not check
    // first.
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!transaction)
        return {};
    const auto type = transaction->transactionType();
    // A type that requires a security stays in this branch even when no income line is found: the
    // answer is then empty and does not fall back to the siblings. A transaction without a type
    // takes the sibling path.
    if (type && type->securityRequired()) {
        const auto income = type->securityIncomeTransactionType() ? transaction->securityIncomeCategoryLineItem() : nullptr;
        return income && income != lineItem ? LineItems{income} : LineItems{};
    }
    return lineItem->orderedSiblingLineItems();
}

ORVLineItemTableMenuEntries ORVLineItemTableMenuEntriesBuilder::tagEntries(const LineItems& lineItems)
{
    // One taggable line item is enough to offer the tags. Rows that cannot take one do not hide
    // the submenu for the others.
    bool taggable = false;
    for (const auto& lineItem : lineItems)
        taggable = taggable || !taggableLineItems(lineItem).isEmpty();
    if (!taggable)
        return {ORVLineItemTableMenuEntry::disabledItem(menuEntriesTr("No Valid Transactions"))};
    const auto context = accountingContext(*lineItems.first());
    // A missing context is treated like a document without tags, so both lead to the same disabled
    // entry.
    const auto tags = context ? orderedTags(*context) : QList<std::shared_ptr<ORVCAccountingTag>>();
    if (tags.isEmpty())
        return {ORVLineItemTableMenuEntry::disabledItem(menuEntriesTr("No Tags"))};
    ORVLineItemTableMenuEntries entries;
    for (const auto& tag : tags) {
        ORVLineItemTableMenuEntry entry;
        entry.title = QStringLiteral("#%1").arg(tag->name());
        entry.action = ORVTransactionEntryActions::updateWithTag;
        entry.representedID = tag->uniqueID();
        entries << entry;
    }
    return entries;
}

// Offers types only when a single primary account is shared, because the account's class decides
// which base types are valid, and those in turn select the stored types.
ORVLineItemTableMenuEntries ORVLineItemTableMenuEntriesBuilder::transactionTypeEntries(const LineItems& lineItems)
{
    // The one real account every line item belongs to.
    const auto first = lineItems.isEmpty() || !lineItems.first() ? nullptr : lineItems.first()->account();
    // The cast gives null when the first line item has no account or one that is not a primary
    // account, and then no types are looked up.
    auto common = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(first);
    // A single null or differing line item clears the shared account: rows in accounts A, A and B
    // end at the disabled entry, even though A alone would have types to offer.
    for (const auto& lineItem : lineItems)
        if (!lineItem || lineItem->account() != first)
            common.reset();
    const auto context = common ? accountingContext(*common) : nullptr;
    ORVLineItemTableMenuEntries cash;
    ORVLineItemTableMenuEntries security;
    if (context) {
        const QList<quint64> baseTypes = ORVCAccountingAccountBase::validTransactionBaseTypesForAccountClass(common->accountClass());
        // The lookup takes signed values while the account class reports unsigned ones, hence the
        // copy.
        QList<qint64> wanted;
        for (const quint64 baseType : baseTypes)
            wanted << qint64(baseType);
        for (const auto& type : transactionTypesForBaseTypes(*context, wanted)) {
            ORVLineItemTableMenuEntry entry;
            entry.title = type->name();
            entry.action = ORVTransactionEntryActions::updateWithTransactionType;
            entry.representedID = type->uniqueID();
            (type->cashTransactionType() ? cash : security) << entry;
        }
    }
    ORVLineItemTableMenuEntries entries;
    // Headings help only when they separate two kinds. With one kind present the entries stay flat
    // and unindented, and the other list adds nothing.
    if (!cash.isEmpty() && !security.isEmpty()) {
        // The indentation is set here and not when the entries are made, because only now is it
        // known whether headings will stand above them.
        for (auto* group : {&cash, &security})
            for (auto& entry : *group)
                entry.indent = 1;
        entries << ORVLineItemTableMenuEntry::headingItem(menuEntriesTr("Cash Types")) << cash
                << ORVLineItemTableMenuEntry::headingItem(menuEntriesTr("Security Types")) << security;
    } else {
        entries << cash << security;
    }
    if (entries.isEmpty())
        entries << ORVLineItemTableMenuEntry::disabledItem(menuEntriesTr("No Valid Transaction Types"));
    return entries;
}

ORVLineItemTableMenuEntries ORVLineItemTableMenuEntriesBuilder::securityEntries(const LineItems& lineItems)
{
    // An index is quoted, never held.
    constexpr qint64 indexSecurityType = 7;
    const auto context = lineItems.isEmpty() || !lineItems.first() ? nullptr : accountingContext(*lineItems.first());
    std::map<qint64, std::map<std::pair<QString, QString>, ORVLineItemTableMenuEntry>> groups; // type -> (title, id) -> entry
    // Read once before the loop, since the same list is filtered again for each line item.
    const QList<ORVCAccountingSecurityRef> securities = context ? orderedAllSecurities(*context) : QList<ORVCAccountingSecurityRef>();
    // The result is a union: with one transaction in dollars and one in euros, the securities of
    // both currencies are offered. A line item without a type, a required security or a currency
    // contributes nothing.
    for (const auto& lineItem : lineItems) {
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        const auto type = transaction ? transaction->transactionType() : nullptr;
        const auto currency = transaction ? transaction->currency() : nullptr;
        if (!type || !type->securityRequired() || !currency)
            continue;
        for (const auto& security : securities) {
            const auto held = security->currency();
            // Currencies are compared by unique id, not by object. A security without a currency
            // can match no transaction and is left out.
            if (!held || held->uniqueID() != currency->uniqueID() || security->securityType() == indexSecurityType)
                continue;
            ORVLineItemTableMenuEntry entry;
            // The symbol is appended only when there is one, which avoids a trailing space in the
            // title.
            entry.title = security->symbol().isEmpty() ? security->displayNameLong()
                                                       : QStringLiteral("%1 %2").arg(security->displayNameLong(), security->symbol());
            entry.annotation =
                QStringLiteral(" %1").arg(ORVCAccountingSecurity::displayNameForSecurityRiskType(security->securityRiskType()));
            entry.action = ORVTransactionEntryActions::updateWithSecurity;
            entry.representedID = security->uniqueID();
            entry.indent = 1;
            // Several line items in one currency produce the same entry again, and the map keeps
            // one. The case-folded title sorts "apple" beside "Apple", and the id keeps two
            // securities with equal titles apart.
            groups[security->securityType()].insert_or_assign({entry.title.toCaseFolded(), entry.representedID}, entry);
        }
    }
    ORVLineItemTableMenuEntries entries;
    // std::map iterates in key order, so groups come by security type and entries by title, then
    // id, without a separate sort.
    for (const auto& [type, members] : groups) {
        entries << ORVLineItemTableMenuEntry::headingItem(ORVCAccountingSecurity::displayNameForSecurityType(type, true));
        for (const auto& [key, entry] : members)
            entries << entry;
    }
    if (entries.isEmpty())
        entries << ORVLineItemTableMenuEntry::disabledItem(menuEntriesTr("No Valid Securities"));
    return entries;
}

QString ORVLineItemTableMenuEntriesBuilder::clearedToggleTitle(const LineItems& lineItems, bool statementDataSource)
{
    // The title names what the command will do, so it offers the reverse only when there is
    // nothing left to mark. States 2 and 1 give "Mark Reconciled" with a statement data source, as
    // 1 is not 2, but "Mark Uncleared" without one, as neither is 0.
    bool every = true;
    for (const auto& lineItem : lineItems) {
        // A null line item counts as state 0, which makes the title offer marking.
        const qint64 state = lineItem ? lineItem->reconciledState() : 0;
        every = every && (statementDataSource ? state == 2 : state != 0);
    }
    if (statementDataSource)
        return every ? menuEntriesTr("Mark Unreconciled") : menuEntriesTr("Mark Reconciled");
    return every ? menuEntriesTr("Mark Uncleared") : menuEntriesTr("Mark Cleared");
}
