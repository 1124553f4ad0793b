/*
 * Drives a run from a parsed QIF document to committed accounting records, and holds the lookups
 * that turn the file's categories, classes and securities into the context's own. The run sets up
 * its per-run state, lets the transaction importer write one account, then finds the written line
 * items again by source type and record identifier to mark the opening balance and build a
 * statement, and commits after that. Category kinds are settled before categories are made,
 * because the kind is handed over at creation. Category and class lookups go through name-keyed
 * caches that are emptied when a run starts and again after its account loop.
 */
#include "Accounting/Import/ORVCAccountingQIFImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingContext_CategoryDescriptor.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Progress/ORVFProgressItem.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A category's kind when the file's category list does not give it: an expense category when
// the first transaction or split line naming it is a withdrawal, an income category when it is a
// deposit (as designed every such category became an income category).
void qifImporterInferCategoryKinds(const ORVCQIFDocument& document)
{
    // The first non-zero amount decides: with -12.50 and later +5.00 on one category, the first
    // makes it an expense and the second finds the kind already set and returns.
    const auto infer = [](const QVariant& named, const std::optional<orv::Decimal>& amount) {
        const ORVCQIFCategoryRef category = orvcQIFCategoryOf(named);
        // A zero amount says nothing about direction, so the kind stays open for a later record to
        // settle.
        if (!category || category->type() != ORVCQIFCategoryTypeNone || !amount || amount->isZero())
            return;
        category->setType(amount->sign() < 0 ? ORVCQIFCategoryTypeExpense : ORVCQIFCategoryTypeIncome);
    };
    // Walks every account of the document, not just those chosen for import, so a category can get
    // its kind from an account that is not imported. The kind is written into the document's own
    // category objects.
    for (const ORVCQIFAccountRef& account : document.accounts())
        for (const ORVCQIFTransactionRef& transaction : account->transactions()) {
            const auto bank = std::dynamic_pointer_cast<ORVCQIFBankTransaction>(transaction);
            if (!bank)
                continue;
            // A split transaction is judged line by line and its own category and total are left
            // aside, since a line's sign can differ from the total's: -100 may consist of -120 and
            // +20.
            if (const auto splits = bank->splitItems(); splits && !splits->isEmpty()) {
                for (const ORVCQIFBankTransactionSplitItemRef& split : *splits)
                    infer(split->category(), split->amount());
            } else {
                infer(bank->category(), bank->amount());
            }
        }
}

} // namespace

// The importer gets this type for the sources it writes, and the passes after it search by the
// same type. If the two differed, those passes would find no line items.
QString ORVCAccountingQIFImporter::lineItemSourceType()
{
    return kORVCAccountingLineItemSourceQIF;
}

std::shared_ptr<ORVFProgressItem> ORVCAccountingQIFImporter::progressItem() const
{
    // The shared pointer is copied under the lock, so the caller's item stays alive even if
    // another one is set right afterwards.
    std::lock_guard lock(m_progressMutex);
    return m_progressItem;
}

void ORVCAccountingQIFImporter::setProgressItem(const std::shared_ptr<ORVFProgressItem>& item)
{
    std::lock_guard lock(m_progressMutex);
    m_progressItem = item;
}

