/*
 * Holds a statement being edited in a child context, so that its changes reach the statement's own
 * context only through a commit in save. Opening finds the statement again in the child and reads
 * the rows that can be checked off; the list and the totals are both drawn from that one held
 * read. Balances and check-offs are written to the child at once, whereas dates and chosen
 * deletions wait in members until save. Edits of single rows run in further children, which must
 * be finished through the session so that the rows are read again.
 */
#include "AccountViews/Presenters/ORVStatementEditorSession.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVAccountBalanceAdjustment.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearchTerms.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/Calendar.h"
#include "platform/store/ManagedObjectContext.h"

#include <QObject>

#include <algorithm>

namespace {

// The base type of check transactions.
constexpr qint64 ORVStatementEditorCheckBaseType = 4;

// The time of day is dropped before the days are added, and a missing date stays missing. A stored
// end of 1 May becomes 30 April with -1, and saving with 1 turns it back into 1 May.
std::optional<orv::Date> statementEditorAddDays(orv::Calendar calendar, const std::optional<orv::Date>& date, qint64 days)
{
    return date ? calendar.dateByAddingUnit(orv::CalendarUnitDay, days, calendar.startOfDay(*date)) : std::nullopt;
}

// A check transaction with a positive or zero amount is no withdrawal and is left out of the check
// figures. A line item without a transaction or type is no check either.
bool statementEditorIsCheckWithdrawal(const ORVCAccountingLineItem& lineItem)
{
    const auto transaction = lineItem.transaction();
    const auto type = transaction ? transaction->transactionType() : nullptr;
    return type && type->baseType() == ORVStatementEditorCheckBaseType && lineItem.accountAmount().sign() < 0;
}

} // namespace

std::unique_ptr<ORVStatementEditorSession> ORVStatementEditorSession::open(const std::shared_ptr<ORVCAccountingStatement>& statement,
                                                                           orv::Error* error)
{
    const auto notFound = [error] {
        return orv::setError(error,
                             orv::Error(QStringLiteral("NSCocoaErrorDomain"), 4,
                                        {{orv::NSLocalizedDescriptionKey, QObject::tr("The statement is not in this document.")}}));
    };
    // A null statement and one without a context end in the same error.
    const auto context = statement ? accountingContext(*statement) : nullptr;
    if (!context) {
        notFound();
        return nullptr;
    }
    auto editingContext = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, error);
    if (!editingContext)
        return nullptr;
    context->attachChildContext(editingContext);
    std::unique_ptr<ORVStatementEditorSession> session(new ORVStatementEditorSession);
    // The contexts are stored before the lookup that can fail, because the destructor needs both
    // of them to detach the child on that early return.
    session->m_statement = statement;
    session->m_statementContext = context;
    session->m_editingContext = editingContext;
    session->m_editingStatement = statementForID(*editingContext, statement->uniqueID());
    if (!session->m_editingStatement) {
        notFound();
        return nullptr; // the destructor lets the child go
    }
    const orv::Calendar calendar = editingContext->contextCalendar();
    // The dates are copied into the session and edited there; the editing statement keeps its
    // stored dates until save writes them.
    session->m_startDate = statement->startDate() ? std::optional(calendar.startOfDay(*statement->startDate())) : std::nullopt;
    session->m_endDate = statementEditorAddDays(calendar, statement->endDate(), -1);
    session->rebuildLineItems();
    return session;
}

