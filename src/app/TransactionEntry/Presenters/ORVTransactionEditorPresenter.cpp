/*
 * Turns the texts, indexes and clicks of a transaction form into changes on a transaction editor,
 * and the editor's values back into texts. beginEditing sets up the editor, the attachment editor
 * and the states from before the edit; until then, and after endEditing, getters answer empty
 * values and most setters do nothing. Setters parse the typed text, refuse it with a message or
 * skip it when nothing changed, and only then write. One line item holds the fix-up role, which is
 * moved off a line before its amount is typed. Split transactions keep an empty last row for the
 * next entry.
 */
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"

#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Templates/Editors/ORVCAccountingLineItemEditor.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVTypedAmount.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/KeyValueCoding.h"
#include "platform/UserDefaults.h"
#include "platform/format/DateFormatter.h"
#include "platform/store/ManagedObject.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Looks the text up under the view's name as translation context, so the translations have to list
// these texts there.
QString ORVTransactionEditorPresenterText(const char* text)
{
    return QCoreApplication::translate("ORVTransactionEditorView", text);
}

QString ORVTransactionEditorPresenterAmountText(const std::optional<orv::Decimal>& amount)
{
    // Zero, NaN and no amount show as an empty field. In a pair of payment and deposit fields, the
    // side that holds no amount therefore stays blank.
    if (!amount || amount->isNaN() || amount->isZero())
        return {};
    return amount->toString();
}

// The text a category field shows for an account: a category's full name, "•" and a real
// account's name (as the category field's completions show them).
QString ORVTransactionEditorPresenterAccountText(const ORVCAccountingLineItem::AccountRef& account)
{
    if (!account)
        return {};
    return account->accountKind() == ORVCAccountKindBalanceSheet ? QString(QChar(0x2022)) + account->name() : account->fullName();
}

// The category or real account named by typed text ("•" may stand before an account's name);
// null for unknown text.
ORVCAccountingLineItem::AccountRef ORVTransactionEditorPresenterResolveAccount(ORVCAccountingContext* context, QString name)
{
    if (!context)
        return nullptr;
    const bool markedAccount = name.startsWith(QChar(0x2022));
    if (markedAccount)
        name = name.mid(1).trimmed();
    ORVCAccountingLineItem::AccountRef account;
    // Unmarked text is tried as a category first, so a category wins over an account of the same
    // name. The mark skips the categories, which is how the text shown for an account finds that
    // account again.
    if (!markedAccount)
        account = context->categoryForFullName(name);
    if (!account)
        account = context->primaryAccountForName(name);
    return account;
}

} // namespace

ORVTransactionEditorPresenter::ORVTransactionEditorPresenter() = default;

ORVTransactionEditorPresenter::~ORVTransactionEditorPresenter() = default;

void ORVTransactionEditorPresenter::beginEditing(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool existing)
{
    // Ends a running edit first, so nothing of the previous transaction is left. With a null line
    // item the presenter then simply stays without an editor.
    endEditing();
    if (!lineItem)
        return;
    // Set before resetFixupLineItem runs below, because that method chooses the fix-up line by
    // this flag.
    m_editingNewTransaction = !existing;
    m_transactionEditor = ORVCAccountingTransactionEditor::create();
    m_transactionEditor->setCanEditTransactionAmounts(false);
    m_transactionEditor->setEditingNewTransaction(!existing);
    m_transactionEditor->setPrefersImportRuleCreation(orvPrefersImportRuleCreation(orv::UserDefaults::standard()));
    m_transactionEditor->beginEditingPrimaryAccountLineItem(lineItem);
    m_attachmentEditor.beginEditingTransaction(lineItem->transaction());
    resetFixupLineItem();
    // The states are taken before the placeholder is added, so they describe the transaction as it
    // came.
    buildPreEditStates();
    // A split transaction ends in one empty placeholder split.
    const int count = splitCount();
    // Two filled splits get an empty third row; two splits with the last one empty stay at two. A
    // transaction with one split gets no placeholder.
    if (count > 1 && splitHasValue(count - 1))
        insertNewLineItem();
}

// Can be called at any time, also twice or before the first edit. It writes no pending attachment:
// commitAttachment has to run before it if the file is to be kept.
void ORVTransactionEditorPresenter::endEditing()
{
    if (m_transactionEditor)
        m_transactionEditor->setPrimaryAccountLineItem(nullptr);
    m_transactionEditor.reset();
    m_preEditStates.clear();
    m_editingNewTransaction = false;
    // The attachment's files were settled by the commit chain or the discard; the editor only
    // lets go of the transaction.
    m_attachmentEditor.beginEditingTransaction(nullptr);
}

std::shared_ptr<ORVCAccountingLineItem> ORVTransactionEditorPresenter::primaryAccountLineItem() const
{
    return m_transactionEditor ? m_transactionEditor->primaryAccountLineItem() : nullptr;
}

bool ORVTransactionEditorPresenter::editsCreditCard() const
{
    const auto lineItem = primaryAccountLineItem();
    const auto account = lineItem ? lineItem->account() : nullptr;
    return account && account->accountKind() == 1 && account->accountClass() == ORVCAccountClassCreditCard;
}

// "Payment" stands over opposite columns: for a credit card it heads the increase column, for
// other accounts this one. Code that looks for a column must not go by its title.
QString ORVTransactionEditorPresenter::decreaseColumnTitle() const
{
    return ORVTransactionEditorPresenterText(editsCreditCard() ? "Charge" : "Payment");
}

QString ORVTransactionEditorPresenter::increaseColumnTitle() const
{
    return ORVTransactionEditorPresenterText(editsCreditCard() ? "Payment" : "Deposit");
}

bool ORVTransactionEditorPresenter::hasImportSources() const
{
    const auto lineItem = primaryAccountLineItem();
    return lineItem && !lineItem->importedLineItemSources().isEmpty();
}

