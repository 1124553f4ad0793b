#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QSet>

namespace {

// Observation contexts: their text is their identity.
char transactionEditorSiblingLineItemsChangedContext[] = "kSiblingLineItemsChangedContext";
char transactionEditorTypeChangedContext[] = "kTransactionTyleChangedContext";
char transactionEditorIncomeCategoryLineItemChangedContext[] = "kIncomeCategoryLineItemChangedContext";
char transactionEditorVaryExchangeRateChangedContext[] = "kLineItemVaryExchangeRateChangedContext";

const QString transactionEditorLineItemsPath = QStringLiteral("transaction.lineItems");
const QString transactionEditorTypePath = QStringLiteral("transaction.transactionType");
const QString transactionEditorIncomeCategoryPath = QStringLiteral("securityLineItem.incomeCategoryLineItem");
const QString transactionEditorCanVaryExchangeRate = QStringLiteral("canVaryExchangeRate");

} // namespace

std::shared_ptr<ORVCAccountingTransactionEditor> ORVCAccountingTransactionEditor::create()
{
    return std::make_shared<ORVCAccountingTransactionEditor>();
}

ORVCAccountingTransactionEditor::ORVCAccountingTransactionEditor() = default;

ORVCAccountingTransactionEditor::~ORVCAccountingTransactionEditor()
{
    if (m_contextChangeToken.isValid())
        orv::NotificationCenter::defaultCenter().removeObserver(m_contextChangeToken);
    stopObservingSplitEditors();
    for (const auto& editor : std::as_const(m_orderedSplitLineItems))
        editor->setTransactionEditor(nullptr);
    if (m_securityIncomeCategoryLineItemEditor)
        m_securityIncomeCategoryLineItemEditor->setTransactionEditor(nullptr);
    stopObservingPrimaryLineItem();
}

std::shared_ptr<ORVCAccountingTransactionEditor> ORVCAccountingTransactionEditor::self()
{
    return std::static_pointer_cast<ORVCAccountingTransactionEditor>(shared_from_this());
}

ORVCAccountingTransactionEditor::TransactionRef ORVCAccountingTransactionEditor::transaction() const
{
    return m_primaryAccountLineItem ? m_primaryAccountLineItem->transaction() : nullptr;
}

bool ORVCAccountingTransactionEditor::canEditLineItem(const LineItemRef& lineItem)
{
    if (!lineItem)
        return false;
    const auto transaction = lineItem->transaction();
    const auto type = transaction ? transaction->transactionType() : nullptr;
    if (type && type->securityRequired())
        return lineItem->findSecurityLineItemCreate(true) != nullptr;
    const auto account = lineItem->account();
    return account && account->accountKind() == ORVCAccountKindBalanceSheet;
}

// ---- Lifecycle ----