// A record marked reconciled ("CR", "CX") was on a statement of the program that wrote it, and a
// reconciled line item here is one on a statement: the line items of such records that are on
// none yet (new ones, and ones recognised again that were only cleared) go on one statement of the
// import, from the first such record's date to the last. Its beginning balance is what the
// account's earlier statements reconciled, its ending balance that plus these line items.
bool ORVCAccountingQIFImporter::reconcileRecordsOfSpec(const SpecRef& spec, ORVCAccountingContext& context, orv::Error* error)
{
    const ORVCQIFAccountRef qifAccount = qifAccountOfSpec(spec);
    const auto account = qifAccount ? context.primaryAccountForId(spec->accountID()) : nullptr;
    // Without a QIF account in the spec or an account under its ID there is nothing to reconcile,
    // which counts as success and lets the run go on.
    if (!account)
        return true;
    QList<std::shared_ptr<ORVCAccountingLineItem>> reconciled;
    std::optional<orv::Date> first;
    std::optional<orv::Date> last;
    for (const ORVCQIFTransactionRef& record : qifAccount->transactions()) {
        if (!record || record->status() != ORVCQIFTransactionStatusReconciled)
            continue;
        // Leads from the file's record to the line item written for it; a record that left no
        // source, such as one that was not imported, is passed over.
        const auto sources = lineItemSourcesForTypeSourceIdentifier(*account, lineItemSourceType(), record->uniqueIdentifier());
        if (!sources || sources->isEmpty())
            continue;
        const auto lineItem = sources->last()->lineItem();
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        // A line item already on a statement keeps it. The check against the list covers two
        // records that lead to the same line item, which would otherwise be added to the ending
        // balance twice.
        if (!transaction || lineItem->statement() || reconciled.contains(lineItem))
            continue;
        reconciled.append(lineItem);
        const std::optional<orv::Date> date = transaction->date();
        // Records need not be in date order, so both ends are tracked: 10 March, 2 March and 25
        // March give 2 to 25 March. A transaction without a date still joins the statement but
        // does not move its range.
        if (date && (!first || *date < *first))
            first = date;
        if (date && (!last || *last < *date))
            last = date;
    }
    // No statement is made when nothing new is reconciled, so importing the same file again adds
    // no empty one.
    if (reconciled.isEmpty())
        return true;
    orv::Decimal before;
    // Sums what is already on statements: with line items of 100 and -30 there, the beginning
    // balance is 70. If the newly reconciled ones are -20 and 50, the ending balance below becomes
    // 100.
    for (const auto& lineItem : orderedLineItems(*account))
        if (lineItem && lineItem->statement() && !reconciled.contains(lineItem))
            before = before + lineItem->accountAmount();
    orv::Decimal after = before;
    for (const auto& lineItem : std::as_const(reconciled))
        after = after + lineItem->accountAmount();
    const auto statement =
        ORVCAccountingStatement::insertNewStatementForAccount(account, first, last, QString(), context.managedObjectContext(), error);
    // A failure here or in the loop below leaves the changes made so far in the context; the
    // caller then stops before its commit.
    if (!statement || !statement->setBeginningBalance(before, error) || !statement->setEndingBalance(after, error))
        return false;
    for (const auto& lineItem : std::as_const(reconciled))
        if (!lineItem->setCleared(true, error) || !lineItem->setStatement(statement, error))
            return false;
    return true;
}

// Works on what the importer has already written, so it has to run after the account's import. A
// spec without a QIF account or a bound account is a success with nothing done.
bool ORVCAccountingQIFImporter::markOpeningBalanceOfSpec(const SpecRef& spec, ORVCAccountingContext& context, orv::Error* error)
{
    const ORVCQIFAccountRef qifAccount = qifAccountOfSpec(spec);
    const auto account = qifAccount ? context.primaryAccountForId(spec->accountID()) : nullptr;
    if (!account)
        return true;
    for (const ORVCQIFTransactionRef& record : qifAccount->transactions()) {
        const ORVCQIFAccountRef named = record ? orvcQIFAccountOf(record->category()) : nullptr;
        // The record must be a transfer, with an account in the place of its category, and that
        // account must be this one, either the same object or one whose name matches regardless of
        // case. A transfer to another account stays a transfer even with this payee.
        if (!named || record->payee().compare(QLatin1String("Opening Balance"), Qt::CaseInsensitive) != 0
            || (named != qifAccount && named->name().compare(qifAccount->name(), Qt::CaseInsensitive) != 0))
            continue;
        const auto sources = lineItemSourcesForTypeSourceIdentifier(*account, lineItemSourceType(), record->uniqueIdentifier());
        const auto lineItem = sources && !sources->isEmpty() ? sources->last()->lineItem() : nullptr;
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        // A transaction that is already an adjustment is left as it is, so a repeated import does
        // not rework it.
        if (!transaction || transaction->adjustment())
            continue;
        // A leg the transfer to itself left in the account goes; the other side stays uncategorised.
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            if (sibling->account() == account && !transaction->deleteLineItem(sibling, error))
                return false;
        // The siblings are asked for again because the loop above may have deleted some of them.
        // Clearing the account of those that remain takes the amount out of any category.
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            if (sibling->account() && !sibling->setAccount(nullptr, false, error))
                return false;
        if (!transaction->setAdjustment(true, error))
            return false;
    }
    return true;
}