ORVStatementEditorSession::~ORVStatementEditorSession()
{
    if (!m_statementContext)
        return;
    // Goes from the inside out: open edits are children of the editing context, so they are
    // detached from it before it is detached from the statement's context. Edits still open here
    // are dropped without a commit.
    for (const auto& child : m_openEdits)
        m_editingContext->detachChildContext(child);
    if (m_editingContext)
        m_statementContext->detachChildContext(m_editingContext);
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ORVStatementEditorSession::account() const
{
    return m_editingStatement ? m_editingStatement->account() : nullptr;
}

QString ORVStatementEditorSession::accountID() const
{
    const auto shown = account();
    return shown ? shown->uniqueID() : QString();
}

// A missing statement, account, currency or currency info each ends in a null formatter.
std::shared_ptr<ORVFNumberFormatter> ORVStatementEditorSession::amountFormatter() const
{
    const auto shown = account();
    const auto currency = shown ? shown->currency() : nullptr;
    const auto info = currency ? currency->currencyInfo() : nullptr;
    return info ? info->formatter() : nullptr;
}

QString ORVStatementEditorSession::amountText(const std::optional<orv::Decimal>& amount) const
{
    return orvAccountAmountText(amountFormatter(), amount);
}

bool ORVStatementEditorSession::parseAmount(const QString& text, std::optional<orv::Decimal>* amount, orv::Error* error) const
{
    // Blank text counts as a valid entry meaning no amount, so that a balance can be emptied; it
    // never reaches the parser.
    if (text.trimmed().isEmpty()) {
        *amount = std::nullopt;
        return true;
    }
    return orvParseAccountAmount(amountFormatter(), text, amount, error);
}

std::optional<orv::Decimal> ORVStatementEditorSession::beginningBalance() const
{
    return m_editingStatement ? m_editingStatement->beginningBalance() : std::nullopt;
}

std::optional<orv::Decimal> ORVStatementEditorSession::endingBalance() const
{
    return m_editingStatement ? m_editingStatement->endingBalance() : std::nullopt;
}

// Unlike the dates, a balance goes straight into the editing statement, so the next call of
// totals() already uses it.
bool ORVStatementEditorSession::setBeginningBalance(const std::optional<orv::Decimal>& balance, orv::Error* error)
{
    return m_editingStatement && m_editingStatement->setBeginningBalance(balance, error);
}

bool ORVStatementEditorSession::setEndingBalance(const std::optional<orv::Decimal>& balance, orv::Error* error)
{
    return m_editingStatement && m_editingStatement->setEndingBalance(balance, error);
}

bool ORVStatementEditorSession::hasRequiredValues() const
{
    // Tests whether the values are present, not what they are: a balance of 0 counts as given.
    return m_startDate && m_endDate && beginningBalance() && endingBalance();
}

// Reads the rows anew, then narrows them in two steps: chosen deletions first, the search text
// second. Must run after anything that adds rows or changes the deletion sets or the search text,
// since neither the list nor the held rows follow such changes by themselves.
void ORVStatementEditorSession::rebuildLineItems()
{
    ++m_rebuildCount;
    const auto shownAccount = account();
    ORVStatementEditorLineItems rows;
    if (shownAccount && m_editingStatement) {
        // One batched read of the statement's line items and those on no statement, holding their
        // transactions and currencies while they are listed: the statement's first, then the others,
        // each in register order.
        ORVCAccountingRegisterQuery query;
        // Line items on some other statement of the account are left out, so they can be neither
        // listed nor checked off here.
        query.condition = QStringLiteral("pStatement == nil OR pStatement == %@");
        query.conditionArguments = {orv::variantFromObject(m_editingStatement)};
        orv::Error failure;
        std::optional<ORVCAccountingRegisterRows> fetched =
            orvcFetchRegisterRows(*shownAccount, *m_editingContext->managedObjectContext(), query, &failure);
        if (!fetched)
            qCWarning(orvApplicationLog, "The statement sheet could not read the account's line items: %s",
                      qPrintable(failure.localizedDescription()));
        // These rows are kept without the filters below, because totals() scans them: a search
        // narrows the list but leaves the figures alone. A failed read is logged and leaves no
        // rows.
        m_heldRows = std::make_shared<ORVCAccountingRegisterRows>(fetched ? std::move(*fetched) : ORVCAccountingRegisterRows());
        ORVStatementEditorLineItems unreconciled;
        // Appending in fetch order to two lists keeps the register order within each group. Rows A
        // (open), B (on the statement), C (open) come out as B, A, C.
        for (const auto& lineItem : m_heldRows->lineItems)
            (lineItem->statement() ? rows : unreconciled).append(lineItem);
        rows += unreconciled;
    }
    // Deletions chosen in the sheet are hidden: whole transactions, or single line items.
    const auto hidden = [this](const ORVCAccountingLineItem& lineItem) {
        if (m_deletedLineItemIDs.contains(lineItem.uniqueID()))
            return true;
        // Leaves early because the check below walks all line items of the row's transaction,
        // which would otherwise be done for each row.
        if (m_deletedTransactionLineItemIDs.isEmpty())
            return false;
        const auto transaction = lineItem.transaction();
        if (!transaction)
            return false;
        // An id in this set stands for its whole transaction, so a row is hidden when it or any
        // sibling carries a chosen id.
        for (const auto& sibling : transaction->lineItems())
            if (m_deletedTransactionLineItemIDs.contains(sibling->uniqueID()))
                return true;
        return false;
    };
    std::optional<orv::Predicate> search;
    if (!m_searchString.isEmpty()) {
        ORVCAccountingTransactionSearchSpecification specification;
        specification.setText(m_searchString);
        // The search is limited to this account and is run against the transaction, not the line
        // item. While a search is on, a row without a transaction therefore drops out.
        specification.setAccountIDs({accountID()});
        search = specification.predicate();
    }
    ORVStatementEditorLineItems kept;
    kept.reserve(rows.size());
    for (const auto& lineItem : rows) {
        if (!lineItem || lineItem->isDeleted() || hidden(*lineItem))
            continue;
        if (search) {
            const auto transaction = lineItem->transaction();
            if (!transaction || !search->evaluateWithObject(orv::variantFromObject(transaction)))
                continue;
        }
        kept.append(lineItem);
    }
    m_lineItems = kept;
}

bool ORVStatementEditorSession::setSearchString(const QString& text)
{
    // Unchanged text returns before the rebuild, which saves a read of the account.
    if (text == m_searchString)
        return false;
    m_searchString = text;
    rebuildLineItems();
    return true;
}

// Looks in the editing context, so a change made to the result stays within the sheet until save.
std::shared_ptr<ORVCAccountingLineItem> ORVStatementEditorSession::lineItemForID(const QString& uniqueID) const
{
    return m_editingContext ? ::lineItemForId(*m_editingContext, uniqueID) : nullptr;
}

bool ORVStatementEditorSession::isCheckedOff(const ORVCAccountingLineItem& lineItem) const
{
    // Compares the statement objects, not their ids, so a line item on any other statement is not
    // checked off here.
    return m_editingStatement && lineItem.statement() == m_editingStatement;
}

// Works on the list as it is filtered now, so rows hidden by a search or a chosen deletion are not
// checked off. Any option but 1 and 2, or a missing date, changes nothing. A line item that fails
// is logged and the rest go on. The cleared flag is read for option 2 but not set.
void ORVStatementEditorSession::applyInitialSelection(qint64 option)
{
    if ((option != 1 && option != 2) || !m_startDate || !m_endDate || !m_editingContext)
        return;
    const orv::Calendar calendar = m_editingContext->contextCalendar();
    const orv::Date from = calendar.startOfDay(*m_startDate);
    // The upper bound is the start of the day after the last one and is itself excluded. For 1 to
    // 30 April the range runs from 1 April 0:00 up to but not including 1 May 0:00, so an entry of
    // 30 April at 18:00 is in.
    const orv::Date until = *statementEditorAddDays(calendar, m_endDate, 1);
    for (const auto& lineItem : m_lineItems) {
        if (lineItem->statement())
            continue;
        const auto transaction = lineItem->transaction();
        const auto date = transaction ? transaction->date() : std::nullopt;
        if (!date || *date < from || !(*date < until))
            continue;
        if (option == 2 && !lineItem->cleared())
            continue;
        orv::Error failure;
        if (!lineItem->setStatement(m_editingStatement, &failure))
            qCWarning(orvApplicationLog, "A line item could not be checked off: %s", qPrintable(failure.localizedDescription()));
    }
}

// The result tells whether the line items were accepted, not whether each change worked: a failed
// change is only logged. An empty list returns true and changes nothing. The list is not rebuilt,
// so rows keep their positions when they are checked or unchecked.
bool ORVStatementEditorSession::toggleReconciledStatement(const ORVStatementEditorLineItems& lineItems)
{
    // Every line item must be of the sheet's context; one of another context changes nothing.
    bool answer = true;
    // The whole list is examined before anything is changed, so a foreign line item at the end
    // cannot leave the first ones toggled. A null entry counts as foreign, which is why the loops
    // below can use the pointers unchecked.
    for (const auto& lineItem : lineItems) {
        const auto context = lineItem ? lineItem->managedObjectContext() : nullptr;
        const bool sameContext = context && m_editingStatement && context == m_editingStatement->managedObjectContext();
        ORVFSoftAssert(sameContext, "The line item needs to be in the same context as the statement");
        answer = answer && sameContext;
    }
    if (!answer)
        return false;
    // The first line item without a statement makes it a check-off; else everything is unchecked.
    const bool checkOff = std::any_of(lineItems.begin(), lineItems.end(), [](const auto& lineItem) { return !lineItem->statement(); });
    for (const auto& lineItem : lineItems) {
        orv::Error failure;
        // Cleared is set only once the statement was set, so a refused check-off does not mark the
        // line item as cleared.
        const bool changed = checkOff ? lineItem->setStatement(m_editingStatement, &failure) && lineItem->setCleared(true, &failure)
                                      : lineItem->setStatement(nullptr, &failure);
        if (!changed)
            qCWarning(orvApplicationLog, "A line item could not be checked off: %s", qPrintable(failure.localizedDescription()));
    }
    return true;
}

// Take +100, a check of -30 and a card payment of -20, with balances of 200 and 260. Deposits are
// 100, checks 30 (count 1), other withdrawals 50 - 30 = 20, the checked-off total 50, the total
// 260 - 200 = 60 and the difference 60 - 50 = 10.
ORVStatementEditorSession::Totals ORVStatementEditorSession::totals() const
{
    Totals figures;
    if (!m_editingStatement)
        return figures;
    // The statement's own rules: deposits and withdrawals summed as they are, the checked-off total
    // and the missing amount rounded by the account's currency at each step.
    const auto shown = account();
    const auto behavior = orvcRoundingBehavior(shown ? shown->currency() : nullptr);
    orv::Error failure;
    orv::Decimal withdrawals;
    orv::Decimal checkSum;
    // The statement's line items are among the rows held since the last rebuild (they were read
    // with it, and rows only join it from the list or through an edit, which rebuilds): a scan of
    // those spares a second read through the editing context.
    for (const auto& lineItem : m_heldRows ? m_heldRows->lineItems : ORVStatementEditorLineItems()) {
        // The held rows also include open line items and ones unchecked or deleted since the read,
        // so membership is tested again for each row.
        if (!lineItem || lineItem->isDeleted() || lineItem->statement() != m_editingStatement)
            continue;
        const orv::Decimal amount = lineItem->accountAmount();
        if (amount.sign() > 0)
            figures.deposits = figures.deposits.adding(amount, nullptr, &failure);
        else if (amount.sign() < 0)
            withdrawals = withdrawals.adding(amount, nullptr, &failure);
        figures.totalInStatement = figures.totalInStatement.adding(amount, behavior.get(), &failure);
        // A check withdrawal was already added to the withdrawals above; it is summed here a
        // second time so that it can be taken out of them below.
        if (statementEditorIsCheckWithdrawal(*lineItem)) {
            checkSum = checkSum.adding(amount, behavior.get(), &failure);
            ++figures.checksCount;
        }
    }
    figures.checks = checkSum.negated();
    figures.withdrawalsMinusChecks = withdrawals.negated().subtracting(figures.checks, nullptr, &failure);
    const auto beginning = m_editingStatement->beginningBalance();
    const auto ending = m_editingStatement->endingBalance();
    // Without both balances, the total and the difference keep their default values, while the
    // sums above are still filled in.
    if (beginning && ending) {
        figures.total = ending->subtracting(*beginning, nullptr, &failure);
        figures.difference =
            ending->subtracting(*beginning, behavior.get(), &failure).subtracting(figures.totalInStatement, behavior.get(), &failure);
    }
    return figures;
}

// This and the getters below each run the full scan of totals() for one figure; a caller that
// needs several should call totals() once and read its fields.
orv::Decimal ORVStatementEditorSession::deposits() const
{
    return totals().deposits;
}

orv::Decimal ORVStatementEditorSession::checks() const
{
    return totals().checks;
}

qint64 ORVStatementEditorSession::checksCount() const
{
    return totals().checksCount;
}

orv::Decimal ORVStatementEditorSession::withdrawalsMinusChecks() const
{
    return totals().withdrawalsMinusChecks;
}

orv::Decimal ORVStatementEditorSession::totalInStatement() const
{
    return totals().totalInStatement;
}

orv::Decimal ORVStatementEditorSession::total() const
{
    return totals().total;
}

orv::Decimal ORVStatementEditorSession::difference() const
{
    return totals().difference;
}

// Only records the choice and unchecks the rows; the objects stay in the editing context until
// save deletes them. The ids have to be in the sets before the rebuild, which hides rows by them.
void ORVStatementEditorSession::chooseDeletion(const QSet<QString>& lineItemIDs, bool wholeTransactions)
{
    (wholeTransactions ? m_deletedTransactionLineItemIDs : m_deletedLineItemIDs).unite(lineItemIDs);
    if (m_editingStatement) {
        // Walks the statement's line items rather than the given ids, so that with whole
        // transactions a sibling that was not selected itself is also found and taken off. This
        // makes the totals drop the rows at once, before anything is deleted.
        for (const auto& lineItem : m_editingStatement->lineItems()) {
            bool chosen = lineItemIDs.contains(lineItem->uniqueID());
            const auto transaction = lineItem->transaction();
            if (!chosen && wholeTransactions && transaction)
                for (const auto& sibling : transaction->lineItems())
                    chosen = chosen || lineItemIDs.contains(sibling->uniqueID());
            orv::Error failure;
            if (chosen && !lineItem->setStatement(nullptr, &failure))
                qCWarning(orvApplicationLog, "A deleted line item stays on the statement: %s", qPrintable(failure.localizedDescription()));
        }
    }
    rebuildLineItems();
}

std::shared_ptr<ORVCAccountingContext> ORVStatementEditorSession::makeEditContext(orv::Error* error)
{
    if (!m_editingContext)
        return nullptr;
    auto child = m_editingContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, error);
    if (!child)
        return nullptr;
    m_editingContext->attachChildContext(child);
    // The list of open edits is what finishEdit recognises a context by, and what the destructor
    // detaches if the edit is never finished.
    m_openEdits.append(child);
    return child;
}

