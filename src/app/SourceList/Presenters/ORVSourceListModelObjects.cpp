/*
 * Builds the sidebar's rows and computes their values, by two routes that must agree. The object
 * route walks managed objects (accounts, groups, budgets, reports); the stored route works on
 * plain values fetched in bulk and addresses accounts and groups by their index in
 * StoredAccountGroups. Reads on the stored route answer nullopt when they cannot vouch for the
 * result, which leaves the caller to go by objects. NodeCache carries icons and items through one
 * build of rows, ValueCache and StoredValuePass carry balances, currencies and totals through one
 * pass of values. Filling a ValueCache with prepareValueCache first is optional: what it lacks is
 * read singly.
 */
#include "SourceList/Presenters/ORVSourceListModelObjects.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanCollateral.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/Calendar.h"
#include "platform/store/StoredValueFetch.h"

#include <QSet>

namespace {

using NodeType = ORVDocumentSourceListNodeType;
using AccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;

// A value in the making: none (the object has no value), an amount, or an amount that could not be
// converted for want of an exchange rate, which spoils every total it would join.
struct ModelObjectsValue {
    // The caches keep a state as a plain int, and the stored route takes any state of zero or more
    // as a total already computed, so no enumerator may become negative.
    enum class State {
        None,
        Amount,
        NoRate
    };
    State state = State::None;
    orv::Decimal amount;

    static ModelObjectsValue of(const orv::Decimal& amount) { return {State::Amount, amount}; }
    static ModelObjectsValue noRate() { return {State::NoRate, {}}; }
    // Outside callers get nullopt both for no value and for a missing rate. Code that must tell
    // the two apart, as the group totals do, has to look at the state before this call.
    std::optional<orv::Decimal> optional() const { return state == State::Amount ? std::optional(amount) : std::nullopt; }
};

// The pointer is borrowed from the currency and is used up within the call that asks for it; don't
// store it.
const orv::DecimalBehavior* modelObjectsBehavior(const ORVCAccountingCurrencyInfo& currency)
{
    return currency.behavior().get();
}

// The sum with the currency's rounding; a missing rate anywhere spoils it.
ModelObjectsValue modelObjectsAdd(const ModelObjectsValue& sum, const ModelObjectsValue& value, const ORVCAccountingCurrencyInfo& currency)
{
    // The missing rate is tested first so that it wins over an absent value. Starting from no
    // value, adding 100 gives 100, adding 50 gives 150, and adding an amount without a rate gives
    // no rate, which every later addition then keeps.
    if (sum.state == ModelObjectsValue::State::NoRate || value.state == ModelObjectsValue::State::NoRate)
        return ModelObjectsValue::noRate();
    // No value is neutral and not zero: a sum of nothing but absent values stays absent.
    if (value.state == ModelObjectsValue::State::None)
        return sum;
    if (sum.state == ModelObjectsValue::State::None)
        return value;
    // An addition that yields no number is treated like a missing rate, so the total disappears
    // instead of showing a wrong figure.
    const auto added = orvfDecimalNumberByAdding(sum.amount, value.amount, modelObjectsBehavior(currency));
    return added ? ModelObjectsValue::of(*added) : ModelObjectsValue::noRate();
}

// The amount of the source currency expressed in the destination; no rate when the two differ and
// the document knows no rate between them (it is never taken as one to one).
ModelObjectsValue modelObjectsConvert(const orv::Decimal& amount, const QString& sourceCurrencyID,
                                      const ORVCAccountingCurrencyInfo& destination, ORVCAccountingContext& context)
{
    // An amount whose currency is unknown (empty id) is taken to be in the destination currency
    // already, unlike a known currency without a rate.
    if (sourceCurrencyID.isEmpty() || sourceCurrencyID == destination.currencyId())
        return ModelObjectsValue::of(amount);
    const auto exchange = orvcExchangeRateContextExtension(context);
    const auto rate = exchange ? exchange->exchangeRateForSourceCurrency(sourceCurrencyID, destination.currencyId()) : nullptr;
    // A rate record without a number in it counts as no rate. Once past this test `exchange` is
    // known to be non-null too.
    if (!rate || !rate->exchangeRate())
        return ModelObjectsValue::noRate();
    const auto converted = exchange->amountByExchangingAmount(amount, sourceCurrencyID, &destination);
    return converted ? ModelObjectsValue::of(*converted) : ModelObjectsValue::noRate();
}

using ValueCache = ORVSourceListModelObjects::ValueCache;

// The pass's entry of the account, made at its first use (with its unique id when it is known).
ValueCache::Account& modelObjectsAccountEntry(ValueCache& cache, const AccountRef& account, const QString* uniqueID = nullptr)
{
    // Entries are keyed by the object's address, so two objects standing for the same account
    // would get two entries. The reference handed back points into the cache: use it before
    // anything else can add an account.
    auto found = cache.accounts.find(account.get());
    if (found != cache.accounts.end())
        return *found;
    ValueCache::Account entry;
    entry.object = account;
    entry.uniqueID = uniqueID ? *uniqueID : account->uniqueId();
    entry.currency = account->currency();
    // `currency` is the account's own object, while `heldCurrency` is the first object met in the
    // pass for that currency id, so accounts of one currency share it. Without a currency the id
    // stays empty, and modelObjectsConvert then leaves the amount as it is.
    if (entry.currency) {
        entry.currencyID = entry.currency->uniqueId();
        const auto held = cache.currencies.constFind(entry.currencyID);
        entry.heldCurrency = held != cache.currencies.cend() ? *held : entry.currency;
        if (held == cache.currencies.cend())
            cache.currencies.insert(entry.currencyID, entry.currency);
    }
    return *cache.accounts.insert(account.get(), std::move(entry));
}

// Whether accounts of the class hold securities.
bool modelObjectsClassHoldsSecurities(qint64 accountClass)
{
    return ORVCAccountingAccountBase::accountSubTypeForClass(ORVCAccountClass(accountClass)) == ORVCAccountSubTypeInvestment;
}

// The balance plus the account's holdings at the end of today, in its own currency (of that id).
orv::Decimal modelObjectsWithHoldings(const orv::Decimal& balance, const AccountRef& account,
                                      const std::shared_ptr<ORVCAccountingCurrency>& accountCurrency, ORVCAccountingContext& context)
{
    // The portfolio is valued at the start of tomorrow, which takes in the whole of today. At
    // 14:30 on 5 March, `today` is 5 March 00:00 and `endOfToday` is 6 March 00:00. The step is a
    // calendar day and not 24 hours, so it also holds on days when the clocks change.
    auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
    const orv::Calendar calendar = context.contextCalendar();
    const orv::Date today = calendar.startOfDay(calendar.now());
    const orv::Date endOfToday = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, today).value_or(calendar.now());
    const ORVFAmount holdings = portfolio->portfolioValueForDate(endOfToday, ORVCAccountingAccountPortfolio::AllHoldings);
    // Without an amount for the holdings the balance stands alone.
    if (!holdings)
        return balance;
    const auto accountInfo = accountCurrency ? accountCurrency->currencyInfo() : nullptr;
    // Balance and holdings are added in the account's own currency, with that currency's rounding
    // when its info is at hand. If the sum cannot be formed, the balance is the answer.
    const auto sum = orvfDecimalNumberByAdding(balance, holdings, accountInfo ? modelObjectsBehavior(*accountInfo) : nullptr);
    return sum ? *sum : balance;
}

// The account's balance plus its holdings, in its own currency (of that id).
orv::Decimal modelObjectsAccountOwnValue(const AccountRef& account, const std::optional<orv::Decimal>& readAhead,
                                         const std::shared_ptr<ORVCAccountingCurrency>& accountCurrency, bool holdsSecurities,
                                         ORVCAccountingContext& context)
{
    // The balance after the last line item, whatever its date.
    const orv::Decimal value = readAhead ? *readAhead : balanceByDate(*account, orv::Date::distantFuture());
    // The caller decides whether holdings matter, because it may know that from the account's
    // class without asking the object. The portfolio is built for such accounts alone.
    return holdsSecurities ? modelObjectsWithHoldings(value, account, accountCurrency, context) : value;
}