// The account description carries the QIF account as its import data; a null spec gives null,
// which callers treat as nothing to do.
ORVCQIFAccountRef ORVCAccountingQIFImporter::qifAccountOfSpec(const SpecRef& spec) const
{
    return spec ? spec->importAccountData().get<ORVCQIFAccount>() : nullptr;
}

bool ORVCAccountingQIFImporter::importQIFDocument(const ORVCQIFDocumentRef& document, const QList<SpecRef>& accounts,
                                                  const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
{
    m_accountsToImport = accounts;
    // The caches hold objects of the context they were filled from, so they are emptied before a
    // run that may use another context.
    m_categoryCache.clear();
    m_classCache.clear();
    if (document) {
        m_categoryCache.reserve(document->categories().size());
        m_classCache.reserve(document->classes().size());
    }
    // Set before any category lookup, because findCategoryForQIFCategory searches this document
    // for parent categories.
    m_qifDocument = document;
    m_nearbyLineItems.reset();
    m_typeCache.clear();

    ORVCAccountingTransactionImporter importer(context);
    importer.setSourceType(lineItemSourceType());
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns this object.
    importer.setDataSource(shared_from_this());
    importer.setAutoMatchTransfers(m_autoMatchTransfers);
    importer.setApplyTemplateImportRules(m_applyTemplateImportRules);
    importer.setUseSourceCategories(m_useImportedBankCategories);

    // Comes before the work starts, since it resets the counter and gives the progress item its
    // range.
    initializeProgressForQIFDocument(document, accounts);

    // Must come before the first category is made: findCategoryForQIFCategory passes the expense
    // flag at creation, and a category still without a kind would be made as income.
    if (document)
        qifImporterInferCategoryKinds(*document);
    if (m_createUnusedCategories && document) {
        // Shorter names first, so that parents exist before their children.
        QList<ORVCQIFCategoryRef> categories = document->categories();
        // A parent's name is the start of its child's, so "Auto" with 4 characters sorts before
        // "Auto:Fuel" with 9. The stable sort keeps names of equal length in file order.
        std::stable_sort(categories.begin(), categories.end(),
                         [](const ORVCQIFCategoryRef& a, const ORVCQIFCategoryRef& b) { return a->name().size() < b->name().size(); });
        // The result can be dropped because a hit stays in the cache for the transactions that
        // follow. A category that cannot be made is logged and does not fail the run.
        for (const ORVCQIFCategoryRef& category : std::as_const(categories))
            (void)findCategoryForQIFCategory(category, false, true, *context);
    }
    if (m_createUnusedTags && document)
        for (const ORVCQIFClassRef& qifClass : document->classes())
            (void)findTagForQIFClass(qifClass, true, *context);

    bool failed = false;
    m_unreadableTransactions.clear();
    m_importCounts = {};
    // The account and price messages go to this item for the whole run, while incrementProgressBy
    // asks for the current item at each call.
    const auto progress = progressItem();
    for (const SpecRef& spec : accounts) {
        m_currentAccount = spec;
        if (progress) {
            progress->setMessage(QCoreApplication::translate("text", "Importing account \"%1\"").arg(spec->accountName()));
            progress->updateValueByIncrement(0.5);
        }
        const bool imported = importer.importTransactionsToAccountSpec(spec, true, true, true, error);
        // Collected before the result is checked, so the failing account's unreadable transactions
        // and counts are reported too.
        m_unreadableTransactions += importer.unreadableTransactions();
        m_importCounts += importer.importCounts();
        if (progress)
            progress->updateValueByIncrement(0.5);
        // The order matters: both passes look up line items the import has just written, and the
        // commit comes last so that an account's transactions, opening balance and statement are
        // saved together. The first step to fail skips the rest.
        if (!imported || !markOpeningBalanceOfSpec(spec, *context, error) || !reconcileRecordsOfSpec(spec, *context, error)
            || !context->commitChanges(error)) {
            // Leaving the loop here skips the reset below, so currentAccount() still names the
            // account that failed.
            failed = true;
            break;
        }
        m_currentAccount.reset();
    }
    // Nothing below looks up categories, classes or nearby line items, so these references are
    // released before the securities are handled.
    m_categoryCache.clear();
    m_classCache.clear();
    m_nearbyLineItems.reset();

    bool result = !failed;
    if (!failed) {
        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);
        const CurrencyRef currency = context->currencyForCurrencyCode(m_watchlistSecuritiesCurrencyCode, m_createUnusedSecurities);
        for (const ORVCQIFSecurityRef& qifSecurity : document ? document->securities() : QList<ORVCQIFSecurityRef>()) {
            // Without creation no currency is passed, which widens the symbol search to securities
            // of any currency. The lookup runs even when prices are not imported, because it may
            // create the security.
            const SecurityRef security =
                findSecurityForQIFSecurity(qifSecurity, m_createUnusedSecurities ? currency : nullptr, m_createUnusedSecurities, *context);
            if (!m_importSecurityPrices)
                continue;
            if (!security || !securities) {
                // Skipped prices were part of the total, so they are counted here to let the
                // progress still reach its end.
                incrementProgressBy(quint64(qifSecurity->prices().size()));
                continue;
            }
            const auto priceItem = securities->findSecurityPriceItemForId(security->uniqueID(), true);
            if (progress)
                progress->setMessage(QCoreApplication::translate("text", "Importing security prices for \"%1\"").arg(security->name()));
            for (const ORVCQIFSecurityPrice& price : qifSecurity->prices()) {
                incrementProgressBy(1);
                // A price without a date counts towards the progress but is not stored.
                if (price.date && priceItem)
                    priceItem->setSecurityPrice(0, std::nullopt, price.closingPrice, std::nullopt, std::nullopt, price.highPrice,
                                                price.lowPrice, price.volume, *price.date);
            }
        }
        // Saves the securities and prices, and also categories and tags made above when there was
        // no account whose commit took them along.
        result = context->commitChanges(error);
    }
    // Lets go of the document and the specs. The unreadable transactions and counts stay, so the
    // caller can read them after the run.
    m_qifDocument.reset();
    m_accountsToImport.clear();
    m_typeCache.clear();
    return result;
}

