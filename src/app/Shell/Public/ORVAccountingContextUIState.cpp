/*
 * Reads and changes the settings a document keeps in its context's store attributes. The getters
 * fall back to a default when nothing usable is stored, and the setters stage their change without
 * committing it. The setters for the display currency, the active budget and the securities choice
 * also post a notice on the main thread; those for the fiscal boundary and the refresh date do
 * not.
 */
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVFiscalBoundaryAttributes.h"

#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "platform/Date.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"
#include "platform/format/Locale.h"

namespace {

// These strings are part of the stored data, so changing one makes existing boundaries unreadable.
// The older pair is only read; uiStateBoundaryData writes the first pair.
const QString UIStateMonthKey = QStringLiteral("month");
const QString UIStateDayKey = QStringLiteral("day");
const QString UIStateOlderMonthKey = QStringLiteral("yearStartMonth");
const QString UIStateOlderDayKey = QStringLiteral("monthStartDay");

QVariantMap uiStateBoundaryData(const ORVCAccountingFiscalBoundary& boundary)
{
    return {{UIStateMonthKey, boundary.month()}, {UIStateDayKey, boundary.day()}};
}

// Posted on the main thread, later, holding the context alive until then.
void uiStatePostAttributesDidChange(ORVCAccountingContext& context)
{
    const std::shared_ptr<ORVCAccountingContext> sender = context.shared_from_this();
    orvDispatchToMainThread([sender] {
        orv::NotificationCenter::defaultCenter().post(orv::Notification(ORVCAccountingContextAttributesDidChangeNotification, sender));
    });
}

// Stages the identifier under the key (none removes it) and posts the notice, unless the stored
// identifier is already this one.
void uiStateSetIdentifier(ORVCAccountingContext& context, const QString& key, const std::optional<QString>& identifier)
{
    // Absent and empty are kept apart: a stored empty string is not equal to no identifier, so
    // passing none still removes the key.
    const QVariant stored = context.fetchStoreAttributes().value(key);
    const std::optional<QString> storedIdentifier = stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
    if (storedIdentifier == identifier)
        return;
    if (identifier)
        context.addStoreAttributes({{key, *identifier}});
    else
        context.removeStoreAttributesForKeys({key});
    uiStatePostAttributesDidChange(context);
}

// A number stored in the boundary's dictionary, when present and usable.
std::optional<unsigned> uiStateBoundaryNumber(const QVariantMap& data, const QString& key)
{
    // A missing or non-numeric value gives none, which lets the caller try another key. A number
    // out of range gives 0, which counts as found and stops that search: -3 and 70000 both end as
    // 0, while 13 passes through unchanged.
    const QVariant value = data.value(key);
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    // Negative or huge values clamp like any out-of-range month or day.
    return number < 0 || number > 0xFFFF ? 0u : unsigned(number);
}

} // namespace