// With a cache, the value in the account's own currency is computed once and kept, while the
// conversion is done at each call. One pass can therefore ask for the same account in several
// currencies without computing its holdings again. Without a cache everything is read afresh.
ModelObjectsValue modelObjectsAccountValue(const AccountRef& account, const ORVCAccountingCurrencyInfo& currency,
                                           ORVCAccountingContext& context, ValueCache* cache)
{
    if (!cache) {
        const auto accountCurrency = account->currency();
        const orv::Decimal value =
            modelObjectsAccountOwnValue(account, std::nullopt, accountCurrency, account->supportsSecurityLineItems(), context);
        return modelObjectsConvert(value, accountCurrency ? accountCurrency->uniqueId() : QString(), currency, context);
    }
    const ValueCache::Account& entry = modelObjectsAccountEntry(*cache, account);
    if (!entry.ownValue) {
        // Entries made by noteStoredAccount already know this from the stored class; for the
        // others the account is asked.
        const bool holdsSecurities = entry.holdsSecurities ? *entry.holdsSecurities : account->supportsSecurityLineItems();
        const orv::Decimal value = modelObjectsAccountOwnValue(account, entry.balance, entry.currency, holdsSecurities, context);
        // Found again: the computation may have added entries.
        cache->accounts[account.get()].ownValue = value;
    }
    const ValueCache::Account& computed = *cache->accounts.constFind(account.get());
    return modelObjectsConvert(*computed.ownValue, computed.currencyID, currency, context);
}

// The collapsed value is an asset's value together with the loans it secures, as shown when its
// row hides the loans. An account without such loans has none, and the caller then uses its plain
// value. An asset worth 300,000 with a loan balance of -200,000 collapses to 100,000.
ModelObjectsValue modelObjectsAccountCollapsedValue(const AccountRef& account, const ORVCAccountingCurrencyInfo& currency,
                                                    ORVCAccountingContext& context, ValueCache* cache)
{
    QList<ORVCAccountingLoanCollateralRef> collaterals;
    if (cache && cache->collateralsByAsset) {
        // Once the map has been read for the whole document, an empty one settles the question for
        // each account without making a cache entry.
        if (cache->collateralsByAsset->isEmpty())
            return {};
        collaterals = cache->collateralsByAsset->value(modelObjectsAccountEntry(*cache, account).uniqueID);
    } else if (const auto loans = loanContextExtension(context)) {
        collaterals =
            loans->findLoanCollateralsForAssetAccountID(cache ? modelObjectsAccountEntry(*cache, account).uniqueID : account->uniqueId());
    }
    if (collaterals.isEmpty())
        return {};
    // Starts from a real zero, since at this point there is at least one loan to add.
    ModelObjectsValue loansTotal = ModelObjectsValue::of(orv::Decimal());
    for (const auto& collateral : collaterals) {
        const QString liabilityID = collateral->liabilityAccountID();
        // Accounts read ahead are used first; the context is asked just for those the cache does
        // not hold.
        const auto held = cache ? std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(cache->accountsByID.value(liabilityID)) : nullptr;
        const auto liability = held ? held : context.primaryAccountForId(liabilityID);
        // One loan whose account is gone takes away the whole collapsed value, since a partial
        // total would overstate or understate the asset.
        if (!liability)
            return {};
        loansTotal = modelObjectsAdd(loansTotal, modelObjectsAccountValue(liability, currency, context, cache), currency);
    }
    return modelObjectsAdd(modelObjectsAccountValue(account, currency, context, cache), loansTotal, currency);
}

// Declared ahead because the functions call each other in a circle: a group's value needs its
// members' collapsed values, and a member that is itself a group leads back here.
ModelObjectsValue modelObjectsValue(const orv::ManagedObjectRef& object, const ORVCAccountingCurrencyInfo& currency,
                                    ORVCAccountingContext& context, ValueCache* cache);