void ORVCAccountingTransactionEditor::beginEditingPrimaryAccountLineItem(const LineItemRef& lineItem)
{
    setPrimaryAccountLineItem(lineItem);
    if (m_editedImportTemplateSelector) {
        willChangeValueForKey(QStringLiteral("editedImportTemplateSelector"));
        m_editedImportTemplateSelector.reset();
        didChangeValueForKey(QStringLiteral("editedImportTemplateSelector"));
    }
    const auto siblings = lineItem ? lineItem->orderedSiblingLineItems() : QList<LineItemRef>();
    const LineItemRef detail = siblings.isEmpty() ? nullptr : siblings.first();
    m_initialTitle = title();
    m_initialTransactionType = transactionType();
    m_initialTransactionAmount = transactionAmount();
    m_initialDetailAccount = detail ? detail->account() : nullptr;
    m_initialDetailMemo = detail ? detail->memo() : QString();
    m_initialNote = note();

    setUserEditedFields(0);
    ORVCAccountingTransactionFieldOptions autofill = ORVCAccountingTransactionFieldTitle;
    if (m_editingNewTransaction)
        autofill |= ORVCAccountingTransactionFieldTransactionType;
    if (!m_initialTransactionAmount || m_initialTransactionAmount->isZero())
        autofill |= ORVCAccountingTransactionFieldAmount;
    if (siblings.size() == 1 && (!m_initialDetailAccount || m_initialDetailAccount->accountKind() == ORVCAccountKindCategory)
        && m_initialDetailMemo.isEmpty())
        autofill |= ORVCAccountingTransactionFieldLineItems;
    if (m_initialNote.isEmpty())
        autofill |= ORVCAccountingTransactionFieldNote;
    const auto transaction = this->transaction();
    if (!transaction || transaction->checkNumber().value_or(0) == 0)
        autofill |= ORVCAccountingTransactionFieldTransactionNumber;
    m_autofilledFields = autofill;

    setCreateImportRule(false);
    const auto type = transactionType();
    if (type && type->securityRequired())
        return;
    const auto extension = m_accountingContext ? templateContextExtension(*m_accountingContext) : nullptr;
    if (extension && transaction) {
        const auto candidates = extension->transactionTemplatesForPayee(transaction->title(), true);
        willChangeValueForKey(QStringLiteral("selectedTemplate"));
        m_selectedTemplate = candidates.isEmpty() ? nullptr : candidates.first();
        didChangeValueForKey(QStringLiteral("selectedTemplate"));
    }
    const bool numbered = (type && type->baseType() == ORVCAccountingBaseTypeCheck) || transactionNumber().toLongLong() != 0;
    setCreateImportRule(numbered ? false : m_prefersImportRuleCreation);
    scanImportRuleDefault();
}

// An existing import rule for a source turns the option on, an excluded expression turns it
// off; the first source that changes it decides.
void ORVCAccountingTransactionEditor::scanImportRuleDefault()
{
    const auto extension = m_accountingContext ? templateContextExtension(*m_accountingContext) : nullptr;
    if (!extension || !m_primaryAccountLineItem)
        return;
    for (const auto& source : m_primaryAccountLineItem->importedLineItemSources()) {
        const QString expression = importExpressionForSource(source);
        if (!m_createImportRule && !extension->importSourceTemplateSelectorsForExpression(expression).isEmpty()) {
            setCreateImportRule(true);
            return;
        }
        if (m_createImportRule && extension->isImportSourceMatchExpressionExculded(expression)) {
            setCreateImportRule(false);
            return;
        }
    }
}

QString ORVCAccountingTransactionEditor::importExpressionForSource(const ORVCAccountingLineItem::SourceRef& source) const
{
    const auto context = source ? ::accountingContext(*source) : nullptr;
    const auto extension = context ? templateContextExtension(*context) : nullptr;
    return extension ? extension->importSourceMatchExpressionForLineItemSourceDetails(source->details()) : QString();
}

void ORVCAccountingTransactionEditor::stopObservingPrimaryLineItem()
{
    if (!m_primaryAccountLineItem)
        return;
    m_primaryAccountLineItem->removeObserver(this, transactionEditorLineItemsPath, transactionEditorSiblingLineItemsChangedContext);
    m_primaryAccountLineItem->removeObserver(this, transactionEditorTypePath, transactionEditorTypeChangedContext);
    m_primaryAccountLineItem->removeObserver(this, transactionEditorIncomeCategoryPath,
                                             transactionEditorIncomeCategoryLineItemChangedContext);
}

void ORVCAccountingTransactionEditor::setPrimaryAccountLineItem(const LineItemRef& lineItem)
{
    if (lineItem == m_primaryAccountLineItem)
        return;
    stopObservingPrimaryLineItem();
    willChangeValueForKey(QStringLiteral("primaryAccountLineItem"));
    m_primaryAccountLineItem = lineItem;
    didChangeValueForKey(QStringLiteral("primaryAccountLineItem"));
    setAccountingContext(lineItem ? ::accountingContext(*lineItem) : nullptr);
    if (!lineItem)
        return;
    const auto options = orv::KeyValueObservingOptionNew | orv::KeyValueObservingOptionInitial;
    lineItem->addObserver(this, transactionEditorLineItemsPath, options, transactionEditorSiblingLineItemsChangedContext);
    lineItem->addObserver(this, transactionEditorTypePath, options, transactionEditorTypeChangedContext);
    lineItem->addObserver(this, transactionEditorIncomeCategoryPath, options, transactionEditorIncomeCategoryLineItemChangedContext);
    lineItem->findSecurityLineItemCreate(true);
}