bool ORVTransactionEditorPresenter::canCreateImportRule() const
{
    return m_transactionEditor && m_transactionEditor->canCreateImportRule();
}

bool ORVTransactionEditorPresenter::createImportRule() const
{
    return m_transactionEditor && m_transactionEditor->createImportRule();
}

void ORVTransactionEditorPresenter::setCreateImportRule(bool create)
{
    if (m_transactionEditor)
        m_transactionEditor->setCreateImportRule(create);
}

bool ORVTransactionEditorPresenter::isCleared() const
{
    return m_transactionEditor && m_transactionEditor->cleared();
}

bool ORVTransactionEditorPresenter::isReconciled() const
{
    const auto lineItem = primaryAccountLineItem();
    return lineItem && lineItem->reconciledState() == 2;
}

void ORVTransactionEditorPresenter::toggleCleared()
{
    // A reconciled line item keeps its cleared flag; the call then does nothing.
    const auto lineItem = primaryAccountLineItem();
    if (!lineItem || isReconciled())
        return;
    m_transactionEditor->setCleared(!m_transactionEditor->cleared());
    // Whoever changes the cleared flag is not asked about the amounts afterwards.
    if (m_preEditStates.contains(lineItem->uniqueID()))
        m_preEditStates[lineItem->uniqueID()].ignoreAmountChange = true;
}

bool ORVTransactionEditorPresenter::requiresSecurity() const
{
    const auto type =
        m_transactionEditor ? std::dynamic_pointer_cast<ORVCAccountingTransactionType>(m_transactionEditor->transactionType()) : nullptr;
    // False as well when no type is set or nothing is edited, so setSecurityID refuses a security
    // in those cases.
    return type && type->securityRequired();
}

bool ORVTransactionEditorPresenter::setSecurityID(const QString& securityID)
{
    const auto context = accountingContext();
    if (!context || !requiresSecurity())
        return false;
    // An unknown ID answers false and leaves the security chosen before in place.
    const auto security = securityForId(*context, securityID);
    if (!security)
        return false;
    m_transactionEditor->setSecurity(security);
    return true;
}

// A file chosen but not yet stored goes before the stored one, so the form shows what a commit
// would keep. attachmentName and attachmentExportName follow the same order.
QUrl ORVTransactionEditorPresenter::attachmentFileURL() const
{
    if (!m_attachmentEditor.fileURLToImport().isEmpty())
        return m_attachmentEditor.fileURLToImport();
    return m_attachmentEditor.hasAttachment() ? m_attachmentEditor.storedFileURL() : QUrl();
}

QString ORVTransactionEditorPresenter::attachmentName() const
{
    if (!m_attachmentEditor.fileURLToImport().isEmpty())
        return m_attachmentEditor.fileURLToImport().fileName();
    const auto transaction = m_attachmentEditor.transaction();
    const auto attachment = transaction && m_attachmentEditor.hasAttachment() ? transaction->transactionFileAttachment() : nullptr;
    return attachment ? attachment->name() : QString();
}

QString ORVTransactionEditorPresenter::attachmentExportName() const
{
    const QUrl file = attachmentFileURL();
    if (file.isEmpty())
        return {};
    if (!m_attachmentEditor.fileURLToImport().isEmpty())
        return file.fileName();
    const QString name = attachmentName();
    const QString extension = QFileInfo(file.toLocalFile()).suffix();
    // The stored file gives the extension and the attachment gives the name: "Receipt" stored as
    // "a1.pdf" is exported as "Receipt.pdf". Without a name the stored file's own name is used,
    // and without an extension the name stands alone.
    return name.isEmpty() ? file.fileName() : extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

// Copies the attachment to the path, and on failure answers false with a reason. The message
// pointer may be null.
bool ORVTransactionEditorPresenter::exportAttachment(const QString& path, QString* message) const
{
    const auto fail = [message](const QString& reason) {
        if (message)
            *message = reason;
        return false;
    };
    const QUrl file = attachmentFileURL();
    if (file.isEmpty())
        return fail(ORVTransactionEditorPresenterText("There is no attachment to export."));
    QFile source(file.toLocalFile());
    if (!source.open(QIODevice::ReadOnly))
        return fail(ORVTransactionEditorPresenterText("The attachment could not be read: %1").arg(source.errorString()));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed copy leaves
    // a file already at that path as it was.
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly))
        return fail(ORVTransactionEditorPresenterText("The copy could not be written: %1").arg(copy.errorString()));
    QByteArray chunk;
    // Reads in pieces of 1 << 20 bytes (1,048,576), so a large attachment is not held in memory as
    // a whole.
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            return fail(ORVTransactionEditorPresenterText("The copy could not be written: %1").arg(copy.errorString()));
        }
    }
    // An empty read ends the loop both at the end of the file and on a read error. Without this
    // check, a copy cut short by an error would be committed as complete.
    if (source.error() != QFileDevice::NoError) {
        copy.cancelWriting();
        return fail(ORVTransactionEditorPresenterText("The attachment could not be read: %1").arg(source.errorString()));
    }
    if (!copy.commit())
        return fail(ORVTransactionEditorPresenterText("The copy could not be written: %1").arg(copy.errorString()));
    return true;
}

bool ORVTransactionEditorPresenter::commitAttachment(QString* message)
{
    // No transaction means nothing to store, which counts as success so that the caller's commit
    // can go on.
    if (!m_attachmentEditor.transaction())
        return true;
    bool written = false;
    orv::Error error;
    // The callback fills local variables that are read right after this call, so it has to run
    // before the call returns. If it does not run at all, written stays false and the result is a
    // failure.
    m_attachmentEditor.commitChangesToDataStore([&](bool success, const orv::Error& failure) {
        written = success;
        error = failure;
    });
    if (!written && message) {
        // An error with an empty domain counts as no error; the message then leaves out the
        // reason.
        const QString reason = error.domain().isEmpty() ? QString() : error.localizedDescription();
        *message = reason.isEmpty() ? ORVTransactionEditorPresenterText("The attachment could not be saved.")
                                    : ORVTransactionEditorPresenterText("The attachment could not be saved. %1").arg(reason);
    }
    return written;
}