ModelObjectsValue modelObjectsCollapsedValue(const orv::ManagedObjectRef& object, const ORVCAccountingCurrencyInfo& currency,
                                             ORVCAccountingContext& context, ValueCache* cache)
{
    if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
        return modelObjectsAccountCollapsedValue(account, currency, context, cache);
    // A collapsed group shows the same figure as an open one, as its total already covers its
    // members.
    if (std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
        return modelObjectsValue(object, currency, context, cache);
    return {};
}

// Adds up the members in the wanted currency. A group without members, or with none that has a
// value, keeps the state None and so shows no value instead of zero.
ModelObjectsValue modelObjectsGroupTotal(const ORVCAccountingGroup& group, const ORVCAccountingCurrencyInfo& currency,
                                         ORVCAccountingContext& context, ValueCache* cache)
{
    ModelObjectsValue total;
    const QString identifier = group.uniqueID();
    // The default-made iterator stands in when there is no cache; the test of `cache` on the next
    // line keeps it from being compared or read. A group that was not prepared falls back to
    // resolving its members itself.
    const auto read = cache ? cache->groupMembers.constFind(identifier) : QHash<QString, QList<orv::ManagedObjectRef>>::const_iterator();
    const QList<orv::ManagedObjectRef> members = cache && read != cache->groupMembers.cend() ? *read : group.arrangedGroupableObjects();
    // Hidden members count although they have no rows.
    for (const orv::ManagedObjectRef& member : members) {
        // The collapsed value is tried first so that an asset counts net of its loans. Only None
        // falls back to the plain value: a loan without an exchange rate answers NoRate, which
        // must go on to spoil the group's total and not be replaced by the asset alone.
        ModelObjectsValue value = modelObjectsCollapsedValue(member, currency, context, cache);
        if (value.state == ModelObjectsValue::State::None)
            value = modelObjectsValue(member, currency, context, cache);
        total = modelObjectsAdd(total, value, currency);
    }
    return total;
}

// A group's total, computed once a pass for each currency.
ModelObjectsValue modelObjectsGroupValue(const std::shared_ptr<ORVCAccountingGroup>& group, const ORVCAccountingCurrencyInfo& currency,
                                         ORVCAccountingContext& context, ValueCache* cache)
{
    if (!cache)
        return modelObjectsGroupTotal(*group, currency, context, nullptr);
    // The currency belongs to the key because a total is kept after conversion, unlike an
    // account's own value. Nested groups profit as well: a subgroup totalled for its parent is
    // ready when its own row asks.
    const std::pair<const orv::ManagedObject*, QString> key(group.get(), currency.currencyId());
    if (const auto known = cache->groupTotals.constFind(key); known != cache->groupTotals.cend())
        return {ModelObjectsValue::State(known->state), known->amount};
    // The total is computed before the insertion, since the recursion adds the totals of subgroups
    // to the same map.
    const ModelObjectsValue total = modelObjectsGroupTotal(*group, currency, context, cache);
    cache->groupTotals.insert(key, {group, int(total.state), total.amount});
    return total;
}

// Sends each kind of object to its own computation. Budgets, reports and null objects have no
// value and answer None.
ModelObjectsValue modelObjectsValue(const orv::ManagedObjectRef& object, const ORVCAccountingCurrencyInfo& currency,
                                    ORVCAccountingContext& context, ValueCache* cache)
{
    if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
        return modelObjectsAccountValue(account, currency, context, cache);
    if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
        return modelObjectsGroupValue(group, currency, context, cache);
    return {};
}

using StoredValuePass = ORVSourceListModelObjects::StoredValuePass;

// The stored account's own value (computed once a pass) in the currency.
ModelObjectsValue modelObjectsStoredAccountValue(StoredValuePass& pass, qsizetype account, const ORVCAccountingCurrencyInfo& currency,
                                                 ORVCAccountingContext& context)
{
    // `account` is an index that serves both lists: the pass keeps its running data at the same
    // place where the stored read keeps the account's values.
    StoredValuePass::Account& entry = pass.accounts[account];
    if (!entry.ownValue) {
        const ORVSourceListModelObjects::StoredAccount& stored = pass.stored().accounts[account];
        // The balance is set first and stays the answer if the account's object cannot be had. For
        // accounts without securities no object is made at all, which is the point of the stored
        // route.
        entry.ownValue = entry.balance;
        // Only the holdings need the account's object.
        if (modelObjectsClassHoldsSecurities(stored.accountClass)) {
            if (const auto object =
                    std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(context.managedObjectContext()->objectWithID(stored.objectID)))
                entry.ownValue = modelObjectsWithHoldings(entry.balance, object, entry.currency.currency, context);
        }
    }
    return modelObjectsConvert(*entry.ownValue, entry.currency.uniqueID, currency, context);
}

// A real-estate asset's value with its loans, as modelObjectsAccountCollapsedValue computes it.
ModelObjectsValue modelObjectsStoredAccountCollapsedValue(StoredValuePass& pass, ValueCache& cache, qsizetype account,
                                                          const ORVCAccountingCurrencyInfo& currency, ORVCAccountingContext& context)
{
    // The loans come from the ValueCache, where readStoredValuePass puts them. Without that map no
    // asset has a collapsed value here.
    if (!cache.collateralsByAsset)
        return {};
    const auto found = cache.collateralsByAsset->constFind(pass.stored().accounts[account].uniqueID);
    if (found == cache.collateralsByAsset->cend() || found->isEmpty())
        return {};
    ModelObjectsValue loansTotal = ModelObjectsValue::of(orv::Decimal());
    for (const auto& collateral : *found) {
        const QString liabilityID = collateral->liabilityAccountID();
        ModelObjectsValue loan;
        // A loan among the stored accounts is valued by its index. One outside them is looked up
        // in the context and valued by the object route with the shared cache. If neither finds
        // it, the asset has no collapsed value, just as on the object route.
        if (const auto place = pass.stored().accountPlaces.constFind(liabilityID); place != pass.stored().accountPlaces.cend()) {
            loan = modelObjectsStoredAccountValue(pass, *place, currency, context);
        } else if (const auto liability = context.primaryAccountForId(liabilityID)) {
            loan = modelObjectsAccountValue(liability, currency, context, &cache);
        } else {
            return {};
        }
        loansTotal = modelObjectsAdd(loansTotal, loan, currency);
    }
    return modelObjectsAdd(modelObjectsStoredAccountValue(pass, account, currency, context), loansTotal, currency);
}

// A reached group's total of its members (hidden ones included), computed once a pass for the
// currency it is asked in.
ModelObjectsValue modelObjectsStoredGroupValue(StoredValuePass& pass, ValueCache& cache, qsizetype group,
                                               const ORVCAccountingCurrencyInfo& currency, ORVCAccountingContext& context)
{
    // There is one slot per group, and it holds the total for the currency asked last. Asking in
    // one currency, then in another, then in the first again computes the total three times; the
    // object route keeps one total per currency instead.
    if (const StoredValuePass::GroupTotal& known = pass.groupTotals[group]; known.state >= 0 && known.currencyID == currency.currencyId())
        return {ModelObjectsValue::State(known.state), known.amount};
    ModelObjectsValue total;
    for (const ORVSourceListModelObjects::StoredAccountGroups::Member& member : std::as_const(pass.stored().members[group])) {
        ModelObjectsValue value;
        // A member is either a group or an account: the index that does not apply is -1, so zero
        // is a valid index and the test must include it.
        if (member.group >= 0) {
            value = modelObjectsStoredGroupValue(pass, cache, member.group, currency, context);
        } else {
            value = modelObjectsStoredAccountCollapsedValue(pass, cache, member.account, currency, context);
            // As on the object route, None alone leads to the plain value; a missing rate is kept
            // and spoils the total.
            if (value.state == ModelObjectsValue::State::None)
                value = modelObjectsStoredAccountValue(pass, member.account, currency, context);
        }
        total = modelObjectsAdd(total, value, currency);
    }
    // Stored even when the total is None or NoRate, so that a group without a usable total is not
    // walked again.
    pass.groupTotals[group] = {currency.currencyId(), int(total.state), total.amount};
    return total;
}

qint64 modelObjectsIconKind(quint64 style)
{
    return ORVDocumentSourceListNode::iconKindForSourceListStyle(style);
}

using NodeCache = ORVSourceListModelObjects::NodeCache;

// The icon of the kind and base name, made once a build.
QIcon modelObjectsIcon(NodeCache* cache, qint64 kind, const QString& baseName)
{
    // A null base name (the fallback image) is told from an empty one only by the factory.
    if (!cache || baseName.isNull())
        return ORVDisplayableItemPresenterFactory::iconOfKind(kind, baseName);
    // The kind is part of the key because the same base name gives a different picture for another
    // style of list.
    const std::pair<qint64, QString> key(kind, baseName);
    if (const auto made = cache->icons.constFind(key); made != cache->icons.cend())
        return *made;
    const QIcon icon = ORVDisplayableItemPresenterFactory::iconOfKind(kind, baseName);
    cache->icons.insert(key, icon);
    return icon;
}

// What an account's row shows of it, read from its object or from the store's values.
struct ModelObjectsAccountFacts {
    QString uniqueID;
    QString name;
    ORVCAccountClass accountClass = ORVCAccountClass(0);
    bool hidden = false;

    // The two overloads bring an object and a stored record to the same facts, so both routes
    // build their rows with the same code. A fact a row needs must be added to both.
    static ModelObjectsAccountFacts of(const ORVCAccountingPrimaryAccount& account)
    {
        return {account.uniqueId(), account.name(), account.accountClass(), account.hidden()};
    }
    static ModelObjectsAccountFacts of(const ORVSourceListModelObjects::StoredAccount& account)
    {
        return {account.uniqueID, account.name, ORVCAccountClass(account.accountClass), account.hidden};
    }
};

// The icon of an account class's rows, made once a build.
QIcon modelObjectsAccountIcon(NodeCache* cache, qint64 kind, ORVCAccountClass accountClass)
{
    const QString baseName = ORVPrimaryAccountPresenterFactory::iconBaseNameForAccountClass(accountClass);
    if (!cache)
        return modelObjectsIcon(nullptr, kind, baseName);
    // This map sits in front of the one in modelObjectsIcon. Classes that share a base name share
    // its icon there, while this one also keeps the fallback icon of a class without a base name,
    // which modelObjectsIcon does not keep.
    const std::pair<qint64, qint64> key(kind, qint64(accountClass));
    if (const auto made = cache->accountIcons.constFind(key); made != cache->accountIcons.cend())
        return *made;
    const QIcon icon = modelObjectsIcon(cache, kind, baseName);
    cache->accountIcons.insert(key, icon);
    return icon;
}

// An account's own row of the kind (Account or Mortgage). The import state that gives accounts
// their badges is not part of the document model yet, so accounts carry none.
ORVDocumentSourceListNodeRef modelObjectsAccountRow(const ModelObjectsAccountFacts& account, NodeType kind, quint64 style,
                                                    ORVDisplayableItem item, NodeCache* cache)
{
    // Fills in title and picture without asking whether the account is hidden or the item fits it;
    // callers that care test that beforehand.
    auto node = ORVDocumentSourceListNode::make(kind, std::move(item));
    node->setTitle(account.name);
    node->setImage(modelObjectsAccountIcon(cache, modelObjectsIconKind(style), account.accountClass));
    return node;
}

// The account's row for the item (handed over: a row keeps an item of its own).
ORVDocumentSourceListNodeRef modelObjectsAccountNode(const ModelObjectsAccountFacts& account, quint64 style, ORVDisplayableItem item,
                                                     const std::shared_ptr<ORVCAccountingContext>& context, NodeCache* cache)
{
    // Null means that no row is shown: the account is hidden, or the item was made for another
    // account.
    if (account.hidden || item.identifier() != account.uniqueID)
        return nullptr;
    // Asked for only in the cases that deal with loans, so a plain account's row costs no lookup.
    const auto loans = [&] { return context ? loanContextExtension(*context) : nullptr; };
    switch (orvDisplayableItemSourceListNodeType(item)) {
    case NodeType::Account:
        return modelObjectsAccountRow(account, NodeType::Account, style, std::move(item), cache);
    case NodeType::Mortgage:
        // The loan of a real-estate asset is shown under its asset.
        if (const auto extension = loans(); extension && extension->findLoanCollateralForLiabilityAccountID(account.uniqueID))
            return nullptr;
        return modelObjectsAccountRow(account, NodeType::Mortgage, style, std::move(item), cache);
    // The asset's row takes its loans as children, each with a row of kind Account. These rows are
    // made directly and skip the Mortgage case above, which would refuse them for being tied to an
    // asset.
    case NodeType::RealEstateAsset: {
        const auto extension = loans();
        auto node = ORVDocumentSourceListNode::make(NodeType::RealEstateAsset, std::move(item));
        node->setTitle(account.name);
        node->setSupportedChildTypes({ORVDisplayableItemMortgageAccountType});
        node->setImage(modelObjectsIcon(cache, modelObjectsIconKind(style), QStringLiteral("account-real-estate")));
        ORVDocumentSourceListNodes children;
        // Without a context there is no extension and the list is empty, so the loop below uses
        // `context` only when there is one.
        const auto collaterals =
            extension ? extension->findLoanCollateralsForAssetAccountID(account.uniqueID) : QList<ORVCAccountingLoanCollateralRef>();
        for (const auto& collateral : collaterals) {
            // Hidden loans are listed too; a loan whose account is gone gets no row.
            const auto liability = context->primaryAccountForId(collateral->liabilityAccountID());
            ORVDisplayableItem liabilityItem =
                liability ? ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(liability.get()) : ORVDisplayableItem();
            if (!liabilityItem.isNull())
                children.push_back(modelObjectsAccountRow(ModelObjectsAccountFacts::of(*liability), NodeType::Account, style,
                                                          std::move(liabilityItem), cache));
        }
        node->setChildren(children);
        return node;
    }
    default:
        return nullptr;
    }
}

using StoredAccountGroups = ORVSourceListModelObjects::StoredAccountGroups;

// What a group's row shows of it, read from its object or from the store's values.
struct ModelObjectsGroupFacts {
    QString uniqueID;
    QString name;

    static ModelObjectsGroupFacts of(const ORVCAccountingGroup& group) { return {group.uniqueID(), group.name()}; }
    static ModelObjectsGroupFacts of(const ORVCAccountingGroup::StoredGroup& group) { return {group.uniqueID, group.name}; }
};

// A group's own row (title, picture, the kinds it takes) without its members; none unless the
// item is the group's.
ORVDocumentSourceListNodeRef modelObjectsGroupRow(const ModelObjectsGroupFacts& group, quint64 style, const ORVDisplayableItem& item,
                                                  const std::shared_ptr<ORVCAccountingContext>& context, NodeCache* cache)
{
    // Guards against an item of another group or of another kind; the caller then shows no row.
    if (!orvDisplayableItemIsGroupType(item) || item.identifier() != group.uniqueID)
        return nullptr;
    auto node = ORVDocumentSourceListNode::make(NodeType::Group, item);
    const auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    // The group is at hand: the handlers that name a group by its name are not sent to read it again.
    const auto handler = registry.handlerForDisplayableItemType(item.type());
    // Not every handler can name a group from the name given; without an answer the registry works
    // the name out from the item and the context.
    const std::optional<QString> name = handler ? orvFeatureGroupItemDisplayName(*handler, item, group.name) : std::nullopt;
    node->setTitle(name ? *name : registry.displayNameForDisplayableItem(item, context));
    // With a cache, the icon goes through the shared map by its base name. An item type without a
    // handler gives a null base name, for which modelObjectsIcon asks the factory for the fallback
    // image.
    node->setImage(cache ? modelObjectsIcon(cache, modelObjectsIconKind(style),
                                            handler ? handler->iconBaseNameForDisplayableItem(item, context) : QString())
                         : registry.iconOfKind(modelObjectsIconKind(style), item, context));
    // These are the kinds that may be dropped into the group. The item's own type is among them,
    // which lets groups of one kind nest. A group of accounts also takes real estate, mortgages
    // and assets, and a kind not listed here gets no types set.
    switch (orvDisplayableItemSourceListNodeType(item)) {
    case NodeType::Report:
        node->setSupportedChildTypes({ORVDisplayableItemReportType, item.type()});
        break;
    case NodeType::Budget:
        node->setSupportedChildTypes({ORVDisplayableItemBudgetType, item.type()});
        break;
    case NodeType::Account:
        node->setSupportedChildTypes({ORVDisplayableItemAccountType, item.type(), ORVDisplayableItemRealEstateAccountType,
                                      ORVDisplayableItemMortgageAccountType, ORVDisplayableItemAssetAccountType});
        break;
    default:
        break;
    }
    return node;
}

// The item of a group inside the group of `item`: the group item of the same kind, taking the
// properties of its parent's item (the currency of account totals), which group items have none
// of their own to keep.
ORVDisplayableItem modelObjectsMemberGroupItem(const QString& memberGroupID, const ORVDisplayableItem& item)
{
    // The kind is inherited because a group met as a member does not say by itself what it is
    // shown as.
    ORVDisplayableItem memberItem =
        ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(memberGroupID, orvDisplayableItemSourceListNodeType(item));
    memberItem.setProperties(item.properties().value_or(QVariantMap()));
    return memberItem;
}

// The group's row with its members' rows. A group whose members all have no row (hidden
// accounts) has none itself; an empty group has one.
ORVDocumentSourceListNodeRef modelObjectsFinishGroup(const ORVDocumentSourceListNodeRef& node, const ORVDocumentSourceListNodes& children,
                                                     qsizetype memberCount)
{
    // `memberCount` counts the members and `children` the rows they got. Two hidden accounts give
    // 2 and no rows, so the group vanishes; a group with 0 members stays visible and can be
    // filled.
    if (children.empty() && memberCount > 0)
        return nullptr;
    node->setChildren(children);
    // The members' rows are finished before their group's, so badges travel upwards through nested
    // groups.
    ORVSourceListModelObjects::applyGroupBadge(*node, children);
    return node;
}

// Makes the group's own row first and stops if there is none. Each member then goes back through
// makeNewSourceListNode, which returns here for nested groups. Members without a row are left out,
// but they still count for modelObjectsFinishGroup.
ORVDocumentSourceListNodeRef modelObjectsGroupNode(const ORVCAccountingGroup& group, quint64 style, const ORVDisplayableItem& item,
                                                   const std::shared_ptr<ORVCAccountingContext>& context, NodeCache* cache)
{
    auto node = modelObjectsGroupRow(ModelObjectsGroupFacts::of(group), style, item, context, cache);
    if (!node)
        return nullptr;
    const QList<orv::ManagedObjectRef> members = group.arrangedGroupableObjects();
    ORVDocumentSourceListNodes children;
    for (const orv::ManagedObjectRef& member : members) {
        ORVDisplayableItem memberItem;
        if (const auto memberGroup = std::dynamic_pointer_cast<ORVCAccountingGroup>(member)) {
            memberItem = modelObjectsMemberGroupItem(memberGroup->uniqueID(), item);
        } else {
            // The cache spares making an item again for an object met before in the same build.
            memberItem = cache ? ORVSourceListModelObjects::displayableItemForObject(*cache, member)
                               : ORVSourceListModelObjects::makeNewDisplayableItem(member);
        }
        if (auto memberNode = ORVSourceListModelObjects::makeNewSourceListNode(member, style, memberItem, context, cache))
            children.push_back(std::move(memberNode));
    }
    return modelObjectsFinishGroup(node, children, members.size());
}

// The row of a member read from the store's values: a group with its members, or an account.
ORVDocumentSourceListNodeRef modelObjectsStoredMemberNode(const StoredAccountGroups& stored, const StoredAccountGroups::Member& member,
                                                          quint64 style, const ORVDisplayableItem& groupItem,
                                                          const std::shared_ptr<ORVCAccountingContext>& context, NodeCache& cache);

// The stored counterpart of modelObjectsGroupNode: the same row, the same finish, with members
// taken from the read instead of being resolved. `group` is an index into both `groups` and
// `members`. A change in how members become rows has to be made in both.
ORVDocumentSourceListNodeRef modelObjectsStoredGroupNode(const StoredAccountGroups& stored, qsizetype group, quint64 style,
                                                         const ORVDisplayableItem& item,
                                                         const std::shared_ptr<ORVCAccountingContext>& context, NodeCache& cache)
{
    auto node = modelObjectsGroupRow(ModelObjectsGroupFacts::of(stored.groups[group]), style, item, context, &cache);
    if (!node)
        return nullptr;
    const QList<StoredAccountGroups::Member>& members = stored.members[group];
    ORVDocumentSourceListNodes children;
    children.reserve(size_t(members.size()));
    for (const StoredAccountGroups::Member& member : members) {
        if (auto memberNode = modelObjectsStoredMemberNode(stored, member, style, item, context, cache))
            children.push_back(std::move(memberNode));
    }
    return modelObjectsFinishGroup(node, children, members.size());
}

ORVDocumentSourceListNodeRef modelObjectsStoredMemberNode(const StoredAccountGroups& stored, const StoredAccountGroups::Member& member,
                                                          quint64 style, const ORVDisplayableItem& groupItem,
                                                          const std::shared_ptr<ORVCAccountingContext>& context, NodeCache& cache)
{
    // modelObjectsStoredGroupNode comes back here for each member, so nested groups unfold to any
    // depth, and the item of each is derived from the item of the group around it.
    if (member.group >= 0)
        return modelObjectsStoredGroupNode(stored, member.group, style,
                                           modelObjectsMemberGroupItem(stored.groups[member.group].uniqueID, groupItem), context, cache);
    return ORVSourceListModelObjects::makeNewSourceListNodeForStoredAccount(stored, member.account, style, context, cache);
}

} // namespace