void ORVCAccountingQIFImporter::initializeProgressForQIFDocument(const ORVCQIFDocumentRef& document, const QList<SpecRef>& accounts)
{
    quint64 total = 0;
    for (const SpecRef& spec : accounts)
        if (const ORVCQIFAccountRef account = qifAccountOfSpec(spec))
            total += quint64(account->transactions().size());
    // Uses the same option as the price loop of the run; if the two disagreed, the counted steps
    // would not match the total.
    if (m_importSecurityPrices && document)
        for (const ORVCQIFSecurityRef& security : document->securities())
            total += quint64(security->prices().size());
    m_currentProgress = 0;
    if (const auto progress = progressItem()) {
        progress->setIndeterminate(false);
        progress->updateValue(0, 0, double(total));
    }
}

void ORVCAccountingQIFImporter::incrementProgressBy(quint64 count)
{
    // Counts even when no progress item is set, so currentProgress() is right either way.
    m_currentProgress += count;
    const auto progress = progressItem();
    if (!progress)
        return;
    // Integer division: with a maximum of 5000 the step is 5, so an item at 100 is next updated
    // once the count reaches 105. Below 1000 the step is 0 and the item follows each call.
    const auto step = quint64(progress->maxValue()) / 1000;
    if (m_currentProgress >= quint64(progress->value()) + step)
        progress->updateValue(double(m_currentProgress));
}

// ---- Lookups ----

ORVCAccountingQIFImporter::PrimaryAccountRef ORVCAccountingQIFImporter::findPrimaryAccountForQIFAccount(const ORVCQIFAccountRef& account,
                                                                                                        ORVCAccountingContext& context)
{
    if (!account)
        return nullptr;
    for (const SpecRef& spec : std::as_const(m_accountsToImport)) {
        // Compares the objects, not their names, so two accounts of the same name in one file keep
        // their own bindings.
        if (qifAccountOfSpec(spec) != account)
            continue;
        if (!spec->accountID().isEmpty())
            if (PrimaryAccountRef bound = context.primaryAccountForId(spec->accountID()))
                return bound;
        // Only the first spec holding this account counts. If it has no ID, or the ID leads to no
        // account, the search goes on by name, as it also does outside a run, when the list of
        // specs is empty.
        break;
    }
    return context.primaryAccountForName(account->name());
}