std::shared_ptr<ORVCAccountingContext> ORVTransactionEditorPresenter::accountingContext() const
{
    return m_transactionEditor ? m_transactionEditor->accountingContext() : nullptr;
}

QString ORVTransactionEditorPresenter::accountName() const
{
    const auto lineItem = m_transactionEditor ? m_transactionEditor->primaryAccountLineItem() : nullptr;
    const auto account = lineItem ? lineItem->account() : nullptr;
    return account ? account->name() : QString();
}

std::shared_ptr<ORVCAccountingLineItemEditor> ORVTransactionEditorPresenter::singleSplit() const
{
    if (!m_transactionEditor || m_transactionEditor->orderedSplitLineItems().size() != 1)
        return nullptr;
    return m_transactionEditor->orderedSplitLineItems().first();
}

std::shared_ptr<ORVCAccountingLineItemEditor> ORVTransactionEditorPresenter::split(int index) const
{
    // The income line is tested before the range check, because its constant stands for a special
    // line and not for a position in the ordered list.
    if (m_transactionEditor && index == incomeCategoryLine)
        return m_transactionEditor->securityIncomeCategoryLineItemEditor();
    if (!m_transactionEditor || index < 0 || index >= m_transactionEditor->orderedSplitLineItems().size())
        return nullptr;
    return m_transactionEditor->orderedSplitLineItems().at(index);
}

// The split a value is written into. A new security income transaction (a dividend just started in
// the register) has no income split: its security data chooses one only when the transaction is
// filed, so the income line had nothing to write to and the amount and category typed into it
// were lost. Writing to it chooses it first: the empty split the new transaction came with, else
// a new one. (A split the security data already holds without the editor having been told of it
// is handed over again, so that the editor takes it.)
std::shared_ptr<ORVCAccountingLineItemEditor> ORVTransactionEditorPresenter::writableSplit(int index)
{
    // Ordinary rows, and an income line the editor already knows, need no preparation and go
    // through split unchanged.
    if (index != incomeCategoryLine || !m_transactionEditor || m_transactionEditor->securityIncomeCategoryLineItemEditor())
        return split(index);
    const auto lineItem = m_transactionEditor->primaryAccountLineItem();
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    const auto type = transaction ? transaction->transactionType() : nullptr;
    const auto security = lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()) : nullptr;
    // Null means the line cannot be written to. The split setters that get it write nothing, and
    // those with a result answer true, so no error is shown.
    if (!type || !security || !ORVCAccountingBaseTypeFlags::securityIncomeTransactionType(type->baseType()))
        return nullptr;
    auto chosen = std::dynamic_pointer_cast<ORVCAccountingLineItem>(security->incomeCategoryLineItem());
    if (chosen) {
        // Set to null first so that the call below is a real change. Setting the split it already
        // holds would give the editor nothing to notice.
        security->setIncomeCategoryLineItem(nullptr);
    } else {
        // Takes the first sibling without an account and with a zero amount; the test on chosen
        // keeps later empty ones from replacing it. Reusing it avoids leaving an extra empty split
        // beside the new one.
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            if (!sibling->account() && sibling->accountAmount().isZero() && !chosen)
                chosen = sibling;
        if (!chosen)
            chosen = transaction->insertNewLineItem();
    }
    security->setIncomeCategoryLineItem(chosen);
    // Asks again rather than using chosen, because callers need the line item editor that the
    // transaction editor now holds for this split, not the line item itself.
    return split(index);
}

bool ORVTransactionEditorPresenter::hasIncomeCategoryLine() const
{
    return split(incomeCategoryLine) != nullptr;
}

bool ORVTransactionEditorPresenter::isSingleSplit() const
{
    return singleSplit() != nullptr;
}

// ---- Header ----

namespace {
// The register's short date ("3/14/26"), read leniently.
orv::DateFormatter& ORVTransactionEditorPresenterDateFormatter()
{
    // Built on the first call and shared from then on. Showing and reading dates use this same
    // formatter, so a date the field shows can be read back.
    static orv::DateFormatter formatter = [] {
        orv::DateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Short);
        made.setTimeStyle(orv::DateFormatter::Style::None);
        made.setLenient(true);
        return made;
    }();
    return formatter;
}
} // namespace

QString ORVTransactionEditorPresenter::dateText() const
{
    const auto date = m_transactionEditor ? m_transactionEditor->transactionDate() : std::nullopt;
    return date ? ORVTransactionEditorPresenterDateFormatter().stringFromDate(*date) : QString();
}

// Text that is neither an ISO date nor a short date is refused with a message, and so is an empty
// field. The transaction keeps its date in that case.
bool ORVTransactionEditorPresenter::setDateText(const QString& text, QString* message)
{
    if (!m_transactionEditor)
        return true;
    const QString plain = text.trimmed();
    // ISO ("2026-03-14"), else the register's short form.
    QDate day = QDate::fromString(plain, Qt::ISODate);
    // The lenient parser gets its turn only when the strict ISO form fails, so it cannot read
    // "2026-03-14" in some other way. Its result is turned into local time before the day is
    // taken, since the day meant is the local one.
    if (!day.isValid() && !plain.isEmpty())
        if (const std::optional<orv::Date> parsed = ORVTransactionEditorPresenterDateFormatter().dateFromString(plain))
            day = parsed->toQDateTime().toLocalTime().date();
    if (!day.isValid()) {
        if (message)
            *message = ORVTransactionEditorPresenterText("\u201c%1\u201d is not a date.").arg(plain);
        return false;
    }
    // The day changes; the time of day the transaction had stays.
    const auto current = m_transactionEditor->transactionDate();
    QDateTime moment = current ? current->toQDateTime().toLocalTime() : QDateTime(day, QTime(12, 0));
    if (moment.date() == day)
        return true;
    // With 14 March 09:30 stored and 15 March typed, 15 March 09:30 is written. Keeping the time
    // keeps the transaction's place among others with the same time of day.
    moment.setDate(day);
    m_transactionEditor->setTransactionDate(orv::Date::fromQDateTime(moment));
    return true;
}