namespace ORVSourceListModelObjects {

// Groups get a null item here: their item depends on the kind of the group they sit in, which the
// object alone does not tell. A report without a definition gets one as well.
ORVDisplayableItem makeNewDisplayableItem(const orv::ManagedObjectRef& object)
{
    if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
        return ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(account.get());
    if (const auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(object))
        return ORVBudgetPresenterFactory::makeDisplayableItemForBudget(budget.get());
    if (const auto report = std::dynamic_pointer_cast<ORVCAccountingReport>(object)) {
        const auto definition = report->copyReportDefinition();
        return definition ? ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition) : ORVDisplayableItem();
    }
    return {};
}

// A null item is kept too, so an object that has none is not tried again.
ORVDisplayableItem displayableItemForObject(NodeCache& cache, const orv::ManagedObjectRef& object)
{
    if (!object)
        return {};
    if (const auto made = cache.items.constFind(object.get()); made != cache.items.cend())
        return made->second;
    ORVDisplayableItem item = makeNewDisplayableItem(object);
    cache.items.insert(object.get(), {object, item});
    return item;
}

// Makes the row for whichever kind the object is. The item must name this very object and be of
// the matching kind, otherwise there is no row. Callers therefore have to expect null, which is
// also the answer for a null item and for kinds the sidebar doesn't list.
ORVDocumentSourceListNodeRef makeNewSourceListNode(const orv::ManagedObjectRef& object, quint64 style, const ORVDisplayableItem& item,
                                                   const std::shared_ptr<ORVCAccountingContext>& context, NodeCache* cache)
{
    if (item.isNull())
        return nullptr;
    if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
        return modelObjectsGroupNode(*group, style, item, context, cache);
    if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
        return modelObjectsAccountNode(ModelObjectsAccountFacts::of(*account), style, item, context, cache);
    if (const auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(object)) {
        if (orvDisplayableItemSourceListNodeType(item) != NodeType::Budget || item.identifier() != budget->uniqueID())
            return nullptr;
        auto node = ORVDocumentSourceListNode::make(NodeType::Budget, item);
        node->setImage(ORVBudgetPresenterFactory::iconOfKind(modelObjectsIconKind(style)));
        node->setTitle(budget->name());
        return node;
    }
    if (const auto report = std::dynamic_pointer_cast<ORVCAccountingReport>(object)) {
        if (orvDisplayableItemSourceListNodeType(item) != NodeType::Report || item.identifier() != report->uniqueID())
            return nullptr;
        const auto definition = report->copyReportDefinition();
        // A report takes title and icon from its definition, so without one there is nothing to
        // show.
        if (!definition)
            return nullptr;
        auto node = ORVDocumentSourceListNode::make(NodeType::Report, item);
        node->setTitle(definition->reportName());
        node->setImage(ORVReportPresenterFactory::iconOfKindForReportDefinition(modelObjectsIconKind(style), definition));
        return node;
    }
    return nullptr;
}