void ORVCAccountingTransactionEditor::setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (context == m_accountingContext)
        return;
    auto& center = orv::NotificationCenter::defaultCenter();
    if (m_contextChangeToken.isValid())
        center.removeObserver(m_contextChangeToken);
    m_contextChangeToken = {};
    willChangeValueForKey(QStringLiteral("accountingContext"));
    m_accountingContext = context;
    didChangeValueForKey(QStringLiteral("accountingContext"));
    setValidTransactionCurencies(context ? context->orderedActiveCurrencies() : QList<CurrencyRef>());
    if (!context)
        return;
    // The editor lives on the context's queue, where the context posts; the registration ends
    // with the editor.
    m_contextChangeToken = center.addObserver(
        ORVCAccountingContextDidChangeNotification, context.get(), [this](const orv::Notification&) { accountingContextChanged(); }, this);
}

void ORVCAccountingTransactionEditor::accountingContextChanged()
{
    setValidTransactionCurencies(m_accountingContext ? m_accountingContext->orderedActiveCurrencies() : QList<CurrencyRef>());
    followSiblingLineItems();
}

void ORVCAccountingTransactionEditor::followSiblingLineItems()
{
    if (!m_primaryAccountLineItem || !m_primaryAccountLineItem->transaction())
        return;
    QList<LineItemRef> siblings = m_primaryAccountLineItem->orderedSiblingLineItems();
    if (m_securityIncomeCategoryLineItemEditor)
        siblings.removeAll(m_securityIncomeCategoryLineItemEditor->accountingLineItem());
    QList<LineItemRef> current;
    for (const auto& editor : std::as_const(m_orderedSplitLineItems))
        current.append(editor->accountingLineItem());
    if (current != siblings)
        updateSiblingLineItemEditorsForLineItems(m_primaryAccountLineItem->orderedSiblingLineItems());
}

bool ORVCAccountingTransactionEditor::commitEdit(orv::Error* error)
{
    if (!m_accountingContext) {
        orv::setError(error,
                      orv::Error::make(ORVCAccountingTransactionEditorErrorDomain, ORVCAccountingTransactionEditorErrorNoEdit,
                                       QStringLiteral("There is no transaction being edited.")));
        return false;
    }
    return m_accountingContext->commitChanges(error);
}

void ORVCAccountingTransactionEditor::setCreateImportRule(bool create)
{
    if (create == m_createImportRule)
        return;
    willChangeValueForKey(QStringLiteral("createImportRule"));
    m_createImportRule = create;
    didChangeValueForKey(QStringLiteral("createImportRule"));
}

void ORVCAccountingTransactionEditor::setEditingNewTransaction(bool editingNew)
{
    if (editingNew == m_editingNewTransaction)
        return;
    m_editingNewTransaction = editingNew;
    if (editingNew)
        m_autofilledFields |= ORVCAccountingTransactionFieldTransactionType;
    else
        m_autofilledFields &= ~ORVCAccountingTransactionFieldTransactionType;
}

void ORVCAccountingTransactionEditor::setUserEditedFields(ORVCAccountingTransactionFieldOptions fields)
{
    if (fields == m_userEditedFields)
        return;
    willChangeValueForKey(QStringLiteral("userEditedFields"));
    m_userEditedFields = fields;
    didChangeValueForKey(QStringLiteral("userEditedFields"));
}

void ORVCAccountingTransactionEditor::setAutofilledFields(ORVCAccountingTransactionFieldOptions fields)
{
    if (fields == m_autofilledFields)
        return;
    willChangeValueForKey(QStringLiteral("autofilledFields"));
    m_autofilledFields = fields;
    didChangeValueForKey(QStringLiteral("autofilledFields"));
}

void ORVCAccountingTransactionEditor::markFieldsUserEdited(ORVCAccountingTransactionFieldOptions fields)
{
    setUserEditedFields(m_userEditedFields | fields);
    setAutofilledFields(m_autofilledFields & ~fields);
}

