#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/DecimalBehavior.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

using budgetSlots = ORVCAccountingBudget;
constexpr ORVCAccountingStoredKey budgetKeys[] = {
    {budgetSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {budgetSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {budgetSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {budgetSlots::SortIndexSlot, u"pSortIndex", orv::BoundKeyKind::Integer, u"sortIndex"},
    {budgetSlots::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {budgetSlots::CurrencyIDSlot, u"pCurrencyID", orv::BoundKeyKind::String, nullptr},
    {budgetSlots::IncludedSourceAccountIDsSlot, u"pIncludedSourceAccountIDs", orv::BoundKeyKind::Binary, nullptr},
    {budgetSlots::ExcludedSourceAccountIDsSlot, u"pExcludedSourceAccountIDs", orv::BoundKeyKind::Binary, nullptr},
    {budgetSlots::IncludedDestinationAccountIDsSlot, u"pIncludedDestinationAccountIDs", orv::BoundKeyKind::Binary, nullptr},
    {budgetSlots::ExcludedDestinationAccountIDsSlot, u"pExcludedDestinationAccountIDs", orv::BoundKeyKind::Binary, nullptr},
    {budgetSlots::IncludeUncategorizedLineItemsSlot, u"pIncludeUncategorizedLineItems", orv::BoundKeyKind::Boolean, nullptr},
    {budgetSlots::FiscalBoundarySlot, u"pFiscalBoundary", orv::BoundKeyKind::Binary, nullptr},
    {budgetSlots::BudgetItemsSlot, u"pBudgetItems", orv::BoundKeyKind::ToMany, nullptr},
    {budgetSlots::CashFlowBudgetSlot, u"pCashFlowBudget", orv::BoundKeyKind::ToOne, u"cashFlowBudget"},
};
static_assert(orvcStoredKeysFollowSlots(budgetKeys, ORVCAccountingManagedObject::SlotCount, budgetSlots::SlotCount));

constexpr ORVCAccountingDependentKey budgetDependentKeys[] = {
    {u"currency", u"pCurrencyID"},
    {u"fiscalBoundary", u"pFiscalBoundary"},
    {u"includedSourceAccountIDs", u"pIncludedSourceAccountIDs"},
    {u"excludedSourceAccountIDs", u"pExcludedSourceAccountIDs"},
    {u"includedDestinationAccountIDs", u"pIncludedDestinationAccountIDs"},
    {u"excludedDestinationAccountIDs", u"pExcludedDestinationAccountIDs"},
    {u"sourceAccountIDs", u"pIncludedSourceAccountIDs"},
    {u"sourceAccountIDs", u"pExcludedSourceAccountIDs"},
    {u"destinationAccountIDs", u"pIncludedDestinationAccountIDs"},
    {u"destinationAccountIDs", u"pExcludedDestinationAccountIDs"},
    {u"includeUncategorizedLineItems", u"pIncludeUncategorizedLineItems"},
};

void budgetLogFailure(const char* what, const orv::Error& failure)
{
    ORVFLog("Budget: could not %1: %2", QString::fromUtf8(what), failure.debugDescription());
}

bool budgetSameName(const QString& a, const QString& b)
{
    return a.toCaseFolded().compare(b.toCaseFolded(), Qt::CaseSensitive) == 0;
}

QStringList budgetSorted(const QSet<QString>& ids)
{
    QStringList list(ids.begin(), ids.end());
    list.sort();
    return list;
}

bool budgetSameAmounts(const QList<orv::Decimal>& a, const QList<orv::Decimal>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The amount scaled from one interval to another at the date (a ratio of 0 leaves it as it is).
orv::Decimal budgetScaled(const orv::Decimal& amount, const orv::Calendar& calendar, unsigned fromUnit, unsigned toUnit, orv::Date date,
                          const orv::DecimalBehavior* behavior)
{
    const double ratio = orvfRatioOfCalendarUnit(calendar, orv::CalendarUnit(fromUnit), orv::CalendarUnit(toUnit), date);
    if (ratio == 0)
        return amount;
    return amount.multiplying(orv::Decimal::fromString(QString::asprintf("%f", ratio)), behavior);
}

// A merge reports no errors of its single writes; they are logged.
void budgetNoteMergeWrite(const ORVCAccountingBudgetItemRef& item, const orv::Error& failure)
{
    if (!item)
        budgetLogFailure("merge a budget item", failure);
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingBudget::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, budgetKeys, budgetDependentKeys);
    return keys;
}

QVariant ORVCAccountingBudget::valueForKey(const QString& key) const
{
    if (key == QLatin1String("includeUncategorizedLineItems"))
        return QVariant(includeUncategorizedLineItems());
    if (key == QLatin1String("sourceAccountIDs"))
        return QVariant(sourceAccountIDs());
    if (key == QLatin1String("destinationAccountIDs"))
        return QVariant(destinationAccountIDs());
    return ORVCAccountingManagedObject::valueForKey(key);
}

ORVCAccountingBudget::Ref ORVCAccountingBudget::self() const
{
    return std::const_pointer_cast<ORVCAccountingBudget>(std::static_pointer_cast<const ORVCAccountingBudget>(shared_from_this()));
}

const ORVCAccountingStampSlots& ORVCAccountingBudget::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
    };
    return trio;
}

void ORVCAccountingBudget::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    setIncludeUncategorizedLineItems(true);
    markAsCreated();
}

bool ORVCAccountingBudget::setSortIndex(qint64 index, orv::Error* error)
{
    return setStoredValueAt(SortIndexSlot, index, error);
}

bool ORVCAccountingBudget::setName(const QString& name, orv::Error* error)
{
    return setStampedValueAt(NameSlot, name, error);
}

bool ORVCAccountingBudget::validateName(const QString& name, orv::Error* error) const
{
    const auto context = managedObjectContext();
    return context && validateNameForBudget(name, self(), *context, error);
}

std::shared_ptr<ORVCAccountingCurrency> ORVCAccountingBudget::currency() const
{
    if (m_currency && m_currency->uniqueId() == currencyID())
        return m_currency;
    m_currency.reset();
    const auto context = accountingContext(*this);
    if (context && !currencyID().isEmpty())
        m_currency = context->currencyForId(currencyID());
    return m_currency;
}

void ORVCAccountingBudget::setCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    if (currency && currency == m_currency && currency->uniqueId() == currencyID())
        return;
    orv::Error failure;
    if (!setStoredValueAt(CurrencyIDSlot, currency ? QVariant(currency->uniqueId()) : QVariant(), &failure))
        budgetLogFailure("set its currency", failure);
    m_currency = currency;
}