// Reads accounts and groups as plain values and works out who belongs to which group, without
// objects. The result must match what the objects would give, so anything ambiguous or unfamiliar
// answers nullopt: missing or repeated account ids, repeated group ids, other factories, members
// of another kind. The lists `groups`, `members` and `reached` run in parallel by index.
std::optional<StoredAccountGroups> readStoredAccountGroups(const QString& topLevelID, ORVCAccountingContext& context,
                                                           StoredAccountRead read)
{
    auto accounts = readStoredAccounts(context, read);
    if (!accounts)
        return std::nullopt;
    StoredAccountGroups stored;
    stored.read = read;
    stored.accounts = std::move(*accounts);
    QHash<QString, qsizetype>& accountsByID = stored.accountPlaces;
    accountsByID.reserve(stored.accounts.size());
    for (qsizetype index = 0; index < stored.accounts.size(); ++index) {
        const QString& identifier = stored.accounts[index].uniqueID;
        // A size that does not grow betrays a repeated id. With the ids A, B, A the size goes 1, 2
        // and stays 2, so the third account ends the read.
        const qsizetype known = accountsByID.size();
        accountsByID[identifier] = index;
        if (identifier.isEmpty() || accountsByID.size() == known)
            return std::nullopt;
    }
    // The members resolve as the registered factories of groups and primary accounts find them
    // (by unique id); a type registered again may find them otherwise, and is left to objects.
    const auto service = orvcGroupContextExtension(context);
    const auto extension = service ? std::dynamic_pointer_cast<ORVCAccountingGroupExtension>(service->dataStoreExtension()) : nullptr;
    if (!extension || !extension->batchFactoryForItemType(ORVCAccountingGroupGroupingType)
        || !extension->batchFactoryForItemType(ORVCAccountingPrimaryAccountGroupingType))
        return std::nullopt;
    auto groups = ORVCAccountingGroup::readStoredGroups(*context.managedObjectContext());
    if (!groups)
        return std::nullopt;
    stored.groups = std::move(*groups);
    QHash<QString, qsizetype>& groupsByID = stored.groupPlaces;
    groupsByID.reserve(stored.groups.size());
    for (qsizetype index = 0; index < stored.groups.size(); ++index) {
        // Two groups of one unique id: the lookups of objects decide which one answers.
        const qsizetype known = groupsByID.size();
        groupsByID[stored.groups[index].uniqueID] = index;
        if (groupsByID.size() == known)
            return std::nullopt;
    }
    stored.members.resize(stored.groups.size());
    stored.reached.resize(stored.groups.size(), false);
    // A store without the top-level group is no failure: the accounts are returned with `topLevel`
    // at -1 and empty member lists.
    stored.topLevel = groupsByID.value(topLevelID, -1);
    if (stored.topLevel < 0)
        return stored;
    // The groups reached from the top-level group, each resolved once.
    QList<bool>& resolved = stored.reached;
    // The order in which groups are taken off the list doesn't matter, because members are filed
    // under the index of their group and keep the order of its items.
    QList<qsizetype> pending{stored.topLevel};
    resolved[stored.topLevel] = true;
    while (!pending.isEmpty()) {
        const qsizetype group = pending.takeLast();
        // This reference stays good while the loop runs, since `stored.members` was given its full
        // size beforehand.
        QList<StoredAccountGroups::Member>& members = stored.members[group];
        members.reserve(stored.groups[group].items.size());
        for (const ORVCAccountingGroupItem& item : std::as_const(stored.groups[group].items)) {
            if (item.isGroupType()) {
                const qsizetype member = groupsByID.value(item.itemID, -1);
                // An item that names a missing group, or a group this one does not hold, is
                // skipped and leaves no gap.
                if (member < 0 || !stored.groups[group].holdsMemberGroup(stored.groups[member]))
                    continue;
                members.append({member, -1});
                // The membership is recorded in each parent, but a group is queued just once. That
                // keeps shared groups from being read twice and lets the loop end even if groups
                // contain each other.
                if (!resolved[member]) {
                    resolved[member] = true;
                    pending.append(member);
                }
            } else if (item.itemType != ORVCAccountingPrimaryAccountGroupingType) {
                return std::nullopt; // members of other kinds are left to the objects' resolution
            } else if (const auto found = accountsByID.constFind(item.itemID); found != accountsByID.cend()) {
                // An item whose account is not among the stored ones is dropped without a word.
                members.append({-1, *found});
            }
        }
    }
    return stored;
}