// ---- Observation ----

void ORVCAccountingTransactionEditor::observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object,
                                                             const orv::KeyValueChange& change, void* context)
{
    Q_UNUSED(keyPath);
    if (context == transactionEditorSiblingLineItemsChangedContext) {
        auto* lineItem = dynamic_cast<ORVCAccountingLineItem*>(object);
        updateSiblingLineItemEditorsForLineItems(lineItem ? lineItem->orderedSiblingLineItems() : QList<LineItemRef>());
    } else if (context == transactionEditorTypeChangedContext) {
        updateSiblingLineItemEditorsForLineItems(m_primaryAccountLineItem ? m_primaryAccountLineItem->orderedSiblingLineItems()
                                                                          : QList<LineItemRef>());
    } else if (context == transactionEditorIncomeCategoryLineItemChangedContext) {
        incomeCategoryLineItemChanged();
    } else if (context == transactionEditorVaryExchangeRateChangedContext) {
        if (change.isPrior)
            willChangeValueForKey(QStringLiteral("canEditAnySplitLineItemExchangeRates"));
        else
            didChangeValueForKey(QStringLiteral("canEditAnySplitLineItemExchangeRates"));
    }
}

void ORVCAccountingTransactionEditor::incomeCategoryLineItemChanged()
{
    const auto securityLineItem = m_primaryAccountLineItem ? orvcSecurityData(m_primaryAccountLineItem->securityLineItem()) : nullptr;
    const auto income =
        securityLineItem ? std::dynamic_pointer_cast<ORVCAccountingLineItem>(securityLineItem->incomeCategoryLineItem()) : nullptr;
    if (income) {
        if (m_securityIncomeCategoryLineItemEditor)
            m_securityIncomeCategoryLineItemEditor->setAccountingLineItem(income);
        else
            setSecurityIncomeCategoryLineItemEditor(ORVCAccountingLineItemEditor::create(income, self()));
    } else {
        setSecurityIncomeCategoryLineItemEditor(nullptr);
    }
    updateSiblingLineItemEditorsForLineItems(m_primaryAccountLineItem ? m_primaryAccountLineItem->orderedSiblingLineItems()
                                                                      : QList<LineItemRef>());
}

void ORVCAccountingTransactionEditor::setSecurityIncomeCategoryLineItemEditor(const ORVCAccountingLineItemEditorRef& editor)
{
    if (editor == m_securityIncomeCategoryLineItemEditor)
        return;
    willChangeValueForKey(QStringLiteral("securityIncomeCategoryLineItemEditor"));
    m_securityIncomeCategoryLineItemEditor = editor;
    didChangeValueForKey(QStringLiteral("securityIncomeCategoryLineItemEditor"));
}

// ---- Splits ----

void ORVCAccountingTransactionEditor::updateSiblingLineItemEditorsForLineItems(const QList<LineItemRef>& lineItems)
{
    QList<LineItemRef> splits = lineItems;
    if (m_securityIncomeCategoryLineItemEditor)
        splits.removeAll(m_securityIncomeCategoryLineItemEditor->accountingLineItem());
    QList<ORVCAccountingLineItemEditorRef> editors;
    for (const auto& lineItem : std::as_const(splits)) {
        ORVCAccountingLineItemEditorRef reused;
        for (const auto& editor : std::as_const(m_orderedSplitLineItems)) {
            if (editor->accountingLineItem() == lineItem) {
                reused = editor;
                break;
            }
        }
        editors.append(reused ? reused : ORVCAccountingLineItemEditor::create(lineItem, self()));
    }
    for (const auto& editor : std::as_const(m_orderedSplitLineItems))
        if (!editors.contains(editor))
            editor->setTransactionEditor(nullptr);
    setOrderedSplitLineItems(editors);
}

void ORVCAccountingTransactionEditor::stopObservingSplitEditors()
{
    for (const auto& editor : std::as_const(m_orderedSplitLineItems))
        editor->removeObserver(this, transactionEditorCanVaryExchangeRate, transactionEditorVaryExchangeRateChangedContext);
}