std::shared_ptr<const orv::DecimalBehavior> ORVCAccountingBudget::roundingBehavior() const
{
    const auto money = currency();
    return money ? orvcRoundingBehavior(money) : nullptr;
}

std::optional<ORVCAccountingFiscalBoundary> ORVCAccountingBudget::fiscalBoundary() const
{
    const QJsonObject object = QJsonDocument::fromJson(dataAt(FiscalBoundarySlot)).object();
    if (object.isEmpty())
        return std::nullopt;
    return ORVCAccountingFiscalBoundary(unsigned(object.value(QStringLiteral("month")).toInt(1)),
                                        unsigned(object.value(QStringLiteral("day")).toInt(1)));
}

void ORVCAccountingBudget::setFiscalBoundary(const std::optional<ORVCAccountingFiscalBoundary>& boundary)
{
    QVariant value;
    if (boundary)
        value = QJsonDocument(QJsonObject{{QStringLiteral("month"), int(boundary->month())}, {QStringLiteral("day"), int(boundary->day())}})
                    .toJson(QJsonDocument::Compact);
    orv::Error failure;
    if (!setStoredValueAt(FiscalBoundarySlot, value, &failure))
        budgetLogFailure("set its fiscal boundary", failure);
}

QSet<QString> ORVCAccountingBudget::idSetAt(int slot) const
{
    QSet<QString> ids;
    for (const QJsonValue& value : QJsonDocument::fromJson(dataAt(slot)).array())
        ids.insert(value.toString());
    return ids;
}