// Lets the store sort by name, so that the order is the one a sorted fetch gives, and maps the
// rows back to indexes through their ids.
std::optional<QList<qsizetype>> orderStoredAccountsByName(const StoredAccountGroups& stored, const QList<qsizetype>& accounts,
                                                          ORVCAccountingContext& context)
{
    if (accounts.size() < 2)
        return accounts;
    QHash<QString, qsizetype> byID;
    QVariantList identifiers;
    for (const qsizetype account : accounts) {
        byID.insert(stored.accounts[account].uniqueID, account);
        identifiers.append(stored.accounts[account].uniqueID);
    }
    orv::FetchRequest request(ORVCAccountingPrimaryAccount::EntityName);
    request.setIncludesSubentities(false);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID IN %@"), {QVariant(identifiers)}));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pName"), true)});
    const orv::StoredValueFetch fetched = orv::fetchStoredValues(*context.managedObjectContext(), request, {QStringLiteral("pUniqueID")});
    // Fewer or more rows than accounts means the ids did not match one to one, for instance
    // because an index was passed twice. The caller then gets nullopt and not a list with entries
    // missing.
    if (fetched.status != orv::StoredValueFetch::Status::Answered || fetched.rows.size() != accounts.size())
        return std::nullopt;
    QList<qsizetype> ordered;
    ordered.reserve(accounts.size());
    for (qsizetype row = 0; row < fetched.rows.size(); ++row) {
        const auto found = byID.constFind(fetched.rows.value(row, 0).toString());
        if (found == byID.cend())
            return std::nullopt;
        ordered.append(*found);
    }
    return ordered;
}

ORVDocumentSourceListNodeRef makeNewSourceListNodeForStoredAccount(const StoredAccountGroups& stored, qsizetype account, quint64 style,
                                                                   const std::shared_ptr<ORVCAccountingContext>& context, NodeCache& cache)
{
    const StoredAccount& values = stored.accounts[account];
    auto node = modelObjectsAccountNode(
        ModelObjectsAccountFacts::of(values), style,
        ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(values.uniqueID, quint64(values.accountClass)), context,
        &cache);
    if (node) {
        // The list is sized at the first row made and left as it is afterwards. An account is
        // marked only when it really got a row from this function: hidden accounts stay unmarked,
        // and so do loans listed under an asset.
        cache.placedStoredAccounts.resize(stored.accounts.size(), false);
        cache.placedStoredAccounts[account] = true;
    }
    return node;
}

ORVDocumentSourceListNodeRef makeNewSourceListNodeForStoredMember(const StoredAccountGroups& stored,
                                                                  const StoredAccountGroups::Member& member, quint64 style,
                                                                  const ORVDisplayableItem& groupItem,
                                                                  const std::shared_ptr<ORVCAccountingContext>& context, NodeCache& cache)
{
    return modelObjectsStoredMemberNode(stored, member, style, groupItem, context, cache);
}

// A group shows one badge for all its members, and updating beats an error, which beats new items.
// Members with 3 and 2 new items give the group 5; if one more member has an error, the group
// shows the error and the count is dropped.
void applyGroupBadge(ORVDocumentSourceListNode& group, const ORVDocumentSourceListNodes& members)
{
    bool updating = false;
    bool error = false;
    qint64 newItems = 0;
    for (const auto& member : members) {
        switch (member->badge()) {
        case ORVDocumentSourceListBadge::Updating:
            updating = true;
            break;
        case ORVDocumentSourceListBadge::Error:
            error = true;
            break;
        case ORVDocumentSourceListBadge::NewItems:
            newItems += member->itemCount();
            break;
        case ORVDocumentSourceListBadge::None:
            break;
        }
    }
    if (updating) {
        group.setBadge(ORVDocumentSourceListBadge::Updating);
    } else if (error) {
        group.setBadge(ORVDocumentSourceListBadge::Error);
    } else {
        // Also called with 0, when no member has anything to report.
        group.applyNewItemCount(newItems);
    }
}

// Tells by kind alone whether an object can have a value. The value itself may still be missing,
// for example for want of an exchange rate.
bool hasSourceListValue(const orv::ManagedObjectRef& object)
{
    return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object) || std::dynamic_pointer_cast<ORVCAccountingGroup>(object);
}

std::optional<orv::Decimal> valueOfSourceListNodeInCurrency(const orv::ManagedObjectRef& object, const ORVCAccountingCurrencyInfo& currency,
                                                            ORVCAccountingContext& context, ValueCache* cache)
{
    return modelObjectsValue(object, currency, context, cache).optional();
}

std::optional<orv::Decimal> collapsedValueOfSourceListNodeInCurrency(const orv::ManagedObjectRef& object,
                                                                     const ORVCAccountingCurrencyInfo& currency,
                                                                     ORVCAccountingContext& context, ValueCache* cache)
{
    return modelObjectsCollapsedValue(object, currency, context, cache).optional();
}

// The first object met for an id is the one kept, and later ones are exchanged for it. Use the
// returned object instead of the one passed in.
std::shared_ptr<ORVCAccountingCurrency> holdCurrency(ValueCache& cache, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    if (!currency)
        return nullptr;
    const QString identifier = currency->uniqueId();
    if (const auto held = cache.currencies.constFind(identifier); held != cache.currencies.cend())
        return *held;
    cache.currencies.insert(identifier, currency);
    return currency;
}

std::shared_ptr<ORVCAccountingCurrency> currencyForID(ValueCache& cache, const QString& uniqueID, ORVCAccountingContext& context)
{
    if (const auto held = cache.currencies.constFind(uniqueID); held != cache.currencies.cend())
        return *held;
    // An id the context doesn't know gives null and is not remembered, so the next call asks
    // again.
    return holdCurrency(cache, context.currencyForId(uniqueID));
}

