#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Templates/Editors/ORVCAccountingLineItemEditor.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "platform/Decimal.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString ORVTransactionEditorPresenterText(const char* text)
{
    return QCoreApplication::translate("ORVTransactionEditorView", text);
}

QString ORVTransactionEditorPresenterAmountText(const std::optional<orv::Decimal>& amount)
{
    if (!amount || amount->isNaN() || amount->isZero())
        return {};
    return amount->toString();
}

} // namespace

ORVTransactionEditorPresenter::ORVTransactionEditorPresenter() = default;

ORVTransactionEditorPresenter::~ORVTransactionEditorPresenter() = default;

void ORVTransactionEditorPresenter::beginEditing(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool existing)
{
    endEditing();
    if (!lineItem)
        return;
    m_editingNewTransaction = !existing;
    m_transactionEditor = ORVCAccountingTransactionEditor::create();
    m_transactionEditor->setEditingNewTransaction(!existing);
    m_transactionEditor->beginEditingPrimaryAccountLineItem(lineItem);
}

void ORVTransactionEditorPresenter::endEditing()
{
    if (m_transactionEditor)
        m_transactionEditor->setPrimaryAccountLineItem(nullptr);
    m_transactionEditor.reset();
    m_editingNewTransaction = false;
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

bool ORVTransactionEditorPresenter::isSingleSplit() const
{
    return singleSplit() != nullptr;
}

QString ORVTransactionEditorPresenter::title() const
{
    return m_transactionEditor ? m_transactionEditor->title() : QString();
}

void ORVTransactionEditorPresenter::setTitle(const QString& title)
{
    if (m_transactionEditor && title != m_transactionEditor->title())
        m_transactionEditor->setTitle(title);
}

QString ORVTransactionEditorPresenter::categoryText() const
{
    const auto split = singleSplit();
    const auto account = split ? split->account() : nullptr;
    if (!account)
        return {};
    return account->accountKind() == ORVCAccountKindCategory ? account->fullName() : account->name();
}

bool ORVTransactionEditorPresenter::setCategoryText(const QString& text, QString* message)
{
    const auto split = singleSplit();
    if (!split)
        return true;
    const QString name = text.trimmed();
    if (name == categoryText())
        return true;
    if (name.isEmpty()) {
        split->setAccount(nullptr);
        return true;
    }
    const auto context = m_transactionEditor->accountingContext();
    ORVCAccountingLineItem::AccountRef account;
    if (context) {
        account = context->categoryForFullName(name);
        if (!account)
            account = context->primaryAccountForName(name);
    }
    const auto own = m_transactionEditor->primaryAccountLineItem()->account();
    if (!account || account == own) {
        if (message)
            *message = ORVTransactionEditorPresenterText("There is no category or account named \u201c%1\u201d.").arg(name);
        return false;
    }
    split->setAccount(account);
    return true;
}

QString ORVTransactionEditorPresenter::memo() const
{
    const auto split = singleSplit();
    return split ? split->memo() : QString();
}

void ORVTransactionEditorPresenter::setMemo(const QString& memo)
{
    if (const auto split = singleSplit(); split && split->memo() != memo)
        split->setMemo(memo);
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

std::optional<QString> ORVTransactionEditorPresenter::normalizedAmountText(const QString& text)
{
    QString plain = text.trimmed();
    if (plain.isEmpty())
        return QString();
    const QLocale locale;
    // Group separators are decoration; the locale's decimal point becomes a dot.
    plain.remove(locale.groupSeparator());
    if (locale.groupSeparator() != QStringLiteral(","))
        plain.remove(QLatin1Char(','));
    if (locale.decimalPoint() != QStringLiteral("."))
        plain.replace(locale.decimalPoint(), QStringLiteral("."));
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    const orv::Decimal value = orv::Decimal::fromString(plain);
    if (value.isNaN())
        return std::nullopt;
    return value.toString();
}

bool ORVTransactionEditorPresenter::setAmountText(const QString& text, bool decrease, QString* message)
{
    if (!m_transactionEditor)
        return true;
    const std::optional<QString> normalized = normalizedAmountText(text);
    if (!normalized) {
        if (message)
            *message = ORVTransactionEditorPresenterText("\u201c%1\u201d is not an amount.").arg(text.trimmed());
        return false;
    }
    if (normalized->isEmpty()) {
        // Clearing one side leaves the other side's amount alone.
        if (!(decrease ? decreaseText() : increaseText()).isEmpty())
            m_transactionEditor->setAccountAmount(orv::Decimal::fromString(u"0"));
        return true;
    }
    if ((decrease ? decreaseText() : increaseText()) == *normalized)
        return true;
    const orv::Decimal amount = orv::Decimal::fromString(*normalized);
    if (decrease)
        m_transactionEditor->setDecreasedBalanceAmount(amount);
    else
        m_transactionEditor->setIncreasedBalanceAmount(amount);
    return true;
}