void ORVCAccountingBudget::setIDSetAt(int slot, const QSet<QString>& ids)
{
    QJsonArray array;
    for (const QString& id : budgetSorted(ids))
        array.append(id);
    orv::Error failure;
    if (!setStoredValueAt(slot, QJsonDocument(array).toJson(QJsonDocument::Compact), &failure))
        budgetLogFailure("set its accounts", failure);
    markAsModified();
}

QStringList ORVCAccountingBudget::sourceAccountIDs() const
{
    QSet<QString> ids = includedSourceAccountIDs();
    const QSet<QString> excluded = excludedSourceAccountIDs();
    if (ids.isEmpty()) {
        if (const auto context = accountingContext(*this)) {
            const auto accounts =
                excluded.isEmpty() ? context->defaultSourceAccountsForExpenseReporting() : context->orderedAllSourceAccounts();
            for (const auto& account : accounts)
                if (account)
                    ids.insert(account->uniqueId());
        }
    }
    ids.subtract(excluded);
    return budgetSorted(ids);
}

QStringList ORVCAccountingBudget::destinationAccountIDs() const
{
    QSet<QString> ids = includedDestinationAccountIDs();
    if (ids.isEmpty()) {
        if (const auto context = accountingContext(*this))
            for (const auto& account : context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts({}))
                if (account)
                    ids.insert(account->uniqueId());
    }
    ids.subtract(excludedDestinationAccountIDs());
    const QStringList sources = sourceAccountIDs();
    ids.subtract(QSet<QString>(sources.begin(), sources.end()));
    return budgetSorted(ids);
}

bool ORVCAccountingBudget::includeUncategorizedLineItems() const
{
    const QVariant stored = storedValueAt(IncludeUncategorizedLineItemsSlot);
    return !stored.isValid() || stored.isNull() || stored.toBool();
}

void ORVCAccountingBudget::setIncludeUncategorizedLineItems(bool include)
{
    orv::Error failure;
    if (!setStoredValueAt(IncludeUncategorizedLineItemsSlot, include, &failure))
        budgetLogFailure("set its uncategorized switch", failure);
}

QList<ORVCAccountingBudgetItemRef> ORVCAccountingBudget::budgetItems() const
{
    QList<ORVCAccountingBudgetItemRef> items;
    for (const auto& object : objectsAt(BudgetItemsSlot))
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingBudgetItem>(object))
            items.append(item);
    return items;
}

bool ORVCAccountingBudget::hasBudgetItemsForAccountID(const QString& accountID) const
{
    const auto items = budgetItems();
    return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item->accountID() == accountID; });
}

QList<ORVCAccountingBudgetItemRef> ORVCAccountingBudget::budgetItemsWithAccountID(const QString& accountID,
                                                                                  const std::optional<orv::Date>& startDate,
                                                                                  const std::optional<orv::Date>& endDate) const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingBudgetItem::budgetItemsForBudget(self(), accountID, startDate, endDate, *context)
                   : QList<ORVCAccountingBudgetItemRef>();
}

ORVCAccountingBudgetItemRef ORVCAccountingBudget::budgetItemWithAccount(const QString& accountID, orv::Date date, bool exactMatch) const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingBudgetItem::budgetItemForBudget(self(), accountID, date, exactMatch, *context) : nullptr;
}

QList<ORVCAccountingBudgetItemRef> ORVCAccountingBudget::orderedBudgetItemsForDate(orv::Date date) const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingBudgetItem::orderedBudgetItemsForBudget(self(), date, false, *context)
                   : QList<ORVCAccountingBudgetItemRef>();
}

ORVCAccountingBudgetItemRef ORVCAccountingBudget::insertNewBudgetItemForAccount(const QString& accountID, orv::Date date,
                                                                                const QString& uniqueID, orv::Error* error)
{
    if (budgetItemWithAccount(accountID, date, true)) {
        orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVCAccountingBudgetErrorItemExists));
        return nullptr;
    }
    return ORVCAccountingBudgetItem::insertNewBudgetItemForBudget(self(), accountID, date, uniqueID, managedObjectContext(), error);
}