// A context is accepted once: one not made by makeEditContext, or already finished, returns false
// and changes nothing. After a failed commit the context is detached as well, so the same edit
// cannot be finished again.
bool ORVStatementEditorSession::finishEdit(const std::shared_ptr<ORVCAccountingContext>& context, bool commit)
{
    const qsizetype index = m_openEdits.indexOf(context);
    if (index < 0)
        return false;
    m_openEdits.removeAt(index);
    bool saved = true;
    if (commit) {
        orv::Error error;
        saved = context->commitChanges(&error);
        if (!saved)
            qCWarning(orvApplicationLog, "The edit could not be saved into the statement sheet: %s",
                      qPrintable(error.localizedDescription()));
        // Pending changes are processed before the rebuild below, so that the new read follows the
        // committed edit.
        m_editingContext->managedObjectContext()->processPendingChanges();
    }
    m_editingContext->detachChildContext(context);
    // Rebuilds after a drop too, not just after a commit.
    rebuildLineItems();
    return saved;
}

// Resolves the ids first, then deletes, and stops at the first failure. The id sets are emptied
// only on full success, so after a failure here the next save comes back to them.
bool ORVStatementEditorSession::performDeletions(orv::Error* error)
{
    if (m_deletedLineItemIDs.isEmpty() && m_deletedTransactionLineItemIDs.isEmpty())
        return true;
    ORVCAccountingContext& context = *m_editingContext;
    // Whole transactions, and single line items of transactions that stay.
    QList<std::shared_ptr<ORVCAccountingTransaction>> transactions;
    QList<std::shared_ptr<ORVCAccountingLineItem>> singles;
    for (const QString& id : m_deletedTransactionLineItemIDs) {
        const auto lineItem = ::lineItemForId(context, id);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        // Several chosen ids can belong to one transaction, which must be deleted only once. An id
        // that finds nothing is passed over.
        if (transaction && !transactions.contains(transaction))
            transactions.append(transaction);
    }
    for (const QString& id : m_deletedLineItemIDs) {
        const auto lineItem = ::lineItemForId(context, id);
        // A line item whose transaction is going as a whole is left out, since it must not be
        // deleted a second time on its own.
        if (lineItem && !transactions.contains(lineItem->transaction()))
            singles.append(lineItem);
    }
    // The running balances of every touched account are held while the rows go.
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> held;
    const auto hold = [&held](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        // The other side of a transaction may lie in an account that is no primary account; the
        // cast then gives null and nothing is held for it. The list keeps each account once, so
        // that every begin is matched by exactly one end.
        auto touched = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(lineItem->account());
        if (touched && !held.contains(touched)) {
            touched->beginEditingLineItems();
            held.append(touched);
        }
    };
    // All accounts are collected before the first deletion, while the transactions can still be
    // asked for their line items.
    for (const auto& transaction : transactions)
        for (const auto& lineItem : transaction->lineItems())
            hold(lineItem);
    for (const auto& lineItem : singles)
        hold(lineItem);
    bool done = true;
    QList<ORVStatementEditorDeletedAttachment> files;
    for (const auto& transaction : transactions) {
        if (!done)
            break;
        // The file's id and extension are copied before the deletion, as the opener needs them
        // after the transaction is gone.
        if (const auto attachment = transaction->transactionFileAttachment())
            files.append({attachment->fileID(), attachment->extension()});
        done = deleteTransaction(context, transaction, error);
    }
    for (const auto& lineItem : singles) {
        if (!done)
            break;
        const auto transaction = lineItem->transaction();
        done = transaction && transaction->deleteLineItem(lineItem, error);
    }
    // Reached after a failure as well, because the loops above break instead of returning; no
    // account is left in its editing state.
    for (const auto& account : held)
        account->endEditingLineItems();
    if (!done)
        return false;
    // The files are listed only when every deletion worked. If a later step of save fails, the
    // emptied sets let the next save skip this step, and the files are not listed twice.
    m_deletedAttachments += files;
    m_deletedLineItemIDs.clear();
    m_deletedTransactionLineItemIDs.clear();
    return true;
}

