#include "Settings/Public/ORVCategoryEditorController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

#include <algorithm>

namespace {

constexpr QChar ORVCategoryEditorAccountMark(0x2022);

// Text compared without case, accents or width.
QString ORVCategoryEditorFolded(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            folded.append(c);
    return folded.toCaseFolded();
}

} // namespace

ORVCategoryEditorController::ORVCategoryEditorController(QObject* parent)
    : QObject(parent)
    , m_model(new QStringListModel(this))
{
    m_completer = new QCompleter(m_model, this);
    // The list is ours (children after ":", accounts after categories): shown as it is.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        // The chosen entry names its account exactly (a category and an account may share a
        // name); the field takes the account's text without the list's mark.
        AccountRef chosen;
        for (const Item& item : orderedCategoryAccounts())
            if (item.displayString == text) {
                chosen = item.account;
                break;
            }
        if (m_field) {
            m_field->setText(chosen ? fieldText(*chosen) : text);
            m_field->setModified(true);
        }
        if (chosen) {
            m_editInProgress = true;
            setSelectedCategory(chosen);
            m_editInProgress = false;
            if (m_didSelectObject)
                m_didSelectObject(chosen);
            return;
        }
        resolveText(text);
    });
}

ORVCategoryEditorController::~ORVCategoryEditorController() = default;

void ORVCategoryEditorController::setAccountingContext(const ContextRef& context)
{
    if (context == m_context.lock())
        return;
    m_context = context;
    m_itemsValid = false;
}

void ORVCategoryEditorController::setCategoryTextField(QLineEdit* field)
{
    if (field == m_field)
        return;
    if (m_field) {
        disconnect(m_field, nullptr, this, nullptr);
        m_completer->setWidget(nullptr);
    }
    m_field = field;
    if (!field)
        return;
    field->setText(m_selectedCategory ? fieldText(*m_selectedCategory) : QString());
    m_completer->setWidget(field);
    connect(field, &QLineEdit::textEdited, this, &ORVCategoryEditorController::textEdited);
    connect(field, &QLineEdit::editingFinished, this, [this] {
        if (m_field && m_field->isModified())
            resolveText(m_field->text());
    });
}

void ORVCategoryEditorController::setSelectedCategory(const AccountRef& category)
{
    if (category == m_selectedCategory)
        return;
    if (!m_editInProgress && m_field)
        m_field->setText(category ? fieldText(*category) : QString());
    m_selectedCategory = category;
}

QString ORVCategoryEditorController::fullyQualifiedDisplayName(const ORVCAccountingAccountBase& account)
{
    if (account.accountKind() == ORVCAccountKindBalanceSheet)
        return QString(ORVCategoryEditorAccountMark) + account.name();
    return account.fullName();
}

QString ORVCategoryEditorController::fieldText(const ORVCAccountingAccountBase& account)
{
    return account.accountKind() == ORVCAccountKindBalanceSheet ? account.name() : account.fullName();
}

const QList<ORVCategoryEditorController::Item>& ORVCategoryEditorController::orderedCategoryAccounts()
{
    if (m_itemsValid)
        return m_items;
    m_items.clear();
    m_itemsValid = true;
    const ContextRef context = m_context.lock();
    if (!context)
        return m_items;
    for (const auto& account : context->orderedActiveDestinationAccounts()) {
        if (!account)
            continue;
        const bool realAccount = account->accountKind() == ORVCAccountKindBalanceSheet;
        m_items.append({account, realAccount ? account->name() : account->fullName(), fullyQualifiedDisplayName(*account)});
    }
    // Categories first, then real accounts; by full name without case, case breaking ties.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        const bool aAccount = a.account->accountKind() == ORVCAccountKindBalanceSheet;
        const bool bAccount = b.account->accountKind() == ORVCAccountKindBalanceSheet;
        if (aAccount != bAccount)
            return bAccount;
        const int folded = QString::compare(a.account->fullName(), b.account->fullName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.account->fullName() < b.account->fullName();
    });
    return m_items;
}

ORVCategoryEditorController::AccountRef ORVCategoryEditorController::accountForFullName(const QString& text)
{
    const QString wanted = ORVCategoryEditorFolded(text.trimmed());
    if (wanted.isEmpty())
        return nullptr;
    for (const Item& item : orderedCategoryAccounts()) {
        const bool realAccount = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(item.account) != nullptr;
        if (ORVCategoryEditorFolded(item.displayString) == wanted || (realAccount && ORVCategoryEditorFolded(item.account->name()) == wanted)) {
            // An item deleted from its context names nothing.
            return item.account->managedObjectContext() ? item.account : nullptr;
        }
    }
    return nullptr;
}

QStringList ORVCategoryEditorController::categoryNamesForPartialWord(const QString& partialWord)
{
    QStringList names;
    const bool parentMode = partialWord.size() > 1 && partialWord.endsWith(QLatin1Char(':'));
    const QString word = ORVCategoryEditorFolded(parentMode ? partialWord.chopped(1) : partialWord);
    bool parentOffered = false;
    for (const Item& item : orderedCategoryAccounts()) {
        if (partialWord.isEmpty()) {
            names.append(item.displayString);
            continue;
        }
        if (item.matchString.size() < word.size())
            continue;
        const bool matches = ORVCategoryEditorFolded(item.matchString).startsWith(word)
                             || ORVCategoryEditorFolded(item.displayString).startsWith(word);
        if (!matches)
            continue;
        if (!parentMode) {
            names.append(item.displayString);
            continue;
        }
        // Parent mode: the children of the typed category, after the parent's own path.
        const qsizetype colon = item.matchString.lastIndexOf(QLatin1Char(':'));
        if (colon < 1)
            continue;
        const QString path = item.matchString.left(colon + 1);
        if (!parentOffered && path.size() >= word.size()) {
            names.append(path);
            parentOffered = true;
        }
        names.append(item.displayString);
    }
    return names;
}

void ORVCategoryEditorController::textEdited(const QString& text)
{
    if (m_shouldBeginEditing && !m_shouldBeginEditing())
        return;
    m_model->setStringList(categoryNamesForPartialWord(text));
    if (text.isEmpty() || m_model->rowCount() == 0) {
        if (m_completer->popup())
            m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
}

void ORVCategoryEditorController::resolveText(const QString& text)
{
    // The field's own text for the chosen account keeps naming it, even where a category of the
    // same name would be found first.
    const bool showsSelection =
        m_selectedCategory && ORVCategoryEditorFolded(text.trimmed()) == ORVCategoryEditorFolded(fieldText(*m_selectedCategory));
    const AccountRef account = showsSelection && m_selectedCategory->managedObjectContext() ? m_selectedCategory : accountForFullName(text);
    m_editInProgress = true;
    setSelectedCategory(account);
    m_editInProgress = false;
    if (m_didSelectObject)
        m_didSelectObject(account);
}