QString ORVTransactionEditorPresenter::numberText() const
{
    const QVariant number = m_transactionEditor ? m_transactionEditor->transactionNumber() : QVariant();
    // An invalid QVariant stands for no number, so a stored 0 shows as "0" and not as an empty
    // field.
    return number.isValid() ? QString::number(number.toLongLong()) : QString();
}

bool ORVTransactionEditorPresenter::setNumberText(const QString& text, QString* message)
{
    if (!m_transactionEditor)
        return true;
    const QString plain = text.trimmed();
    // An emptied field removes the number. The setter is called only when there is one to remove.
    if (plain.isEmpty()) {
        if (m_transactionEditor->transactionNumber().isValid())
            m_transactionEditor->setTransactionNumber(QVariant());
        return true;
    }
    bool ok = false;
    const qlonglong number = plain.toLongLong(&ok);
    // Refuses text that is not a whole number, a negative number and one too large for qlonglong,
    // where ok is false. "0012" is read as 12.
    if (!ok || number < 0) {
        if (message)
            *message = ORVTransactionEditorPresenterText("\u201c%1\u201d is not a check number.").arg(plain);
        return false;
    }
    if (m_transactionEditor->transactionNumber() != QVariant(number))
        m_transactionEditor->setTransactionNumber(number);
    return true;
}

namespace {
// A transfer between two accounts has one type for both of its sides, entered from one of them.
// Each side reads it by its own direction: the receiving account's as money in (Deposit), the
// sending account's as money out (Withdrawal). Other types, and a type that agrees with the
// side's direction, read as they are.
std::shared_ptr<ORVCAccountingTransactionType> ORVTransactionEditorPresenterShownType(const ORVCAccountingTransactionEditor& editor)
{
    const auto current = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(editor.transactionType());
    const auto context = editor.accountingContext();
    // Only a cash type with exactly one of the two flags has a direction. When both flags are
    // equal there is nothing to compare with the amount's sign.
    if (!current || !context || !current->cashTransactionType() || current->accountDebit() == current->accountCredit())
        return current;
    // The other side: the one other line with an account (an empty line being typed counts not).
    ORVCAccountingLineItem::AccountRef otherAccount;
    // Ends early at the second line with an account, because a split has no single other side.
    for (const auto& other : editor.orderedSplitLineItems()) {
        const auto account = other ? other->account() : nullptr;
        if (!account)
            continue;
        if (otherAccount)
            return current; // a split
        otherAccount = account;
    }
    if (!otherAccount || otherAccount->accountKind() != 1)
        return current;
    const int direction = editor.accountAmount().sign();
    // A zero amount agrees with every type. An amount of +50 under a type that has only the debit
    // flag does not agree, and is shown as a deposit; -50 under a credit-only type is shown as a
    // withdrawal.
    const bool agrees = direction == 0 || (direction > 0 && current->accountCredit()) || (direction < 0 && current->accountDebit());
    if (agrees)
        return current;
    const auto own = transactionTypeForBaseType(*context, direction > 0 ? ORVCAccountingBaseTypeDeposit : ORVCAccountingBaseTypeWithdrawal);
    // If the context has no type for that base type, the stored one is shown after all.
    return own ? own : current;
}

// Builds the list behind the type menu: the types valid for the account's class, plus the shown
// type if it is not among them, so that the current choice has an entry. Names, index and setters
// each build it anew, so an index counts only until the account, type or amounts change.
QList<std::shared_ptr<ORVCAccountingTransactionType>> ORVTransactionEditorPresenterTypes(const ORVCAccountingTransactionEditor& editor)
{
    const auto context = editor.accountingContext();
    const auto lineItem = editor.primaryAccountLineItem();
    const auto account = lineItem ? lineItem->account() : nullptr;
    if (!context || !account)
        return {};
    QList<qint64> baseTypes;
    for (const quint64 baseType : ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(account->accountClass()))
        baseTypes.append(qint64(baseType));
    QList<std::shared_ptr<ORVCAccountingTransactionType>> types = transactionTypesForBaseTypes(*context, baseTypes);
    const auto current = ORVTransactionEditorPresenterShownType(editor);
    if (current && !types.contains(current))
        types.append(current);
    return types;
}
} // namespace

QStringList ORVTransactionEditorPresenter::transactionTypeNames() const
{
    QStringList names;
    if (m_transactionEditor)
        for (const auto& type : ORVTransactionEditorPresenterTypes(*m_transactionEditor))
            names.append(type->name());
    return names;
}

int ORVTransactionEditorPresenter::transactionTypeIndex() const
{
    if (!m_transactionEditor)
        return -1;
    return int(
        ORVTransactionEditorPresenterTypes(*m_transactionEditor).indexOf(ORVTransactionEditorPresenterShownType(*m_transactionEditor)));
}

// Choosing the entry already shown writes nothing. This matters for a transfer: the shown
// "Deposit" may differ from the stored type, and writing it would change the type for the other
// side too.
void ORVTransactionEditorPresenter::setTransactionTypeIndex(int index)
{
    if (!m_transactionEditor || index == transactionTypeIndex())
        return;
    const auto types = ORVTransactionEditorPresenterTypes(*m_transactionEditor);
    if (index >= 0 && index < types.size())
        m_transactionEditor->setTransactionType(types.at(index));
}