void ORVCAccountingTransactionEditor::setOrderedSplitLineItems(const QList<ORVCAccountingLineItemEditorRef>& editors)
{
    if (editors == m_orderedSplitLineItems)
        return repairFixupLineItem();
    stopObservingSplitEditors();
    willChangeValueForKey(QStringLiteral("orderedSplitLineItems"));
    m_orderedSplitLineItems = editors;
    didChangeValueForKey(QStringLiteral("orderedSplitLineItems"));
    const auto options = orv::KeyValueObservingOptionNew | orv::KeyValueObservingOptionOld | orv::KeyValueObservingOptionPrior;
    for (const auto& editor : std::as_const(m_orderedSplitLineItems))
        editor->addObserver(this, transactionEditorCanVaryExchangeRate, options, transactionEditorVaryExchangeRateChangedContext);
    repairFixupLineItem();
}

// A fix-up line item of another transaction (or none) becomes the last sibling.
void ORVCAccountingTransactionEditor::repairFixupLineItem()
{
    const auto transaction = this->transaction();
    if (m_fixupLineItem && transaction && m_fixupLineItem->transaction() == transaction)
        return;
    const auto siblings = m_primaryAccountLineItem ? m_primaryAccountLineItem->orderedSiblingLineItems() : QList<LineItemRef>();
    setFixupLineItem(siblings.isEmpty() ? nullptr : siblings.last());
}

void ORVCAccountingTransactionEditor::setFixupLineItem(const LineItemRef& lineItem)
{
    if (lineItem == m_fixupLineItem)
        return;
    willChangeValueForKey(QStringLiteral("fixupLineItem"));
    m_fixupLineItem = lineItem;
    didChangeValueForKey(QStringLiteral("fixupLineItem"));
}

ORVCAccountingLineItemEditorRef ORVCAccountingTransactionEditor::insertNewLineItem()
{
    const auto transaction = this->transaction();
    if (!transaction)
        return nullptr;
    const auto lineItem = transaction->insertNewLineItem();
    if (!lineItem)
        return nullptr;
    if (const auto context = lineItem->managedObjectContext())
        context->processPendingChanges();
    followSiblingLineItems();
    markFieldsUserEdited(ORVCAccountingTransactionFieldAmount | ORVCAccountingTransactionFieldLineItems);
    for (const auto& editor : std::as_const(m_orderedSplitLineItems))
        if (editor->accountingLineItem() == lineItem)
            return editor;
    return nullptr;
}

void ORVCAccountingTransactionEditor::deleteLineItem(const ORVCAccountingLineItemEditorRef& editor)
{
    const auto transaction = this->transaction();
    if (!transaction || !editor)
        return;
    const LineItemRef lineItem = editor->accountingLineItem();
    transaction->beginEditing();
    // A refused deletion leaves the fix-up line item as it was; the transaction is still rebalanced.
    if (transaction->deleteLineItem(lineItem, nullptr) && lineItem == m_fixupLineItem)
        setFixupLineItem(nullptr);
    transaction->endEditingWithFixupLineItem(m_fixupLineItem);
    followSiblingLineItems();
    if (!m_fixupLineItem) {
        const auto siblings = m_primaryAccountLineItem->orderedSiblingLineItems();
        setFixupLineItem(siblings.isEmpty() ? nullptr : siblings.last());
    }
}

bool ORVCAccountingTransactionEditor::canEditAnySplitLineItemExchangeRates() const
{
    for (const auto& editor : m_orderedSplitLineItems)
        if (editor->canVaryExchangeRate())
            return true;
    return false;
}

// ---- Plain transaction fields ----

std::optional<orv::Date> ORVCAccountingTransactionEditor::transactionDate() const
{
    const auto transaction = this->transaction();
    return transaction ? transaction->date() : std::nullopt;
}

void ORVCAccountingTransactionEditor::setTransactionDate(const std::optional<orv::Date>& date)
{
    if (const auto transaction = this->transaction())
        (void)transaction->setDate(date);
}

QVariant ORVCAccountingTransactionEditor::transactionNumber() const
{
    const auto transaction = this->transaction();
    const auto number = transaction ? transaction->checkNumber() : std::nullopt;
    return number ? QVariant(*number) : QVariant();
}