ORVCAccountingQIFImporter::CategoryRef ORVCAccountingQIFImporter::findApproximateCategoryForQIFCategory(const ORVCQIFCategoryRef& category,
                                                                                                        ORVCAccountingContext& context)
{
    if (!category)
        return nullptr;
    if (CategoryRef cached = m_categoryCache.value(category->name()))
        return cached;
    // Splits at colons and then at spaces, in lower case: "Auto:Gas Station" becomes "auto", "gas"
    // and "station".
    QStringList words;
    for (const QString& part : category->name().toLower().split(u':'))
        words.append(part.split(u' '));
    // 2 restricts the search to expense categories and 1 to income categories; 0 sets no
    // restriction and is used when the kind is not known.
    const qint32 restriction = category->type() == ORVCQIFCategoryTypeExpense ? 2 : category->type() == ORVCQIFCategoryTypeIncome ? 1 : 0;
    CategoryRef found = findCategoryForDescriptors(context, words, false, restriction);
    // A category of the other kind is still accepted when none of the right kind fits the words.
    if (!found)
        found = findCategoryForDescriptors(context, words, false, 0);
    // Only hits are stored, so a name that found nothing is searched again next time.
    if (found)
        m_categoryCache.insert(category->name(), found);
    return found;
}

ORVCAccountingQIFImporter::CategoryRef ORVCAccountingQIFImporter::findCategoryForQIFCategory(const ORVCQIFCategoryRef& category,
                                                                                             bool approximate, bool createIfNeeded,
                                                                                             ORVCAccountingContext& context)
{
    if (!category)
        return nullptr;
    // The cache answers before either flag is looked at, so an approximate match stored earlier is
    // also returned to a later call that asks for an exact one or for creation.
    if (CategoryRef cached = m_categoryCache.value(category->name()))
        return cached;
    CategoryRef found = context.categoryForFullName(category->name());
    // Creation takes precedence over approximation: with both flags set, a missing category is
    // made, and if that fails no approximate match is tried.
    if (!found && createIfNeeded) {
        CategoryRef parent;
        const QString parentName = category->parentCategoryName();
        if (!parentName.isEmpty()) {
            // The document's own entry is preferred because it carries the parent's kind; a parent
            // the file does not list is made up with the kind of its child.
            ORVCQIFCategoryRef qifParent = m_qifDocument ? m_qifDocument->findCategoryWithName(parentName, false) : nullptr;
            if (!qifParent) {
                qifParent = std::make_shared<ORVCQIFCategory>(parentName);
                qifParent->setType(category->type());
            }
            // Climbs one level per call: "Auto:Fuel:Diesel" asks for "Auto:Fuel", which asks for
            // "Auto", which has no parent and ends the recursion. Each ancestor is then made on
            // the way back down.
            parent = findCategoryForQIFCategory(qifParent, approximate, createIfNeeded, context);
        }
        // The error stays local: a category that cannot be made gives a log line and a null
        // result, and the caller's run goes on.
        orv::Error error;
        // Just the last part of the name is passed, "Diesel" in "Auto:Fuel:Diesel", since the
        // parent supplies the rest.
        found = context.insertNewCategoryWithName(category->childPartOfName(), category->type() == ORVCQIFCategoryTypeExpense, parent, true,
                                                  QString(), &error);
        if (found) {
            (void)found->setTaxable(category->taxRelatedFlag());
            (void)found->setTaxCode(category->taxReferenceNumber() ? QString::number(*category->taxReferenceNumber()) : QString());
        } else {
            ORVFLog(QStringLiteral("QIF import faild to create category name %1 with parent %2"), category->childPartOfName(),
                    parent ? parent->name() : QStringLiteral("(null)"));
        }
    } else if (!found && approximate) {
        found = findApproximateCategoryForQIFCategory(category, context);
    }
    if (found)
        m_categoryCache.insert(category->name(), found);
    return found;
}