bool ORVTransactionEditorPresenter::setTransactionTypeID(const QString& typeID)
{
    if (!m_transactionEditor)
        return false;
    // Only a type the account's class may use (the list holds those, and the type shown); the
    // type shown is kept as the transaction's.
    const auto current = ORVTransactionEditorPresenterShownType(*m_transactionEditor);
    for (const auto& type : ORVTransactionEditorPresenterTypes(*m_transactionEditor)) {
        // An ID outside the account's list falls through to false, even when the context knows the
        // type.
        if (type->uniqueID() != typeID)
            continue;
        if (type != current)
            m_transactionEditor->setTransactionType(type);
        return true;
    }
    return false;
}

QStringList ORVTransactionEditorPresenter::currencyNames() const
{
    QStringList names;
    if (const auto context = accountingContext())
        for (const auto& currency : context->orderedActiveCurrencies())
            names.append(currency->code());
    return names;
}

int ORVTransactionEditorPresenter::currencyIndex() const
{
    const auto context = accountingContext();
    if (!context)
        return -1;
    // A context implies an editor, because accountingContext gets it from there, so the pointer
    // needs no check of its own. A currency that is not among the active ones gives -1.
    return int(context->orderedActiveCurrencies().indexOf(m_transactionEditor->transactionCurrency()));
}

void ORVTransactionEditorPresenter::setCurrencyIndex(int index)
{
    const auto context = accountingContext();
    if (!context || index == currencyIndex())
        return;
    const auto currencies = context->orderedActiveCurrencies();
    // An index out of range, or a transaction whose currency is fixed, leaves everything as it
    // was. The caller gets no message and has to read currencyIndex again.
    if (index < 0 || index >= currencies.size() || !m_transactionEditor->canEditTransactionCurrency())
        return;
    m_transactionEditor->setTransactionCurrency(currencies.at(index));
    // Whether the account and the transaction share a currency may just have changed, and the
    // choice of the fix-up line depends on it.
    resetFixupLineItem();
}

QString ORVTransactionEditorPresenter::runningBalanceText() const
{
    const auto lineItem = m_transactionEditor ? m_transactionEditor->primaryAccountLineItem() : nullptr;
    // A new transaction shows no balance text, whatever its line item holds.
    if (!lineItem || m_editingNewTransaction)
        return {};
    const std::optional<orv::Decimal> balance = lineItem->runningBalance();
    if (!balance || balance->isNaN())
        return {};
    // Written by the account currency's formatter, as the register and the sidebar write it.
    const auto currency = m_transactionEditor->accountCurrency();
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const auto formatter = info ? info->formatter() : nullptr;
    // Without a currency, its info or a formatter, the plain number is shown.
    return ORVTransactionEditorPresenterText("Balance %1").arg(formatter ? formatter->stringFromNumber(*balance) : balance->toString());
}

bool ORVTransactionEditorPresenter::layoutWithExchangeRates() const
{
    // One rate that can be edited, on the primary line or on any split, is enough for the layout
    // with rates.
    return m_transactionEditor
        && (m_transactionEditor->canEditExchangeRate() || m_transactionEditor->canEditAnySplitLineItemExchangeRates());
}

// ---- Title line ----

QString ORVTransactionEditorPresenter::title() const
{
    return m_transactionEditor ? m_transactionEditor->title() : QString();
}

void ORVTransactionEditorPresenter::setTitle(const QString& title)
{
    // An unchanged title is not written, so merely leaving the field makes no change. setNote
    // works the same way.
    if (m_transactionEditor && title != m_transactionEditor->title())
        m_transactionEditor->setTitle(title);
}

bool ORVTransactionEditorPresenter::selectTemplateObject(const QVariant& completionObject)
{
    // A completion object that is not a template becomes null, and passing null on clears the
    // template selected before.
    return selectTemplate(std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(orv::objectFromVariant(completionObject)));
}

bool ORVTransactionEditorPresenter::selectTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate)
{
    // False tells the caller that the selection did not change, so the fields need no refresh.
    // That includes null when no template was selected.
    if (!m_transactionEditor || m_transactionEditor->selectedTemplate() == transactionTemplate)
        return false;
    m_transactionEditor->setSelectedTemplate(transactionTemplate);
    return true;
}

QString ORVTransactionEditorPresenter::note() const
{
    return m_transactionEditor ? m_transactionEditor->note() : QString();
}

void ORVTransactionEditorPresenter::setNote(const QString& note)
{
    if (m_transactionEditor && note != m_transactionEditor->note())
        m_transactionEditor->setNote(note);
}

QString ORVTransactionEditorPresenter::decreaseText() const
{
    return m_transactionEditor ? ORVTransactionEditorPresenterAmountText(m_transactionEditor->decreasedBalanceAmount()) : QString();
}

QString ORVTransactionEditorPresenter::increaseText() const
{
    return m_transactionEditor ? ORVTransactionEditorPresenterAmountText(m_transactionEditor->increasedBalanceAmount()) : QString();
}

bool ORVTransactionEditorPresenter::setDecreaseText(const QString& text, QString* message)
{
    return setAmountText(text, true, message);
}

bool ORVTransactionEditorPresenter::setIncreaseText(const QString& text, QString* message)
{
    return setAmountText(text, false, message);
}

QString ORVTransactionEditorPresenter::exchangeRateText() const
{
    const auto rate = m_transactionEditor ? m_transactionEditor->exchangeRate() : std::nullopt;
    return rate && !rate->isNaN() ? rate->toString() : QString();
}

QString ORVTransactionEditorPresenter::transactionAmountText() const
{
    return m_transactionEditor ? ORVTransactionEditorPresenterAmountText(m_transactionEditor->transactionAmount()) : QString();
}

bool ORVTransactionEditorPresenter::canEditExchangeRate() const
{
    return m_transactionEditor && m_transactionEditor->canEditExchangeRate();
}