ORVCAccountingBudgetItemRef ORVCAccountingBudget::setBudgetItemWithAccountID(const QString& accountID,
                                                                             const std::optional<orv::Decimal>& amount,
                                                                             const std::optional<QList<orv::Decimal>>& irregularAmounts,
                                                                             unsigned interval, const std::optional<orv::Date>& startDate,
                                                                             const std::optional<orv::Date>& untilDate, orv::Error* error)
{
    ORVFSoftAssert(amount || irregularAmounts, "You have to pass either an amount or irregularAmounts");
    ORVFSoftAssert(!amount || !irregularAmounts, "You can't pass both an amount and irregularAmounts");
    ORVFSoftAssert(startDate.has_value(), "You must pass an effectiveStartDate");
    ORVFSoftAssert(!accountID.isEmpty(), "You must pass an accountID");
    if (accountID.isEmpty() || (!amount && !irregularAmounts) || !startDate)
        return nullptr;
    ORVCAccountingBudgetItemRef target;
    const auto inEffect = budgetItemWithAccount(accountID, *startDate, false);
    if (inEffect && inEffect->compareWithEffectiveDate(*startDate) == 0) {
        target = inEffect;
    } else if (inEffect) {
        bool alreadySays = inEffect->amountInterval() == interval;
        if (amount)
            alreadySays = alreadySays && !inEffect->isIrregular() && inEffect->amount() == amount;
        if (irregularAmounts) {
            const auto held = inEffect->irregularAmounts();
            alreadySays = alreadySays && inEffect->isIrregular() && held && budgetSameAmounts(*held, *irregularAmounts);
        }
        target = alreadySays ? inEffect : budgetItemWithAccount(accountID, *startDate, true);
    }
    if (untilDate) {
        const auto inRange = budgetItemsWithAccountID(accountID, startDate, untilDate);
        for (qsizetype i = 0; i < inRange.size(); ++i) {
            const auto& item = inRange[i];
            if ((i == 0 && item->compareWithEffectiveDate(*startDate) < 0) || item == target)
                continue;
            if (!deleteBudgetItem(item, error))
                return nullptr;
        }
    }
    if (!target) {
        target = insertNewBudgetItemForAccount(accountID, *startDate, QString(), error);
        if (!target)
            return nullptr;
    }
    if (amount && (target->isIrregular() || target->amountInterval() != interval || target->amount() != amount))
        target->setAmountAndInterval(amount, interval);
    if (irregularAmounts) {
        const auto held = target->irregularAmounts();
        if (!target->isIrregular() || !held || !budgetSameAmounts(*held, *irregularAmounts))
            target->setIrregularAmounts(*irregularAmounts);
    }
    return target;
}

bool ORVCAccountingBudget::deleteBudgetItem(const ORVCAccountingBudgetItemRef& item, orv::Error*)
{
    if (!item)
        return true;
    const QString id = item->uniqueID();
    const auto context = accountingContext(*this);
    const auto notify = [&](void (ORVCAccountingBudgetItemDeletionObserver::*notice)(const QString&)) {
        if (context)
            context->contextExtensionsPreformSelector(
                [notice](ORVCAccountingContextExtension& extension, const QString& uniqueID) {
                    if (auto* observer = dynamic_cast<ORVCAccountingBudgetItemDeletionObserver*>(&extension))
                        (observer->*notice)(uniqueID);
                },
                id);
    };
    notify(&ORVCAccountingBudgetItemDeletionObserver::willDeleteBudgetItemWithId);
    if (const auto moc = managedObjectContext())
        moc->deleteObject(item);
    notify(&ORVCAccountingBudgetItemDeletionObserver::didDeleteBudgetItemWithId);
    return true;
}

