#include "Settings/Presenters/ORVPrimaryAccountSettingsPresenter.h"

#include "Settings/Presenters/ORVSettingsMainContext.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/format/NumberFormatter.h"
#include "platform/predicate/Predicate.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The text without its accents and in one case.
QString accountSettingsFolded(const QString& text)
{
    QString folded;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    return folded.toCaseFolded();
}

// By full name ignoring case and accents: the names are compared folded (the collator of the
// running locale may set accented letters apart), each folded once into a sort key of the
// collator; names equal when folded go by their own text, then by their accounts' ids. The
// accounts come unsorted: the store's sort by name would be thrown away here.
QList<std::shared_ptr<ORVCAccountingPrimaryAccount>>
accountSettingsSorted(const QList<std::shared_ptr<ORVCAccountingPrimaryAccount>>& accounts)
{
    struct Keyed {
        QCollatorSortKey key;
        QString name;
        std::shared_ptr<ORVCAccountingPrimaryAccount> account;
    };
    const QCollator collator;
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(accounts.size()));
    for (const auto& account : accounts)
        if (account) {
            QString name = account->fullName();
            keyed.push_back({collator.sortKey(accountSettingsFolded(name)), std::move(name), account});
        }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& left, const Keyed& right) {
        if (const int order = left.key.compare(right.key))
            return order < 0;
        if (const int order = left.name.compare(right.name))
            return order < 0;
        return left.account->uniqueId() < right.account->uniqueId();
    });
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> sorted;
    sorted.reserve(qsizetype(keyed.size()));
    for (Keyed& entry : keyed)
        sorted.append(std::move(entry.account));
    return sorted;
}

} // namespace

ORVPrimaryAccountSettingsViewInfo::ORVPrimaryAccountSettingsViewInfo(std::shared_ptr<ORVCAccountingPrimaryAccount> account, bool active,
                                                                     QImage image, orv::Decimal balance, QString balanceText)
    : m_account(std::move(account)), m_active(active), m_image(std::move(image)), m_balance(std::move(balance)),
      m_balanceText(std::move(balanceText))
{
}

QString ORVPrimaryAccountSettingsViewInfo::accountID() const
{
    return m_account ? m_account->uniqueId() : QString();
}

QString ORVPrimaryAccountSettingsViewInfo::name() const
{
    return m_account ? m_account->name() : QString();
}

QString ORVPrimaryAccountSettingsViewInfo::fullName() const
{
    return m_account ? m_account->fullName() : QString();
}

QVariant ORVPrimaryAccountSettingsViewInfo::valueForKey(const QString& key) const
{
    if (key == QLatin1String("account"))
        return orv::variantFromObject(m_account);
    if (key == QLatin1String("name"))
        return name();
    if (key == QLatin1String("fullName"))
        return fullName();
    if (key == QLatin1String("active"))
        return m_active;
    if (key == QLatin1String("image"))
        return m_image;
    if (key == QLatin1String("balance"))
        return QVariant::fromValue(m_balance);
    if (key == QLatin1String("balanceText"))
        return m_balanceText;
    return orv::KeyValueCoding::valueForKey(key);
}

bool ORVPrimaryAccountSettingsViewInfo::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("active"))
        return true;
    return orv::KeyValueCoding::setValueForKey(value, key, error);
}

void ORVPrimaryAccountSettingsPresenter::setMainContext(const ContextRef& context, ORVDocument* document)
{
    m_access = ORVDocumentAccess(document);
    if (m_mainContext == context)
        return;
    m_mainContext = context;
    m_rows.clear();
}

bool ORVPrimaryAccountSettingsPresenter::refresh(const QString& searchString, orv::Error* error)
{
    // The rows shown keep their accounts until the new rows are made: the fetch then finds each
    // account already in the context instead of making it again, and none is torn down between.
    const QList<ORVPrimaryAccountSettingsViewInfoRef> shown = std::exchange(m_rows, {});
    if (!m_mainContext)
        return true;
    const QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> accounts = accountSettingsSorted(m_mainContext->allSourceAccounts());
    std::optional<orv::Predicate> filter;
    if (!searchString.isEmpty())
        // The text is an argument of the format, never part of it.
        filter = orv::Predicate::predicateWithFormat(QStringLiteral("name contains[cd] %@"), {searchString});
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> listed;
    for (const auto& account : accounts) {
        if (!account)
            continue;
        if (!filter) {
            listed.append(account);
            continue;
        }
        const auto probe = std::make_shared<ORVPrimaryAccountSettingsViewInfo>(account, true, QImage(), orv::Decimal(), QString());
        if (filter->evaluateWithObject(orv::variantFromObject(probe)))
            listed.append(account);
    }
    // Every listed account's balance in one read.
    const QList<std::shared_ptr<ORVCAccountingAccountBase>> bases(listed.begin(), listed.end());
    const std::optional<QList<orv::Decimal>> balances = balancesOfAccountsByDate(bases, orv::Date::distantFuture(), error);
    if (!balances)
        return false;
    // The document's few currencies read at once and held while the rows are made, so that each
    // account's currency is found among them rather than read on its own.
    const auto currencies = m_mainContext->orderedActiveCurrencies();
    // One picture per account class: every row of a class shows the same one.
    QHash<quint64, QImage> icons;
    QHash<QString, std::shared_ptr<ORVFNumberFormatter>> formatters;
    for (qsizetype index = 0; index < listed.size(); ++index) {
        const auto& account = listed.at(index);
        const orv::Decimal balance = index < balances->size() ? balances->at(index) : orv::Decimal();
        const auto currency = account->currency();
        // One formatter per currency: each read of an account's currency may hand out a new
        // object, whose formatter would be set up again for every row.
        const QString currencyID = currency ? currency->uniqueId() : QString();
        auto formatter = formatters.find(currencyID);
        if (formatter == formatters.end()) {
            const auto info = currency ? currency->currencyInfo() : nullptr;
            formatter = formatters.insert(currencyID, info ? info->formatter() : nullptr);
        }
        const QString text = *formatter ? (*formatter)->stringFromNumber(balance) : balance.toString();
        const quint64 accountClass = quint64(account->accountClass());
        auto icon = icons.find(accountClass);
        if (icon == icons.end())
            icon = icons.insert(accountClass, m_iconMaker ? m_iconMaker(accountClass) : QImage());
        m_rows.append(std::make_shared<ORVPrimaryAccountSettingsViewInfo>(account, !account->hidden(), *icon, balance, text));
    }
    return true;
}

bool ORVPrimaryAccountSettingsPresenter::toggleHiddenFlag(qsizetype row, orv::Error* error)
{
    if (!m_mainContext || row < 0 || row >= m_rows.size() || !m_rows.at(row)->account())
        return false;
    const auto& account = m_rows.at(row)->account();
    if (account->setHidden(!account->hidden(), error))
        return orvSettingsCommit(m_access, m_mainContext, error);
    // Nothing half-made waits for a later commit: the list shows what is stored.
    m_mainContext->discardChanges();
    return false;
}