bool ORVTransactionEditorPresenter::setExchangeRateText(const QString& text, QString* message)
{
    if (!m_transactionEditor)
        return true;
    const std::optional<QString> normalized = typedExchangeRate(text, message);
    if (!normalized)
        return false;
    // Compares with the text the field shows, so confirming an untouched rate does not write it
    // again.
    if (*normalized != exchangeRateText())
        m_transactionEditor->setExchangeRate(orv::Decimal::fromString(*normalized));
    return true;
}

bool ORVTransactionEditorPresenter::primaryIsFixUp() const
{
    // The first test keeps a missing fix-up line from matching a missing primary line. A true
    // answer therefore also means that both the editor and the primary line item exist.
    return m_transactionEditor && m_transactionEditor->fixupLineItem()
        && m_transactionEditor->fixupLineItem() == m_transactionEditor->primaryAccountLineItem();
}

void ORVTransactionEditorPresenter::makePrimaryFixUp()
{
    if (m_transactionEditor && !primaryIsFixUp())
        m_transactionEditor->setFixupLineItem(m_transactionEditor->primaryAccountLineItem());
}

// Hands the fix-up role to the last sibling before the user types an amount for the primary line.
// It stays where it is when the primary line can vary its exchange rate or has no siblings. Has to
// be called before the amount is written.
void ORVTransactionEditorPresenter::willEditPrimaryAmount()
{
    if (!primaryIsFixUp() || m_transactionEditor->primaryAccountLineItem()->canVaryExchangeRate())
        return;
    const auto siblings = m_transactionEditor->primaryAccountLineItem()->orderedSiblingLineItems();
    if (!siblings.isEmpty())
        m_transactionEditor->setFixupLineItem(siblings.last());
}

void ORVTransactionEditorPresenter::resetFixupLineItem()
{
    if (!m_transactionEditor || !m_transactionEditor->primaryAccountLineItem())
        return;
    const auto primary = m_transactionEditor->primaryAccountLineItem();
    // An existing transaction in the account's own currency gives the role to its first split, or
    // to the primary line if it has none. A new transaction, or one in another currency, gives it
    // to the primary line.
    if (m_transactionEditor->accountCurrency() == m_transactionEditor->transactionCurrency() && !m_editingNewTransaction) {
        const auto siblings = primary->orderedSiblingLineItems();
        m_transactionEditor->setFixupLineItem(siblings.isEmpty() ? primary : siblings.first());
    } else {
        m_transactionEditor->setFixupLineItem(primary);
    }
}

// ---- The single split ----

QString ORVTransactionEditorPresenter::categoryText() const
{
    return splitCount() == 1 ? splitCategoryText(0) : QString();
}

bool ORVTransactionEditorPresenter::setCategoryText(const QString& text, QString* message)
{
    // The single category and memo fields stand for row 0 and work only while there is exactly one
    // split. With none or several, the text is ignored and counts as accepted.
    return splitCount() == 1 ? setSplitCategoryText(0, text, message) : true;
}

QString ORVTransactionEditorPresenter::memo() const
{
    return splitCount() == 1 ? splitMemo(0) : QString();
}

void ORVTransactionEditorPresenter::setMemo(const QString& memo)
{
    if (splitCount() == 1)
        setSplitMemo(0, memo);
}

// ---- Split rows ----

int ORVTransactionEditorPresenter::splitCount() const
{
    return m_transactionEditor ? int(m_transactionEditor->orderedSplitLineItems().size()) : 0;
}

// A key is the address of the split's editor. It lets a view recognise a row after others were
// inserted or deleted. It must not be kept longer than the editor lives, since a later editor may
// get the same address.
QList<ORVTransactionEditorPresenter::SplitKey> ORVTransactionEditorPresenter::splitKeys() const
{
    QList<SplitKey> keys;
    if (m_transactionEditor)
        for (const auto& editor : m_transactionEditor->orderedSplitLineItems())
            keys.append(reinterpret_cast<SplitKey>(editor.get()));
    return keys;
}

int ORVTransactionEditorPresenter::indexOfSplitKey(SplitKey key) const
{
    // Gives -1 once the split is gone, an index that the caller must not use as a row.
    return int(splitKeys().indexOf(key));
}

QString ORVTransactionEditorPresenter::splitCategoryText(int index) const
{
    const auto editor = split(index);
    return editor ? ORVTransactionEditorPresenterAccountText(editor->account()) : QString();
}

bool ORVTransactionEditorPresenter::setSplitCategoryText(int index, const QString& text, QString* message)
{
    // For the income line this call may already choose or insert the split, before the text is
    // looked at.
    const auto editor = writableSplit(index);
    if (!editor)
        return true;
    const QString name = text.trimmed();
    if (name == splitCategoryText(index))
        return true;
    // An emptied field takes the account away from the split; the split itself and its amount are
    // not touched here.
    if (name.isEmpty()) {
        editor->setAccount(nullptr);
        return true;
    }
    const auto account = ORVTransactionEditorPresenterResolveAccount(m_transactionEditor->accountingContext().get(), name);
    const auto own = m_transactionEditor->primaryAccountLineItem()->account();
    // The edited account itself is refused like an unknown name, as a split has to name the other
    // side of the transaction.
    if (!account || account == own) {
        if (message)
            *message = ORVTransactionEditorPresenterText("There is no category or account named \u201c%1\u201d.").arg(name);
        return false;
    }
    // Different texts can name one account: "Checking" typed over "•Checking" finds the same
    // account if no category has that name, and is then not written again.
    if (account != editor->account())
        editor->setAccount(account);
    return true;
}

QString ORVTransactionEditorPresenter::splitMemo(int index) const
{
    const auto editor = split(index);
    return editor ? editor->memo() : QString();
}

void ORVTransactionEditorPresenter::setSplitMemo(int index, const QString& memo)
{
    // Compares first, so that an unchanged memo is not written.
    if (const auto editor = writableSplit(index); editor && editor->memo() != memo)
        editor->setMemo(memo);
}

