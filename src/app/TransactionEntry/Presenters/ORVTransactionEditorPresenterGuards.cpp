// The two questions the editor asks before a field may change: whether to unlink or delete a
// transfer before its account changes, and whether to change an amount the bank has already
// cleared or reconciled. Each line item is asked about at most once per edit.
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Editors/ORVCAccountingLineItemEditor.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace {

// The strings are looked up under a fixed context name, because a free function has no class
// context of its own. Under a different name the lookup finds no translation and the English
// source text is shown.
QString ORVTransactionEditorGuardText(const char* text)
{
    return QCoreApplication::translate("ORVTransactionEditorView", text);
}

// Questions carry unique ids instead of pointers, so an answer looks its line item up again among
// the transaction's current ones. Null for an empty id or a line that has since gone, which the
// caller must check.
ORVCAccountingTransactionEditor::LineItemRef ORVTransactionEditorGuardFind(const ORVCAccountingTransactionEditor& editor, const QString& id)
{
    const auto primary = editor.primaryAccountLineItem();
    const auto transaction = primary ? primary->transaction() : nullptr;
    if (!transaction || id.isEmpty())
        return nullptr;
    for (const auto& lineItem : transaction->orderedLineItems())
        if (lineItem->uniqueID() == id)
            return lineItem;
    return nullptr;
}

} // namespace

// Takes one state, with both flags off, for each line item that exists as the edit starts. The
// table is cleared first, so without an editor or transaction it stays empty and neither guard
// asks anything. Line items without an id are left out, which answerGuardQuestion relies on when
// it is handed an empty id.
void ORVTransactionEditorPresenter::buildPreEditStates()
{
    m_preEditStates.clear();
    const auto primary = m_transactionEditor ? m_transactionEditor->primaryAccountLineItem() : nullptr;
    const auto transaction = primary ? primary->transaction() : nullptr;
    if (!transaction)
        return;
    // Line items added during the edit have no state: they are never asked about.
    for (const auto& lineItem : transaction->orderedLineItems())
        if (!lineItem->uniqueID().isEmpty() && !lineItem->isInserted())
            m_preEditStates.insert(lineItem->uniqueID(), PreEditState());
}

std::optional<ORVTransactionEditorGuardQuestion> ORVTransactionEditorPresenter::accountGuardQuestion(int index)
{
    const auto editor = split(index);
    const auto lineItem = editor ? editor->accountingLineItem() : nullptr;
    if (!lineItem)
        return std::nullopt;
    const auto state = m_preEditStates.find(lineItem->uniqueID());
    // A line without a state, or one already dealt with, passes at once.
    if (state == m_preEditStates.end() || state->ignoreAccountChange)
        return std::nullopt;
    const auto account = lineItem->account();
    // A new line, a line whose account already changed, or a category: nothing to ask.
    if (lineItem->isInserted() || lineItem->changedValues().contains(QStringLiteral("pAccount"))
        || !std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account)) {
        // The flag stays set for the rest of the edit. If a category is replaced by a transfer
        // account and that account is then changed again, no question comes up, since the transfer
        // was made in this same edit.
        state->ignoreAccountChange = true;
        return std::nullopt;
    }
    // From here the account is a primary account, so it is not null and its name can be used. The
    // state is left as it is: only an answer that goes through sets the flag, so after Cancel the
    // next attempt asks again.
    ORVTransactionEditorGuardQuestion question;
    question.kind = ORVTransactionEditorGuardQuestion::Kind::Transfer;
    question.lineItemID = lineItem->uniqueID();
    question.messageText =
        ORVTransactionEditorGuardText("How would you like to handle this transfer in \u201c%1\u201d?").arg(account->name());
    question.informativeText = ORVTransactionEditorGuardText(
                                   "You're making a change that affects which accounts this transaction is attached to. You must either "
                                   "unlink or delete the transfer from the account \u201c%1\u201d. Deleting it will cause the balance in "
                                   "\u201c%1\u201d to change.")
                                   .arg(account->name());
    question.buttons = {ORVTransactionEditorGuardText("Unlink Transfer"), ORVTransactionEditorGuardText("Delete Transfer"),
                        ORVTransactionEditorGuardText("Cancel")};
    return question;
}

