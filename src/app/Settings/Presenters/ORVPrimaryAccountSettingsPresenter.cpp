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

// Whether the text is plain ASCII, which has no accents and folds by lowering its letters.
bool accountSettingsIsAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The text without its accents and in one case.
QString accountSettingsFolded(const QString& text)
{
    // Most names: without the decomposition and a character-by-character copy.
    if (accountSettingsIsAscii(text)) {
        QString folded(text.size(), Qt::Uninitialized);
        std::transform(text.cbegin(), text.cend(), folded.begin(), [](QChar c) {
            const char16_t unit = c.unicode();
            return QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit);
        });
        return folded;
    }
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
    m_rowFormatters.clear();
    m_currencies.clear();
    m_icons.clear();
}

struct ORVPrimaryAccountSettingsPresenter::RowMaking {
    QList<AccountRef> listed;
    // The last refresh's rows with the formatter of each one's balance text.
    QList<ORVPrimaryAccountSettingsViewInfoRef> shown;
    QList<const ORVFNumberFormatter*> shownFormatters;
    // Where each account's row stood among them, made the first time an account is not found
    // at its own place (the order seldom changes).
    QHash<const ORVCAccountingPrimaryAccount*, qsizetype> shownPlaces;
    HeldCurrencies currencies;
    QHash<quint64, QImage> icons;
    QList<const ORVFNumberFormatter*> rowFormatters;

    // The place of the account's row among the shown ones, or -1.
    qsizetype shownPlace(const ORVCAccountingPrimaryAccount* account, qsizetype index)
    {
        if (index < shown.size() && shown.at(index)->account().get() == account)
            return index;
        if (shownPlaces.isEmpty())
            for (qsizetype place = 0; place < shown.size(); ++place)
                shownPlaces.insert(shown.at(place)->account().get(), place);
        return shownPlaces.value(account, -1);
    }
};

bool ORVPrimaryAccountSettingsPresenter::refresh(const QString& searchString, orv::Error* error)
{
    // The rows shown keep their accounts until the new rows are made: the fetch then finds each
    // account already in the context instead of making it again, and none is torn down between.
    RowMaking making;
    making.shown = std::exchange(m_rows, {});
    making.shownFormatters = std::exchange(m_rowFormatters, {});
    if (!m_mainContext)
        return true;
    making.listed = listedAccounts(searchString);
    // Every listed account's balance in one read.
    const QList<std::shared_ptr<ORVCAccountingAccountBase>> bases(making.listed.begin(), making.listed.end());
    const std::optional<QList<orv::Decimal>> balances = balancesOfAccountsByDate(bases, orv::Date::distantFuture(), error);
    if (!balances)
        return false;
    // The document's few currencies read at once and held while the rows are made, so that each
    // account's currency is found among them rather than read on its own.
    const auto currencies = m_mainContext->orderedActiveCurrencies();
    m_rows.reserve(making.listed.size());
    making.rowFormatters.reserve(making.listed.size());
    for (qsizetype index = 0; index < making.listed.size(); ++index)
        m_rows.append(rowOfAccount(making, index, index < balances->size() ? balances->at(index) : orv::Decimal()));
    m_rowFormatters = std::move(making.rowFormatters);
    m_currencies = std::move(making.currencies);
    m_icons = std::move(making.icons);
    return true;
}

QList<ORVPrimaryAccountSettingsPresenter::AccountRef> ORVPrimaryAccountSettingsPresenter::listedAccounts(const QString& searchString) const
{
    const QList<AccountRef> accounts = accountSettingsSorted(m_mainContext->allSourceAccounts());
    std::optional<orv::Predicate> filter;
    if (!searchString.isEmpty())
        // The text is an argument of the format, never part of it.
        filter = orv::Predicate::predicateWithFormat(QStringLiteral("name contains[cd] %@"), {searchString});
    QList<AccountRef> listed;
    listed.reserve(accounts.size());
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
    return listed;
}

ORVPrimaryAccountSettingsViewInfoRef ORVPrimaryAccountSettingsPresenter::rowOfAccount(RowMaking& making, qsizetype index,
                                                                                      const orv::Decimal& balance)
{
    const AccountRef& account = making.listed.at(index);
    const ORVFNumberFormatter* formatter = formatterOfAccount(making, *account);
    const QImage icon = iconOfClass(making, quint64(account->accountClass()));
    const bool active = !account->hidden();
    making.rowFormatters.append(formatter);
    const qsizetype place = making.shownPlace(account.get(), index);
    if (place >= 0 && place < making.shownFormatters.size()) {
        const ORVPrimaryAccountSettingsViewInfoRef& shown = making.shown.at(place);
        // The same formatter (held since, so no other one took its address) and the same
        // balance make the same text.
        if (shown->active() == active && shown->balance() == balance && shown->image().cacheKey() == icon.cacheKey()
            && making.shownFormatters.at(place) == formatter)
            return shown;
    }
    QString text = formatter ? formatter->stringFromNumber(balance) : balance.toString();
    return std::make_shared<ORVPrimaryAccountSettingsViewInfo>(account, active, icon, balance, std::move(text));
}

const ORVFNumberFormatter* ORVPrimaryAccountSettingsPresenter::formatterOfAccount(RowMaking& making,
                                                                                  const ORVCAccountingPrimaryAccount& account) const
{
    // One formatter per currency, found by the currency object: the currencies are held, so
    // each account's read of its currency hands out the one object while it is unchanged.
    std::shared_ptr<ORVCAccountingCurrency> currency = account.currency();
    auto held = making.currencies.find(currency.get());
    if (held == making.currencies.end()) {
        const auto info = currency ? currency->currencyInfo() : nullptr;
        auto formatter = info ? info->formatter() : nullptr;
        held = making.currencies.insert(currency.get(), HeldCurrency{std::move(currency), std::move(formatter)});
    }
    return held->formatter.get();
}

QImage ORVPrimaryAccountSettingsPresenter::iconOfClass(RowMaking& making, quint64 accountClass) const
{
    // One picture per account class: every row of a class shows the same one.
    auto icon = making.icons.find(accountClass);
    if (icon == making.icons.end()) {
        QImage made = m_iconMaker ? m_iconMaker(accountClass) : QImage();
        // The last refresh's own picture while it looks the same, so its rows can stay.
        const auto last = m_icons.constFind(accountClass);
        if (last != m_icons.cend() && last->devicePixelRatio() == made.devicePixelRatio() && *last == made)
            made = *last;
        icon = making.icons.insert(accountClass, std::move(made));
    }
    return *icon;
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