// Deletions and dates are written to the editing context first, so that one commit carries them
// together with the balances and check-offs. Any failing step returns before the commit.
bool ORVStatementEditorSession::save(orv::Error* error)
{
    if (!m_editingStatement)
        return orv::setError(error,
                             orv::Error(QStringLiteral("NSCocoaErrorDomain"), 4,
                                        {{orv::NSLocalizedDescriptionKey, QObject::tr("The statement is not in this document.")}}));
    if (!performDeletions(error))
        return false;
    const orv::Calendar calendar = m_editingContext->contextCalendar();
    // The inclusive last day goes back to the stored form: 30 April in the sheet is written as the
    // start of 1 May. A date that is not set is written as none.
    if (!m_editingStatement->setStartDate(m_startDate ? std::optional(calendar.startOfDay(*m_startDate)) : std::nullopt, error)
        || !m_editingStatement->setEndDate(statementEditorAddDays(calendar, m_endDate, 1), error))
        return false;
    // A committer that was set replaces the normal commit entirely and has to do the commit
    // itself.
    const bool committed = m_committer ? m_committer(*m_editingContext, error) : m_editingContext->commitChanges(error);
    if (committed)
        m_statementContext->managedObjectContext()->processPendingChanges();
    return committed;
}

// With a difference of 10, an adjustment of 10 is inserted and put on the statement, which raises
// the checked-off total by 10 and brings the difference to 0. It is made in the editing context,
// so it too waits for save.
bool ORVStatementEditorSession::adjustToEndingBalance(orv::Error* error)
{
    const orv::Decimal missing = difference();
    if (missing.isZero() || !m_editingStatement)
        return true;
    // On the statement's last day (today without one), checked off at once, so the statement
    // balances with it.
    const orv::Calendar calendar = m_editingContext->contextCalendar();
    const orv::Date day = calendar.startOfDay(m_endDate.value_or(orv::Date::now()));
    ORVAccountBalanceAdjustment adjustment(m_editingContext, accountID());
    const auto lineItem = adjustment.insertAdjustment(missing, day, true, error);
    if (!lineItem)
        return false;
    if (!lineItem->setStatement(m_editingStatement, error) || !lineItem->setCleared(true, error)) {
        // A separate error takes the outcome of the removal, so the caller still gets the reason
        // why the check-off failed.
        orv::Error ignored;
        if (!deleteTransaction(*m_editingContext, lineItem->transaction(), &ignored))
            qCWarning(orvApplicationLog, "An unfinished adjustment could not be removed: %s", qPrintable(ignored.localizedDescription()));
        return false;
    }
    // The new line item is not among the held rows yet; without this read, totals() would go on
    // reporting the old difference.
    rebuildLineItems();
    return true;
}

QSet<QString> ORVStatementEditorSession::lineItemIDs(const ORVStatementEditorLineItems& lineItems)
{
    QSet<QString> ids;
    // Null entries are skipped, and a line item listed twice gives one id.
    for (const auto& lineItem : lineItems)
        if (lineItem)
            ids.insert(lineItem->uniqueID());
    return ids;
}