ORVCAccountingQIFImporter::TagRef ORVCAccountingQIFImporter::findTagForQIFClass(const ORVCQIFClassRef& qifClass, bool createIfNeeded,
                                                                                ORVCAccountingContext& context)
{
    // A class without a name gives no tag, even when creation is asked for.
    if (!qifClass || qifClass->name().isEmpty())
        return nullptr;
    if (TagRef cached = m_classCache.value(qifClass->name()))
        return cached;
    TagRef tag = tagForName(context, qifClass->name(), false);
    // Asks for creation only after the plain search has found nothing.
    if (!tag)
        tag = tagForName(context, qifClass->name(), createIfNeeded);
    if (tag)
        m_classCache.insert(qifClass->name(), tag);
    return tag;
}

ORVCAccountingQIFImporter::SecurityRef ORVCAccountingQIFImporter::findSecurityForQIFSecurity(const ORVCQIFSecurityRef& qifSecurity,
                                                                                             const CurrencyRef& targetCurrency, bool create,
                                                                                             ORVCAccountingContext& context)
{
    if (!qifSecurity)
        return nullptr;
    // Without a target currency any security passes; with one, the security must have that same
    // currency object.
    const auto inTarget = [&](const SecurityRef& security) {
        return security && (!targetCurrency || security->currency() == targetCurrency);
    };
    if (!qifSecurity->symbol().isEmpty())
        if (SecurityRef bySymbol = securityWithSymbol(context, qifSecurity->symbol()); inTarget(bySymbol))
            return bySymbol;
    if (!qifSecurity->name().isEmpty()) {
        // The name is also tried as a symbol, before any search by name.
        if (SecurityRef byNameAsSymbol = securityWithSymbol(context, qifSecurity->name()); inTarget(byNameAsSymbol))
            return byNameAsSymbol;
        for (const SecurityRef& byName : securitiesWithName(context, qifSecurity->name()))
            if (byName->currency() == targetCurrency)
                return byName;
    }
    // A new security needs a currency, so a missing one prevents creation even when it is asked
    // for.
    if (!targetCurrency || !create)
        return nullptr;
    orv::Error error;
    SecurityRef made =
        insertNewSecurity(context, qifSecurity->name(), qifSecurity->symbol(), QString(), targetCurrency, false, QString(), &error);
    if (!made) {
        ORVFLog(QStringLiteral("QIF - Could not create security name: %1 symbol: %2 currency:%3"), qifSecurity->name(),
                qifSecurity->symbol(), targetCurrency->code());
        ORVFLog(QStringLiteral("QIF - Create Security %1"), error.debugDescription());
        // The failure ends here with two log lines; the run then skips this security's prices and
        // carries on.
        return nullptr;
    }
    (void)made->setSecurityType(secutiyTypeForQIFSecurityType(qifSecurity->type()));
    return made;
}

// Gives the number that setSecurityType receives for a newly made security; one found by the
// lookup keeps the type it has.
qint64 ORVCAccountingQIFImporter::secutiyTypeForQIFSecurityType(qint32 qifSecurityType)
{
    switch (qifSecurityType) {
    // A security without a type in the file is treated like a stock.
    case ORVCQIFSecurityTypeNone:
    case ORVCQIFSecurityTypeStock:
    case ORVCQIFSecurityTypeESPP:
        return 1;
    case ORVCQIFSecurityTypeCD:
        return 2;
    case ORVCQIFSecurityTypeBond:
    case ORVCQIFSecurityTypeUSSavingsBond:
        return 3;
    case ORVCQIFSecurityTypeMutualFund:
        return 4;
    case ORVCQIFSecurityTypeEmployeeStockOption:
    case ORVCQIFSecurityTypeOption:
        return 11;
    case ORVCQIFSecurityTypeMarketIndex:
        return 7;
    case ORVCQIFSecurityTypeOther:
        return 5;
    case ORVCQIFSecurityTypeETF:
        return 10;
    case ORVCQIFSecurityTypeMoneyMarketFund:
        return 6;
    case ORVCQIFSecurityTypeCommodity:
        return 9;
    case ORVCQIFSecurityTypePreciousMetal:
        return 8;
    // A type value not listed above gives 0, a result no listed type shares.
    default:
        return 0;
    }
}