std::optional<orv::Decimal> ORVCAccountingBudget::budgetedAmountForAccountID(const QString& accountID, orv::Date from, orv::Date to) const
{
    const auto items = budgetItemsWithAccountID(accountID, from, to);
    if (items.isEmpty())
        return std::nullopt;
    orv::Date current = from;
    orv::Date pieceEnd = from;
    ORVCAccountingBudgetItemRef previous;
    orv::Decimal total;
    const auto add = [&](const ORVCAccountingBudgetItemRef& item, orv::Date a, orv::Date b) {
        if (const auto part = item->budgetedAmountFromDate(a, b, nullptr))
            total = total.adding(*part);
    };
    for (const auto& item : items) {
        const orv::Date effective = item->effectiveDate();
        if (from < effective)
            pieceEnd = std::min(to, effective);
        add(previous ? previous : item, current, pieceEnd);
        previous = item;
        current = pieceEnd;
        pieceEnd = to;
    }
    add(previous, current, to);
    const auto rounding = roundingBehavior();
    return rounding ? total.rounded(rounding.get()) : total;
}

bool ORVCAccountingBudget::mergeBudgetItemsForAccounts(const QStringList& accountIDs, const QString& targetAccountID, orv::Error*)
{
    const auto targets = budgetItemsWithAccountID(targetAccountID, std::nullopt, std::nullopt);
    const auto rounding = roundingBehavior();
    const orv::DecimalBehavior* behavior = rounding.get();
    for (const QString& accountID : accountIDs) {
        if (accountID == targetAccountID)
            continue;
        for (const auto& source : budgetItemsWithAccountID(accountID, std::nullopt, std::nullopt)) {
            const auto paired = std::find_if(targets.begin(), targets.end(), [&](const auto& target) {
                return target->effectiveDayIndex() == source->effectiveDayIndex();
            });
            const orv::Date day = source->effectiveDate();
            const orv::Calendar calendar = source->calendar();
            orv::Error ignored;
            if (paired == targets.end()) {
                // Nothing to combine with: the merged account's plan carries over unchanged.
                if (source->isIrregular())
                    budgetNoteMergeWrite(setBudgetItemWithAccountID(targetAccountID, std::nullopt, source->irregularAmounts(),
                                                                    source->amountInterval(), day, std::nullopt, &ignored),
                                         ignored);
                else if (source->amount())
                    budgetNoteMergeWrite(setBudgetItemWithAccountID(targetAccountID, source->amount(), std::nullopt,
                                                                    source->amountInterval(), day, std::nullopt, &ignored),
                                         ignored);
                continue;
            }
            const auto& target = *paired;
            if (!source->isIrregular() && !target->isIrregular()) {
                const orv::Decimal scaled = budgetScaled(source->amount().value_or(orv::Decimal()), calendar, source->amountInterval(),
                                                         target->amountInterval(), day, behavior);
                budgetNoteMergeWrite(setBudgetItemWithAccountID(targetAccountID,
                                                                scaled.adding(target->amount().value_or(orv::Decimal()), behavior),
                                                                std::nullopt, target->amountInterval(), day, std::nullopt, &ignored),
                                     ignored);
            } else if (source->isIrregular() != target->isIrregular()) {
                const auto& irregular = source->isIrregular() ? source : target;
                const auto& regular = source->isIrregular() ? target : source;
                const orv::Decimal monthly = budgetScaled(regular->amount().value_or(orv::Decimal()), calendar, regular->amountInterval(),
                                                          ORVCAccountingBudgetIntervalMonth, regular->effectiveDate(), behavior);
                QList<orv::Decimal> months = irregular->irregularAmounts().value_or(QList<orv::Decimal>(12));
                for (auto& month : months)
                    month = month.adding(monthly, behavior);
                budgetNoteMergeWrite(setBudgetItemWithAccountID(targetAccountID, std::nullopt, months, irregular->amountInterval(), day,
                                                                std::nullopt, &ignored),
                                     ignored);
            } else {
                QList<orv::Decimal> months = target->irregularAmounts().value_or(QList<orv::Decimal>(12));
                const auto added = source->irregularAmounts().value_or(QList<orv::Decimal>());
                for (qsizetype i = 0; i < added.size() && i < months.size(); ++i)
                    months[i] = months[i].adding(added[i], behavior);
                budgetNoteMergeWrite(setBudgetItemWithAccountID(targetAccountID, std::nullopt, months, target->amountInterval(), day,
                                                                std::nullopt, &ignored),
                                     ignored);
            }
        }
    }
    return true;
}