// Keyed by the store's object id, as the stored accounts refer to their currencies that way. A
// failed lookup is kept as an empty entry, so callers must test `currency`. Use the returned
// reference before asking for another currency, since that may add an entry.
const ValueCache::HeldCurrency& currencyForObjectID(ValueCache& cache, const orv::ManagedObjectID& objectID, ORVCAccountingContext& context)
{
    if (const auto known = cache.currenciesByObjectID.constFind(objectID); known != cache.currenciesByObjectID.cend())
        return *known;
    ValueCache::HeldCurrency held;
    const auto currency = objectID.isNull()
        ? nullptr
        : std::dynamic_pointer_cast<ORVCAccountingCurrency>(context.managedObjectContext()->objectWithID(objectID));
    // A currency without a unique id is treated as none, because conversions compare currencies by
    // that id.
    if (currency && !currency->uniqueId().isEmpty()) {
        held.currency = holdCurrency(cache, currency);
        held.uniqueID = held.currency->uniqueId();
    }
    return *cache.currenciesByObjectID.insert(objectID, std::move(held));
}

void noteAccount(ValueCache& cache, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const QString& uniqueID)
{
    // Hands over the id already known so that the account need not be asked for it. If the account
    // has an entry, that entry stays as it is.
    if (account)
        modelObjectsAccountEntry(cache, account, &uniqueID);
}

// The columns depend on what is asked. For Values they are object id, unique id, class, currency;
// for Rows they are unique id, class, name, hidden; when both are wanted they are object id,
// unique id, class, name, hidden, currency. The reading loop below counts on this order, so a new
// column has to be added in both places.
std::optional<QList<StoredAccount>> readStoredAccounts(ORVCAccountingContext& context, StoredAccountRead read)
{
    orv::FetchRequest request(ORVCAccountingPrimaryAccount::EntityName);
    request.setIncludesSubentities(false);
    const bool rows = read != StoredAccountRead::Values;
    const bool values = read != StoredAccountRead::Rows;
    // The row's own id first when the values are read (the rows make no objects), then the rest.
    QStringList keyPaths;
    if (values)
        keyPaths.append(orv::storedValueObjectIDKey);
    keyPaths.append({QStringLiteral("pUniqueID"), QStringLiteral("pAccountClass")});
    if (rows)
        keyPaths.append({QStringLiteral("pName"), QStringLiteral("pHidden")});
    if (values)
        keyPaths.append(QStringLiteral("currency"));
    const orv::StoredValueFetch fetched = orv::fetchStoredValues(*context.managedObjectContext(), request, keyPaths);
    // Anything but an answered fetch gives nullopt, which is different from an empty list: that
    // one says there are no accounts.
    if (fetched.status != orv::StoredValueFetch::Status::Answered)
        return std::nullopt;
    // Shifts the common columns past the object id. The name, for example, is in column 2 without
    // the object id and in column 3 with it; the currency is found from the end instead.
    const int first = values ? 1 : 0;
    QList<StoredAccount> accounts;
    accounts.reserve(fetched.rows.size());
    for (qsizetype row = 0; row < fetched.rows.size(); ++row) {
        StoredAccount account;
        if (values) {
            account.objectID = fetched.rows.value(row, 0).value<orv::ManagedObjectID>();
            account.currency = fetched.rows.value(row, int(keyPaths.size()) - 1).value<orv::ManagedObjectID>();
        }
        account.uniqueID = fetched.rows.value(row, first).toString();
        account.accountClass = fetched.rows.value(row, first + 1).toLongLong();
        if (rows) {
            account.name = fetched.rows.value(row, first + 2).toString();
            account.hidden = fetched.rows.value(row, first + 3).toBool();
        }
        accounts.append(std::move(account));
    }
    return accounts;
}

// Makes the account's entry from stored values, so that its id, currency and class are not read
// from the object. An entry that exists already is kept, since it may hold a computed value.
void noteStoredAccount(ValueCache& cache, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const StoredAccount& stored,
                       ORVCAccountingContext& context)
{
    if (!account || cache.accounts.contains(account.get()))
        return;
    ValueCache::Account entry;
    entry.object = account;
    entry.uniqueID = stored.uniqueID;
    // Copied into the entry right away, before anything else can add to the currencies. An unknown
    // currency leaves a null object and an empty id.
    const ValueCache::HeldCurrency& held = currencyForObjectID(cache, stored.currency, context);
    entry.currency = held.currency;
    entry.currencyID = held.uniqueID;
    entry.heldCurrency = held.currency;
    entry.holdsSecurities = modelObjectsClassHoldsSecurities(stored.accountClass);
    cache.accounts.insert(account.get(), std::move(entry));
}