void ORVCAccountingTransactionEditor::setTransactionNumber(const QVariant& number)
{
    if (const auto transaction = this->transaction())
        (void)transaction->setCheckNumber(number);
    markFieldsUserEdited(ORVCAccountingTransactionFieldTransactionNumber);
}

QString ORVCAccountingTransactionEditor::title() const
{
    const auto transaction = this->transaction();
    return transaction ? transaction->title() : QString();
}

void ORVCAccountingTransactionEditor::setTitle(const QString& title)
{
    const auto transaction = this->transaction();
    if (!transaction)
        return;
    const QString current = transaction->title();
    if (current.isNull() == title.isNull() && current == title)
        return;
    (void)transaction->setTitle(title);
    markFieldsUserEdited(ORVCAccountingTransactionFieldTitle);
}

QString ORVCAccountingTransactionEditor::note() const
{
    const auto transaction = this->transaction();
    return transaction ? transaction->note() : QString();
}

void ORVCAccountingTransactionEditor::setNote(const QString& note)
{
    const auto transaction = this->transaction();
    if (!transaction)
        return;
    const QString current = transaction->note();
    if (current.isNull() == note.isNull() && current == note)
        return;
    (void)transaction->setNote(note);
    markFieldsUserEdited(ORVCAccountingTransactionFieldNote);
}

bool ORVCAccountingTransactionEditor::cleared() const
{
    return m_primaryAccountLineItem && m_primaryAccountLineItem->cleared();
}

void ORVCAccountingTransactionEditor::setCleared(bool cleared)
{
    if (!m_primaryAccountLineItem || m_primaryAccountLineItem->reconciledState() == ORVCAccountingLineItem::Reconciled)
        return;
    (void)m_primaryAccountLineItem->setCleared(cleared);
}

bool ORVCAccountingTransactionEditor::reconciled() const
{
    return m_primaryAccountLineItem && m_primaryAccountLineItem->reconciledState() == ORVCAccountingLineItem::Reconciled;
}

ORVCAccountingTransactionEditor::CurrencyRef ORVCAccountingTransactionEditor::transactionCurrency() const
{
    const auto transaction = this->transaction();
    return transaction ? transaction->currency() : nullptr;
}

void ORVCAccountingTransactionEditor::setTransactionCurrency(const CurrencyRef& currency)
{
    if (const auto transaction = this->transaction())
        (void)transaction->setCurrency(currency ? currency : accountCurrency());
}

ORVCAccountingTransactionEditor::CurrencyRef ORVCAccountingTransactionEditor::accountCurrency() const
{
    return m_primaryAccountLineItem ? m_primaryAccountLineItem->accountCurrency() : nullptr;
}

void ORVCAccountingTransactionEditor::setValidTransactionCurencies(const QList<CurrencyRef>& currencies)
{
    if (currencies == m_validTransactionCurencies)
        return;
    willChangeValueForKey(QStringLiteral("validTransactionCurencies"));
    m_validTransactionCurencies = currencies;
    didChangeValueForKey(QStringLiteral("validTransactionCurencies"));
}

bool ORVCAccountingTransactionEditor::hasImportSources() const
{
    return m_primaryAccountLineItem && !m_primaryAccountLineItem->importedLineItemSources().isEmpty();
}

bool ORVCAccountingTransactionEditor::canEditTransactionCurrency() const
{
    return m_accountingContext && m_accountingContext->orderedActiveCurrencies().size() > 1;
}

bool ORVCAccountingTransactionEditor::canEditExchangeRate() const
{
    return m_primaryAccountLineItem && m_primaryAccountLineItem->canVaryExchangeRate();
}

bool ORVCAccountingTransactionEditor::canEditTransactionAmount() const
{
    return m_primaryAccountLineItem && m_primaryAccountLineItem->canVaryTransactionAmount();
}

bool ORVCAccountingTransactionEditor::validateTransactionType(QVariant& type, orv::Error* error) const
{
    const auto transaction = this->transaction();
    return !transaction || transaction->validateValueForKey(type, QStringLiteral("transactionType"), error);
}