namespace ORVAccountingContextUIState {

// Month and day are looked up separately, the older key first, so a dictionary with yearStartMonth
// 4 and day 6 gives 6 April. A part found under neither key becomes 1. The older form is reported
// as soon as one of its keys is present, even if its value was unusable.
ORVCAccountingFiscalBoundary fiscalBoundaryInAttributes(const QVariantMap& attributes, bool* olderForm)
{
    const QVariantMap data = attributes.value(ORVFiscalBoundaryAttributeKey).toMap();
    std::optional<unsigned> month = uiStateBoundaryNumber(data, UIStateOlderMonthKey);
    std::optional<unsigned> day = uiStateBoundaryNumber(data, UIStateOlderDayKey);
    if (olderForm)
        *olderForm = data.contains(UIStateOlderMonthKey) || data.contains(UIStateOlderDayKey);
    if (!month)
        month = uiStateBoundaryNumber(data, UIStateMonthKey);
    if (!day)
        day = uiStateBoundaryNumber(data, UIStateDayKey);
    return ORVCAccountingFiscalBoundary(month.value_or(1), day.value_or(1));
}

// A getter that may write: a boundary in the older form is staged again under the current keys, so
// the context must be one that accepts changes.
ORVCAccountingFiscalBoundary fiscalBoundary(ORVCAccountingContext& context)
{
    const QVariantMap attributes = context.fetchStoreAttributes();
    if (!attributes.value(ORVFiscalBoundaryAttributeKey).isValid())
        return ORVCAccountingFiscalBoundary(1, 1);
    bool olderForm = false;
    const ORVCAccountingFiscalBoundary boundary = fiscalBoundaryInAttributes(attributes, &olderForm);
    // Written in the current form at the document's next commit of attributes.
    if (olderForm)
        context.addStoreAttributes({{ORVFiscalBoundaryAttributeKey, uiStateBoundaryData(boundary)}});
    return boundary;
}

// Tells a stored 1 January from the 1 January that fiscalBoundary answers when nothing is stored.
bool hasStoredFiscalBoundary(ORVCAccountingContext& context)
{
    return context.fetchStoreAttributes().value(ORVFiscalBoundaryAttributeKey).isValid();
}

void setFiscalBoundary(ORVCAccountingContext& context, const ORVCAccountingFiscalBoundary& boundary)
{
    context.addStoreAttributes({{ORVFiscalBoundaryAttributeKey, uiStateBoundaryData(boundary)}});
}

QString localeCurrencyCode(const QString& localeId)
{
    const QString code = orv::Locale::currencyCode(localeId);
    return code.isEmpty() ? QStringLiteral("USD") : code;
}

// Tries the stored code, then the locale's currency, then the first active currency; null only
// when all three fail. A stored code that finds no currency is left in the attributes.
std::shared_ptr<ORVCAccountingCurrency> displayCurrency(ORVCAccountingContext& context)
{
    const QString stored = context.fetchStoreAttributes().value(ORVDisplayCurrencyCodeAttributeKey).toString();
    if (!stored.isEmpty()) {
        if (auto currency = context.currencyForCurrencyCode(stored, false))
            return currency;
    }
    if (auto currency = context.currencyForCurrencyCode(localeCurrencyCode(), false))
        return currency;
    const auto active = context.orderedActiveCurrencies();
    return active.isEmpty() ? nullptr : active.first();
}

void setDisplayCurrency(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    uiStateSetIdentifier(context, ORVDisplayCurrencyCodeAttributeKey, currency ? std::optional<QString>(currency->code()) : std::nullopt);
}

// A stored identifier whose budget is not found falls back to the first budget in order and is not
// cleared. Null means there is no budget extension or no budget at all.
std::shared_ptr<ORVCAccountingBudget> activeBudget(ORVCAccountingContext& context)
{
    const auto budgets = budgetContextExtension(context);
    if (!budgets)
        return nullptr;
    const QString stored = context.fetchStoreAttributes().value(ORVActiveBudgetIDAttributeKey).toString();
    if (!stored.isEmpty()) {
        if (auto budget = budgets->budgetWithId(stored))
            return budget;
    }
    const auto ordered = budgets->orderedBudgets();
    return ordered.isEmpty() ? nullptr : ordered.first();
}

void setActiveBudget(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingBudget>& budget)
{
    uiStateSetIdentifier(context, ORVActiveBudgetIDAttributeKey, budget ? std::optional<QString>(budget->uniqueID()) : std::nullopt);
}

bool showsAllSecurities(ORVCAccountingContext& context)
{
    // The validity test keeps a missing value apart from a stored false; toBool alone would turn
    // both into false.
    const QVariant stored = context.fetchStoreAttributes().value(ORVShowsAllSecuritiesAttributeKey);
    return stored.isValid() ? stored.toBool() : true;
}

void setShowsAllSecurities(ORVCAccountingContext& context, bool showsAll)
{
    // Unlike uiStateSetIdentifier, this does not compare first: setting the same value again
    // stages it and posts the notice once more.
    context.addStoreAttributes({{ORVShowsAllSecuritiesAttributeKey, showsAll}});
    uiStatePostAttributesDidChange(context);
}

std::optional<orv::Date> lastSuccessfulAccountRefreshDate(ORVCAccountingContext& context)
{
    const QVariant stored = context.fetchStoreAttributes().value(ORVLastSuccessfulAccountRefreshAttributeKey);
    // The exact type is required as well, because canConvert alone also accepts values of other
    // types that have a conversion. A QDateTime is handled separately below, and a value of
    // another type counts as no date.
    if (stored.canConvert<orv::Date>() && stored.typeId() == qMetaTypeId<orv::Date>())
        return stored.value<orv::Date>();
    if (stored.typeId() == QMetaType::QDateTime)
        return orv::Date::fromQDateTime(stored.toDateTime());
    return std::nullopt;
}

void setLastSuccessfulAccountRefreshDate(ORVCAccountingContext& context, const std::optional<orv::Date>& date)
{
    // No date removes the key, so the getter then answers none. A date is stored as orv::Date, the
    // type the getter looks for first.
    if (date)
        context.addStoreAttributes({{ORVLastSuccessfulAccountRefreshAttributeKey, QVariant::fromValue(*date)}});
    else
        context.removeStoreAttributesForKeys({ORVLastSuccessfulAccountRefreshAttributeKey});
}

} // namespace ORVAccountingContextUIState