// A split's amounts stand in the register's columns: what the split's account gains is paid out
// of the edited account (payment), what it loses is a deposit.
QString ORVTransactionEditorPresenter::splitDecreaseText(int index) const
{
    const auto editor = split(index);
    return editor ? ORVTransactionEditorPresenterAmountText(editor->increasedBalanceAmount()) : QString();
}

QString ORVTransactionEditorPresenter::splitIncreaseText(int index) const
{
    const auto editor = split(index);
    return editor ? ORVTransactionEditorPresenterAmountText(editor->decreasedBalanceAmount()) : QString();
}

bool ORVTransactionEditorPresenter::setSplitDecreaseText(int index, const QString& text, QString* message)
{
    return setSplitAmountText(index, text, true, message);
}

bool ORVTransactionEditorPresenter::setSplitIncreaseText(int index, const QString& text, QString* message)
{
    return setSplitAmountText(index, text, false, message);
}

// A split's amounts stand in the register's columns from the edited account's side: what the
// split's account gains is a payment out of the edited account, so the sides are swapped.
bool ORVTransactionEditorPresenter::setSplitAmountText(int index, const QString& text, bool decrease, QString* message)
{
    const auto editor = writableSplit(index);
    if (!editor)
        return true;
    const std::optional<QString> normalized = typedAmount(text, message);
    if (!normalized)
        return false;
    const QString shown = decrease ? splitDecreaseText(index) : splitIncreaseText(index);
    // Clearing a column writes a zero only if that column shows an amount. With 40 in the payment
    // column, clearing the empty deposit column changes nothing.
    if (normalized->isEmpty()) {
        if (!shown.isEmpty())
            editor->setAccountAmount(orv::Decimal());
        return true;
    }
    if (*normalized == shown)
        return true;
    const orv::Decimal amount = orv::Decimal::fromString(*normalized);
    // A payment of 40 typed for a split raises the balance of the split's account by 40, hence the
    // increase setter for the decrease column.
    if (decrease)
        editor->setIncreasedBalanceAmount(amount);
    else
        editor->setDecreasedBalanceAmount(amount);
    return true;
}

QString ORVTransactionEditorPresenter::splitExchangeRateText(int index) const
{
    const auto editor = split(index);
    const auto rate = editor ? editor->exchangeRate() : std::nullopt;
    return rate && !rate->isNaN() ? rate->toString() : QString();
}

QString ORVTransactionEditorPresenter::splitTransactionAmountText(int index) const
{
    const auto editor = split(index);
    return editor ? ORVTransactionEditorPresenterAmountText(editor->transactionAmount()) : QString();
}

bool ORVTransactionEditorPresenter::setSplitExchangeRateText(int index, const QString& text, QString* message)
{
    const auto editor = writableSplit(index);
    if (!editor)
        return true;
    // An empty or zero rate is refused here too, so a rate cannot be removed by clearing the
    // field.
    const std::optional<QString> normalized = typedExchangeRate(text, message);
    if (!normalized)
        return false;
    if (*normalized != splitExchangeRateText(index))
        editor->setExchangeRate(orv::Decimal::fromString(*normalized));
    return true;
}

bool ORVTransactionEditorPresenter::splitCanVaryExchangeRate(int index) const
{
    const auto editor = split(index);
    return editor && editor->canVaryExchangeRate();
}

QVariantList ORVTransactionEditorPresenter::splitTags(int index) const
{
    QVariantList tags;
    if (const auto editor = split(index))
        for (const auto& tag : editor->tags())
            tags.append(orv::variantFromObject(tag));
    return tags;
}

void ORVTransactionEditorPresenter::setSplitTags(int index, const QVariantList& tags)
{
    const auto editor = writableSplit(index);
    if (!editor)
        return;
    QList<orv::ManagedObjectRef> objects;
    // Values that hold no managed object are dropped and repeated tags are taken once, in the
    // order of their first appearance: A, B, A gives A, B.
    for (const QVariant& value : tags)
        if (const auto tag = std::dynamic_pointer_cast<orv::ManagedObject>(orv::objectFromVariant(value)); tag && !objects.contains(tag))
            objects.append(tag);
    // Replaces the split's whole tag list, so an empty list removes all its tags.
    editor->setTags(objects);
}

// Decides whether a row counts as empty, which the placeholder and the clean-up before a commit
// depend on. A zero or NaN amount counts as nothing typed.
bool ORVTransactionEditorPresenter::splitHasValue(int index) const
{
    const auto editor = split(index);
    if (!editor)
        return false;
    if (!editor->tags().isEmpty() || !editor->memo().isEmpty() || editor->account())
        return true;
    const orv::Decimal amount = editor->accountAmount();
    if (!amount.isNaN() && !amount.isZero())
        return true;
    const auto rate = editor->exchangeRate();
    // A rate of exactly one says nothing either, so a fresh split that has it still counts as
    // empty.
    return rate && !rate->isNaN() && *rate != orv::Decimal::one();
}

bool ORVTransactionEditorPresenter::splitIsFixUp(int index) const
{
    const auto editor = split(index);
    // Compares line items and not editors, because the transaction editor keeps the role as a line
    // item.
    return editor && m_transactionEditor->fixupLineItem() && editor->accountingLineItem() == m_transactionEditor->fixupLineItem();
}

void ORVTransactionEditorPresenter::makeSplitFixUp(int index)
{
    if (const auto editor = split(index); editor && !splitIsFixUp(index))
        m_transactionEditor->setFixupLineItem(editor->accountingLineItem());
}

// Answers the new row's position, or -1 when nothing is edited or no split was made.
int ORVTransactionEditorPresenter::insertNewLineItem()
{
    if (!m_transactionEditor)
        return -1;
    const auto editor = m_transactionEditor->insertNewLineItem();
    return editor ? int(m_transactionEditor->orderedSplitLineItems().indexOf(editor)) : -1;
}