std::shared_ptr<ORVCAccountingCurrency> heldCurrencyOfAccount(ValueCache& cache,
                                                              const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
{
    // Gives the pass's shared currency object rather than the account's own, and makes the
    // account's entry if there is none yet.
    return account ? modelObjectsAccountEntry(cache, account).heldCurrency : nullptr;
}

// Texts are kept by formatter and value alone. A formatter whose settings change while the cache
// is in use would still get the earlier texts.
QString formattedValue(ValueCache& cache, const std::shared_ptr<ORVFNumberFormatter>& formatter, const orv::Decimal& value)
{
    if (!formatter)
        return {};
    // Not-a-number equals no value, itself included: formatted each time.
    if (value.isNaN())
        return formatter->stringFromNumber(value);
    // The entry stores the formatter next to its texts, as the key is just its address.
    auto held = cache.formatted.find(formatter.get());
    if (held == cache.formatted.end())
        held = cache.formatted.insert(formatter.get(), {formatter, {}});
    QHash<orv::Decimal, QString>& texts = held->texts;
    if (const auto known = texts.constFind(value); known != texts.cend())
        return *known;
    const QString text = formatter->stringFromNumber(value);
    texts.insert(value, text);
    return text;
}

// Prepares everything the stored values need: the accounts and groups, a currency and a balance
// for each account, and the loans. One account without a usable currency, or balances that cannot
// be read, gives up the whole pass, because totals with an account left out would be wrong.
std::optional<StoredValuePass> readStoredValuePass(ValueCache& cache, ORVCAccountingContext& context,
                                                   const std::shared_ptr<const StoredAccountGroups>& built)
{
    // The build's read when it holds the values; without accounts there are no balances to read,
    // which is what tells that the store still answers (no unsaved changes), so it is read again.
    std::shared_ptr<const StoredAccountGroups> stored;
    if (built && built->read != StoredAccountRead::Rows && !built->accounts.isEmpty()) {
        stored = built;
    } else if (auto read = readStoredAccountGroups(ORVCAccountingAccountsGroupID, context, StoredAccountRead::Values)) {
        stored = std::make_shared<const StoredAccountGroups>(std::move(*read));
    } else {
        return std::nullopt;
    }
    StoredValuePass pass;
    // Same length and order as the stored accounts, which is what lets one index serve both lists.
    pass.accounts.resize(stored->accounts.size());
    QList<orv::ManagedObjectID> accountIDs;
    accountIDs.reserve(stored->accounts.size());
    for (qsizetype index = 0; index < stored->accounts.size(); ++index) {
        const StoredAccount& account = stored->accounts[index];
        const ValueCache::HeldCurrency& held = currencyForObjectID(cache, account.currency, context);
        if (!held.currency)
            return std::nullopt;
        pass.accounts[index].currency = held;
        accountIDs.append(account.objectID);
    }
    // Every account's balance after its last line item, as balancesOfAccountsByDate reads it.
    ORVCAccountingRegisterQuery query;
    query.endDate = orv::Date::distantFuture();
    // The balances come back in the order of the ids handed in, so balance 0 belongs to stored
    // account 0.
    const auto balances = orvcFetchStoredLastRunningBalances(accountIDs, *context.managedObjectContext(), query);
    if (!balances)
        return std::nullopt;
    for (qsizetype index = 0; index < pass.accounts.size(); ++index)
        pass.accounts[index].balance = balances->at(index);
    // Kept in the cache and not in the pass: the object route reads the same map when it has to
    // value an account.
    if (const auto loans = loanContextExtension(context))
        cache.collateralsByAsset = loans->findLoanCollateralsByAssetAccountID();
    pass.groupTotals.resize(stored->groups.size());
    // Last, because this gives up `stored`, which the steps above still read.
    pass.read = std::move(stored);
    return pass;
}

// The first value is the account's own, the second the one with its loans. The second is empty for
// accounts that secure no loans, which tells the caller to show the first in both states.
StoredAccountValues storedAccountValues(StoredValuePass& pass, ValueCache& cache, qsizetype account,
                                        const ORVCAccountingCurrencyInfo& currency, ORVCAccountingContext& context)
{
    return {modelObjectsStoredAccountValue(pass, account, currency, context).optional(),
            modelObjectsStoredAccountCollapsedValue(pass, cache, account, currency, context).optional()};
}

std::optional<orv::Decimal> storedGroupValue(StoredValuePass& pass, ValueCache& cache, qsizetype group,
                                             const ORVCAccountingCurrencyInfo& currency, ORVCAccountingContext& context)
{
    return modelObjectsStoredGroupValue(pass, cache, group, currency, context).optional();
}

// Fills the cache for the given objects with a few large reads instead of one per account. It goes
// down the groups level by level, then adds the loan accounts, then reads all balances together.
// Nothing here is required for a correct value: what is not found is read singly when the value is
// asked for.
void prepareValueCache(ValueCache& cache, const QList<orv::ManagedObjectRef>& objects, ORVCAccountingContext& context)
{
    // Holds each group met so far by id, so that none is read or queued a second time.
    QHash<QString, orv::ManagedObjectRef> groups;
    QList<ORVCAccountingGroupRef> pending;
    for (const orv::ManagedObjectRef& object : objects) {
        if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
            cache.accountsByID.insert(modelObjectsAccountEntry(cache, account).uniqueID, account);
        else if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object); group && !groups.contains(group->uniqueID()))
            groups.insert(group->uniqueID(), group), pending.append(group);
    }
    // The groups' members a level at a time: the accounts and groups not read yet, one read each.
    while (!pending.isEmpty()) {
        // One round collects the wanted ids of a whole level. If the groups at hand hold 30
        // accounts and 2 groups, none of them read yet, the round makes one read for the accounts
        // and one for the groups, and the 2 groups form the next round.
        QStringList accountIDs;
        QStringList groupIDs;
        // Each group's items are decoded once.
        QList<QList<ORVCAccountingGroupItem>> itemsOfPending;
        for (const auto& group : std::as_const(pending)) {
            itemsOfPending.append(group->orderedItems());
            for (const ORVCAccountingGroupItem& item : std::as_const(itemsOfPending.last())) {
                if (item.itemType == ORVCAccountingPrimaryAccountGroupingType && !cache.accountsByID.contains(item.itemID))
                    accountIDs.append(item.itemID);
                else if (item.isGroupType() && !groups.contains(item.itemID))
                    groupIDs.append(item.itemID);
            }
        }
        accountIDs.removeDuplicates();
        groupIDs.removeDuplicates();
        if (!accountIDs.isEmpty())
            cache.accountsByID.insert(context.managedObjectsForIds(accountIDs, ORVCAccountingPrimaryAccount::EntityName));
        const auto newGroups = groupIDs.isEmpty() ? QHash<QString, orv::ManagedObjectRef>()
                                                  : context.managedObjectsForIds(groupIDs, ORVCAccountingGroup::EntityName);
        // Added before the members are put together, as the loop below looks the new groups up
        // here.
        groups.insert(newGroups);
        for (qsizetype position = 0; position < pending.size(); ++position) {
            QList<orv::ManagedObjectRef> members;
            // A second walk over the items, now that their objects are there, keeps the members in
            // the group's own order. Items without an object and members the group does not hold
            // are left out.
            for (const ORVCAccountingGroupItem& item : std::as_const(itemsOfPending[position])) {
                orv::ManagedObjectRef member;
                if (item.itemType == ORVCAccountingPrimaryAccountGroupingType)
                    member = cache.accountsByID.value(item.itemID);
                else if (item.isGroupType())
                    member = groups.value(item.itemID);
                if (member && pending[position]->holdsMember(*member))
                    members.append(std::move(member));
            }
            cache.groupMembers.insert(pending[position]->uniqueID(), members);
        }
        // Only groups read in this round go on to the next, so the loop ends once a level brings
        // no new ones, even if groups refer back to each other.
        pending.clear();
        for (const orv::ManagedObjectRef& object : newGroups)
            if (auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
                pending.append(std::move(group));
    }
    // The loans on the assets, and their accounts not read yet.
    if (const auto loans = loanContextExtension(context)) {
        cache.collateralsByAsset = loans->findLoanCollateralsByAssetAccountID();
        // Loan accounts need not be in any of the groups, yet the collapsed value of their asset
        // needs them and their balances, so they are fetched before the balances are read.
        QStringList liabilityIDs;
        for (const auto& collaterals : std::as_const(*cache.collateralsByAsset))
            for (const auto& collateral : collaterals)
                if (!cache.accountsByID.contains(collateral->liabilityAccountID()))
                    liabilityIDs.append(collateral->liabilityAccountID());
        if (!liabilityIDs.isEmpty())
            cache.accountsByID.insert(context.managedObjectsForIds(liabilityIDs, ORVCAccountingPrimaryAccount::EntityName));
    }
    // Every account's balance after its last line item, read together and kept in its entry.
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    accounts.reserve(cache.accountsByID.size());
    // The entry is made here, before its balance is set, so that it has its id and currency; the
    // assignment below would otherwise create a bare one.
    for (const orv::ManagedObjectRef& object : std::as_const(cache.accountsByID)) {
        if (auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object)) {
            modelObjectsAccountEntry(cache, account);
            accounts.append(std::move(account));
        }
    }
    // Balances match the accounts by position. If they cannot be read together, the entries simply
    // stay without one, and modelObjectsAccountOwnValue reads each when it is needed.
    if (const auto balances = balancesOfAccountsByDate(accounts, orv::Date::distantFuture()))
        for (qsizetype index = 0; index < accounts.size(); ++index)
            cache.accounts[accounts[index].get()].balance = balances->at(index);
}

// Goes from a row's item back to its object. The first matching type decides, and the id is taken
// from the item in the way of that type. Null is the answer for an unknown type and when the
// budget, report or group service is absent.
orv::ManagedObjectRef objectForDisplayableItem(const ORVDisplayableItem& item, ORVCAccountingContext& context)
{
    if (item.conformsToType(ORVDisplayableItemAccountType))
        return context.primaryAccountForId(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(item));
    if (item.conformsToType(ORVDisplayableItemBudgetType)) {
        const auto budgets = budgetContextExtension(context);
        return budgets ? budgets->budgetForId(ORVBudgetPresenterFactory::budgetIDForDisplayableItem(item)) : nullptr;
    }
    if (item.conformsToType(ORVDisplayableItemReportType)) {
        const auto reports = reportContextExtension(context);
        return reports ? reports->reportForID(ORVReportPresenterFactory::reportIDForDisplayableItem(item)) : nullptr;
    }
    if (item.conformsToType(ORVDisplayableItemGroupType)) {
        const auto groups = orvcGroupContextExtension(context);
        return groups ? groups->groupForID(item.identifier()) : nullptr;
    }
    return nullptr;
}

} // namespace ORVSourceListModelObjects