std::shared_ptr<ORVCAccountingCashFlowBudget> ORVCAccountingBudget::cashFlowBudget() const
{
    return objectAt<ORVCAccountingCashFlowBudget>(CashFlowBudgetSlot);
}

std::shared_ptr<ORVCAccountingCashFlowBudget> ORVCAccountingBudget::findOrCreateCashFlowBudget(bool create)
{
    if (auto existing = cashFlowBudget())
        return existing;
    return create ? ORVCAccountingCashFlowBudget::insertNewCashFlowBudgetForBudget(self(), managedObjectContext()) : nullptr;
}

bool ORVCAccountingBudget::validateNameForBudget(const QString& name, const Ref& budget, orv::ManagedObjectContext& context,
                                                 orv::Error* error)
{
    if (name.isEmpty())
        return orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVCAccountingBudgetErrorNameEmpty));
    for (const auto& other : orderedBudgetsInManagedObjectContext(context))
        if (other != budget && budgetSameName(other->name(), name))
            return orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVCAccountingBudgetErrorNameInUse));
    return true;
}

QList<ORVCAccountingBudgetRef> ORVCAccountingBudget::orderedBudgetsInManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    orv::Error failure;
    const auto objects = orvcExecuteFetchRequest(context, request, &failure);
    ORVFSoftAssert(objects.has_value(), "Unexpected error fetching budgets %1", failure.debugDescription());
    QList<Ref> budgets;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(object))
            budgets.append(budget);
    // Names in the localized standard order: case-insensitive first, then exact, then by id so
    // the order is stable.
    std::stable_sort(budgets.begin(), budgets.end(), [](const Ref& a, const Ref& b) {
        if (a->sortIndex() != b->sortIndex())
            return a->sortIndex() < b->sortIndex();
        const int byName = QString::localeAwareCompare(a->name().toCaseFolded(), b->name().toCaseFolded());
        if (byName != 0)
            return byName < 0;
        return a->uniqueID() < b->uniqueID();
    });
    return budgets;
}

ORVCAccountingBudgetRef ORVCAccountingBudget::budgetForId(const QString& uniqueID, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {uniqueID}));
    orv::Error failure;
    const auto objects = orvcExecuteFetchRequest(context, request, &failure);
    ORVFSoftAssert(objects.has_value(), "Unexpected error fetching budget %1", failure.debugDescription());
    if (!objects || objects->isEmpty())
        return nullptr;
    ORVFSoftAssert(objects->size() <= 1, "We should have at most one match");
    return std::dynamic_pointer_cast<ORVCAccountingBudget>(objects->last());
}

ORVCAccountingBudgetRef ORVCAccountingBudget::insertNewBudgetWithName(const QString& name, bool fixupIfNeeded,
                                                                      const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                                      const std::optional<ORVCAccountingFiscalBoundary>& fiscalBoundary,
                                                                      const QString& uniqueID,
                                                                      const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                      orv::Error* error)
{
    if (!context)
        return nullptr;
    if (!uniqueID.isEmpty() && budgetForId(uniqueID, *context)) {
        orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVCAccountingBudgetErrorUniqueIDInUse));
        return nullptr;
    }
    QString validName = name;
    orv::Error failure;
    if (!validateNameForBudget(validName, nullptr, *context, &failure)) {
        if (!fixupIfNeeded || failure.code() != ORVCAccountingBudgetErrorNameInUse) {
            if (error)
                *error = failure;
            return nullptr;
        }
        for (int counter = 1;; ++counter) {
            validName = name + QLatin1Char(' ') + QString::number(counter);
            if (validateNameForBudget(validName, nullptr, *context, &failure))
                break;
        }
    }
    if (!currency || currency->uniqueId().isEmpty()) {
        orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVCAccountingBudgetErrorNoCurrency));
        return nullptr;
    }
    auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!budget)
        return nullptr;
    if ((!uniqueID.isEmpty() && !budget->setStoredValueAt(UniqueIDSlot, uniqueID, &failure)) || !budget->setName(validName, &failure)) {
        context->deleteObject(budget);
        if (error)
            *error = failure;
        return nullptr;
    }
    budget->setCurrency(currency);
    budget->setFiscalBoundary(fiscalBoundary);
    return budget;
}