// Changing one amount also moves the line that balances it, so both are checked: the line being
// typed into and the one that follows. A new line has no state and raises no question for itself,
// but it can still raise one for the line that follows.
std::optional<ORVTransactionEditorGuardQuestion> ORVTransactionEditorPresenter::amountGuardQuestion(int line)
{
    if (!m_transactionEditor)
        return std::nullopt;
    const auto primary = m_transactionEditor->primaryAccountLineItem();
    const auto editor = line == primaryLine ? nullptr : split(line);
    const auto edited = line == primaryLine ? primary : (editor ? editor->accountingLineItem() : nullptr);
    if (!edited)
        return std::nullopt;
    // The other line item, whose amount follows: the fix-up line; in a one-split transaction
    // whose split is the fix-up line itself, the other side of that pair.
    auto other = m_transactionEditor->fixupLineItem();
    if (other == edited && splitCount() == 1) {
        const auto only = m_transactionEditor->orderedSplitLineItems().first()->accountingLineItem();
        // This also covers the title line being the fix-up line itself: editing it makes the only
        // split the other side. Without the swap, other would equal edited and the second line's
        // status would go unchecked.
        other = edited == only ? primary : only;
    }
    // Both state pointers point into the hash. They stay valid because each key is known to exist
    // before operator[] is used, so nothing is inserted while they are held.
    auto* state = m_preEditStates.contains(edited->uniqueID()) ? &m_preEditStates[edited->uniqueID()] : nullptr;
    qint64 status = 0;
    ORVCAccountingTransactionEditor::LineItemRef warned;
    if (state && !state->ignoreAmountChange) {
        status = edited->reconciledState();
        if (status != 0)
            warned = edited;
    }
    PreEditState* otherState = nullptr;
    if (other && other != edited && m_preEditStates.contains(other->uniqueID())) {
        otherState = &m_preEditStates[other->uniqueID()];
        const qint64 otherStatus = otherState->ignoreAmountChange ? 0 : other->reconciledState();
        if (otherStatus != 0) {
            // Reconciled (2) outranks cleared (1): an edited line at 1 with the other at 2 gives
            // 2, and so does the reverse. An edited line at 0 takes the other's status.
            status = status == 2 ? 2 : otherStatus;
            // The register's own line takes precedence as the subject of the message, which then
            // speaks of the whole transaction instead of a transfer.
            if (!warned || other == primary)
                warned = other;
        }
    }
    // Neither line needs a question, so both are marked and later keystrokes pass straight
    // through. A line that becomes the fix-up line later has its own state and is still checked
    // then.
    if (!warned) {
        if (state)
            state->ignoreAmountChange = true;
        if (otherState)
            otherState->ignoreAmountChange = true;
        return std::nullopt;
    }
    const QString statusText = status == 2 ? ORVTransactionEditorGuardText("reconciled with your bank statement")
                                           : ORVTransactionEditorGuardText("cleared with your bank");
    ORVTransactionEditorGuardQuestion question;
    question.kind = ORVTransactionEditorGuardQuestion::Kind::ClearedAmount;
    question.lineItemID = edited->uniqueID();
    question.otherLineItemID = other && other != edited ? other->uniqueID() : QString();
    if (warned == primary) {
        question.messageText = ORVTransactionEditorGuardText("This transaction is %1.").arg(statusText);
    } else {
        const QString article = warned == edited ? ORVTransactionEditorGuardText("This") : ORVTransactionEditorGuardText("The");
        const auto account = warned->account();
        const QString name = account ? account->name() : QString();
        // The values go into one arg call, which replaces the markers in a single pass. With
        // chained calls, an account name containing something like "%3" would be taken for a
        // marker.
        question.messageText = name.isEmpty()
            ? ORVTransactionEditorGuardText("%1 transfer is %2.").arg(article, statusText)
            : ORVTransactionEditorGuardText("%1 transfer to \u201c%2\u201d is %3.").arg(article, name, statusText);
    }
    question.informativeText = ORVTransactionEditorGuardText(
        "By changing this value the transaction might no longer match the records from your financial institution.");
    question.buttons = {ORVTransactionEditorGuardText("Change Value"), ORVTransactionEditorGuardText("Cancel")};
    return question;
}

// Cancel is recognised by position, so it has to stay the last button. With three buttons, answers
// 0 and 1 go on and 2 stops; with two, only 0 goes on. A negative answer counts as Cancel.
bool ORVTransactionEditorPresenter::answerGuardQuestion(const ORVTransactionEditorGuardQuestion& question, int answer)
{
    if (!m_transactionEditor || answer < 0 || answer >= question.buttons.size() - 1)
        return false; // Cancel: nothing changes
    if (question.kind == ORVTransactionEditorGuardQuestion::Kind::ClearedAmount) {
        // Both lines are marked, so typing into either one does not ask again. A line added during
        // the edit, or an empty second id, is not in the table and is skipped; operator[] alone
        // would insert a state for it.
        for (const QString& id : {question.lineItemID, question.otherLineItemID})
            if (m_preEditStates.contains(id))
                m_preEditStates[id].ignoreAmountChange = true;
        return true;
    }
    const auto lineItem = ORVTransactionEditorGuardFind(*m_transactionEditor, question.lineItemID);
    if (!lineItem)
        return false;
    // Unlink keeps a transaction in the old transfer account; Delete takes it out of that account.
    const bool unlink = answer == 0;
    orv::Error error;
    // The account is cleared on the line item itself, not through the transaction editor, which is
    // therefore told afterwards. On failure the flag stays off, so the same question can come up
    // again.
    if (!lineItem->setAccount(nullptr, unlink, &error)) {
        qCWarning(orvApplicationLog, "The transfer could not be changed: %s", qPrintable(error.localizedDescription()));
        return false;
    }
    m_transactionEditor->accountingContextChanged();
    if (m_preEditStates.contains(question.lineItemID))
        m_preEditStates[question.lineItemID].ignoreAccountChange = true;
    return true;
}