void ORVTransactionEditorPresenter::deleteSplit(int index)
{
    // Rows after the deleted one move up, so indexes taken earlier no longer fit; splitKeys can
    // find the rows again.
    if (const auto editor = split(index))
        m_transactionEditor->deleteLineItem(editor);
}

// Keeps one empty row at the end while the user types. With three rows, text in row 2 adds a row
// 3; emptying row 1 while row 2 is empty removes row 2. At two rows nothing is removed, so the
// form does not fall back to a single split during typing.
void ORVTransactionEditorPresenter::splitDidChangeTextHasData(int index, bool hasData)
{
    const int count = splitCount();
    if (count <= 1)
        return;
    if (hasData && index == count - 1)
        insertNewLineItem();
    else if (!hasData && count > 2 && index == count - 2 && !splitHasValue(count - 1))
        deleteSplit(count - 1);
}

void ORVTransactionEditorPresenter::willEditSplitAmount(int index)
{
    if (!splitIsFixUp(index) || !isSplit())
        return;
    // The placeholder is added first, so that the last sibling taken below is no longer the row
    // being typed into. Without it the role would be handed straight back to that row.
    if (index == splitCount() - 1)
        splitDidChangeTextHasData(index, true);
    const auto siblings = m_transactionEditor->primaryAccountLineItem()->orderedSiblingLineItems();
    if (!siblings.isEmpty())
        m_transactionEditor->setFixupLineItem(siblings.last());
}

// ---- Commit ----

void ORVTransactionEditorPresenter::deleteEmptyLineItems(bool allEmpty)
{
    if (!isSplit())
        return;
    // From the end, so that positions before the deleted row stay valid; the placeholder is the
    // last row as the commit found it.
    const int placeholder = splitCount() - 1;
    // Given one filled and two empty rows, only the last goes when allEmpty is false, and both
    // empty ones when it is true. The count test keeps one row even if all are empty. The
    // placeholder's position is fixed before the loop, so a row that becomes last through a
    // deletion is not taken for it.
    for (int index = placeholder; index >= 0 && splitCount() > 1; --index) {
        if ((index == placeholder || allEmpty) && !splitHasValue(index))
            deleteSplit(index);
    }
}

void ORVTransactionEditorPresenter::updateMemorizedTransaction()
{
    if (!m_transactionEditor)
        return;
    // No template is an answer too (nothing to memorize); only a failure says why.
    orv::Error error;
    if (!m_transactionEditor->updateTransactionTemplateAndCreateIfNeeded(true, &error) && error)
        qCWarning(orvApplicationLog, "The memorized transaction was not updated: %s", qPrintable(error.localizedDescription()));
    // Runs whether or not the template was updated, since the price history does not depend on it.
    m_transactionEditor->updateSecurityPriceHistory();
}

QString ORVTransactionEditorPresenter::titleForSaveAlert() const
{
    const auto type =
        m_transactionEditor ? std::dynamic_pointer_cast<ORVCAccountingTransactionType>(m_transactionEditor->transactionType()) : nullptr;
    // Written with this-> because the local variable hides the method of the same name.
    const QString title = this->title().trimmed();
    // A security transaction is called "this transaction" even when it has a title; so is one
    // whose title is blank.
    if (title.isEmpty() || (type && type->securityRequired()))
        return ORVTransactionEditorPresenterText("this transaction");
    return title;
}

// Has three answers: an empty string for blank text, the number's plain form for a readable
// amount, and nullopt for text that cannot be read. Callers must not mix up the first and the
// last, as one clears and the other is an error.
std::optional<QString> ORVTransactionEditorPresenter::normalizedAmountText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QString();
    const std::optional<orv::Decimal> value = parseTypedAmount(text);
    if (!value)
        return std::nullopt;
    return value->toString();
}

std::optional<QString> ORVTransactionEditorPresenter::typedAmount(const QString& text, QString* message)
{
    std::optional<QString> normalized = normalizedAmountText(text);
    // The message is written only on refusal, so the caller's earlier text survives a success.
    if (!normalized && message)
        *message = ORVTransactionEditorPresenterText("\u201c%1\u201d is not an amount.").arg(text.trimmed());
    return normalized;
}

std::optional<QString> ORVTransactionEditorPresenter::typedExchangeRate(const QString& text, QString* message)
{
    std::optional<QString> normalized = normalizedAmountText(text);
    // Unlike an amount, a rate may be neither blank nor zero: both end in the message below. A
    // result therefore holds a number other than zero.
    if (normalized && !normalized->isEmpty() && !orv::Decimal::fromString(*normalized).isZero())
        return normalized;
    if (message)
        *message = ORVTransactionEditorPresenterText("\u201c%1\u201d is not an exchange rate.").arg(text.trimmed());
    return std::nullopt;
}

bool ORVTransactionEditorPresenter::setAmountText(const QString& text, bool decrease, QString* message)
{
    if (!m_transactionEditor)
        return true;
    const std::optional<QString> normalized = typedAmount(text, message);
    if (!normalized)
        return false;
    // With a deposit of 50, clearing the deposit field sets the account amount to zero.
    if (normalized->isEmpty()) {
        // Clearing one side leaves the other side's amount alone.
        if (!(decrease ? decreaseText() : increaseText()).isEmpty())
            m_transactionEditor->setAccountAmount(orv::Decimal::fromString(u"0"));
        return true;
    }
    // An amount equal to the one shown ends here, before the fix-up role is moved, so confirming a
    // field leaves the whole transaction alone.
    if ((decrease ? decreaseText() : increaseText()) == *normalized)
        return true;
    const orv::Decimal amount = orv::Decimal::fromString(*normalized);
    // Has to come before the amount is set; otherwise the primary line would still hold the fix-up
    // role while its own amount changes.
    willEditPrimaryAmount();
    if (decrease)
        m_transactionEditor->setDecreasedBalanceAmount(amount);
    else
        m_transactionEditor->setIncreasedBalanceAmount(amount);
    return true;
}
