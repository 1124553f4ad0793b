/*
 * Models a bank statement as a stored object with a period, two balances and the line items
 * assigned to it, and works out whether the items account for the change in balance. The tables at
 * the top tie stored keys to slots and computed keys to the keys they depend on; the setters write
 * through those slots. Nothing computed is kept: the sums start from fetchLineItems(),
 * totalInStatement() feeds difference(), and difference() feeds balanced(), so asking for one of
 * these runs a fetch again. valueForKey() offers the same results by name. New statements come
 * from insertNewStatementForAccount(), which fills the slots before it marks the object as
 * created.
 */
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

#include <mutex>

namespace {

using Statement = ORVCAccountingStatement;
// Rows stand in slot order, beginning where the base class's slots end. A new slot needs its row
// at the matching place, or the assertion below stops the build.
constexpr ORVCAccountingStoredKey statementKeys[] = {
    {Statement::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {Statement::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Statement::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Statement::EndDateSlot, u"pEndDate", orv::BoundKeyKind::Date, u"endDate"},
    {Statement::StartDateSlot, u"pStartDate", orv::BoundKeyKind::Date, u"startDate"},
    {Statement::BeginningBalanceSlot, u"pBeginningBalance", orv::BoundKeyKind::Decimal, u"beginningBalance"},
    {Statement::EndingBalanceSlot, u"pEndingBalance", orv::BoundKeyKind::Decimal, u"endingBalance"},
    {Statement::AccountSlot, u"pAccount", orv::BoundKeyKind::ToOne, u"account"},
    {Statement::LineItemsSlot, u"pLineItems", orv::BoundKeyKind::ToMany, u"lineItems"},
};
static_assert(orvcStoredKeysFollowSlots(statementKeys, ORVCAccountingManagedObject::SlotCount, Statement::SlotCount));

// Each pair names a computed key and a key it is worked out from. Dependencies can chain:
// "difference" names "totalInStatement", which names "pLineItems", so a change of line items bears
// on the difference in two steps. A getter that starts to read another stored value needs a pair
// here too.
constexpr ORVCAccountingDependentKey statementDependentKeys[] = {
    {u"total", u"pBeginningBalance"},    {u"total", u"pEndingBalance"},         {u"totalInStatement", u"pLineItems"},
    {u"difference", u"pEndingBalance"},  {u"difference", u"pBeginningBalance"}, {u"difference", u"totalInStatement"},
    {u"balanced", u"pEndingBalance"},    {u"balanced", u"pBeginningBalance"},   {u"balanced", u"pLineItems"},
    {u"dateRangeString", u"pStartDate"}, {u"dateRangeString", u"pEndDate"},     {u"orderedReconciledLineItems", u"pLineItems"},
};

// An absent value becomes an invalid QVariant, which is how the setters below clear a slot; a
// present zero balance stays a real value, distinct from none.
QVariant statementOptional(const std::optional<orv::Date>& date)
{
    return date ? QVariant::fromValue(*date) : QVariant();
}

QVariant statementOptional(const std::optional<orv::Decimal>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant statementDecimalVariant(const orv::Decimal& value)
{
    return QVariant::fromValue(value);
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingStatement::classEntityKeys()
{
    // Built once, on the first call, and handed out by reference from then on. The tables it is
    // given have static storage, so they outlast it.
    static const ORVCAccountingEntityKeys keys(nullptr, statementKeys, statementDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingStatement::stampSlots() const
{
    // Static because the caller receives a reference, which must stay good after the return.
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
    };
    return trio;
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ORVCAccountingStatement::account() const
{
    return objectAt<ORVCAccountingPrimaryAccount>(AccountSlot);
}

// The relation goes through setObjectAt, while the date and balance setters below go through
// setStampedValueAt.
bool ORVCAccountingStatement::setAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Error* error)
{
    return setObjectAt(AccountSlot, account, error);
}

bool ORVCAccountingStatement::setStartDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(StartDateSlot, statementOptional(date), error);
}

bool ORVCAccountingStatement::setEndDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(EndDateSlot, statementOptional(date), error);
}

bool ORVCAccountingStatement::setBeginningBalance(const std::optional<orv::Decimal>& balance, orv::Error* error)
{
    return setStampedValueAt(BeginningBalanceSlot, statementOptional(balance), error);
}

bool ORVCAccountingStatement::setEndingBalance(const std::optional<orv::Decimal>& balance, orv::Error* error)
{
    return setStampedValueAt(EndingBalanceSlot, statementOptional(balance), error);
}

// Selects by the line item's own link to this statement. A statement without a context and a
// failed fetch both give an empty list, so callers cannot tell either from a statement without
// items, and the sums built on it come out as zero.
QList<std::shared_ptr<ORVCAccountingLineItem>> ORVCAccountingStatement::fetchLineItems(bool ordered) const
{
    // One fetch rather than the to-many set, whose members would each load with a read of their own.
    const auto context = managedObjectContext();
    QList<std::shared_ptr<ORVCAccountingLineItem>> items;
    if (!context)
        return items;
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    // shared_from_this() yields a pointer to const in this const method, and the predicate
    // argument takes a non-const object, hence the cast.
    request.setPredicate(orv::Predicate::predicateWithFormat(
        QStringLiteral("pStatement == %@"), {orv::variantFromObject(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()))}));
    if (ordered)
        request.setSortDescriptors(orderedLineItemSortDescriptors());
    for (const orv::ManagedObjectRef& object : context->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()))
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            items.append(std::move(item));
    return items;
}

QList<std::shared_ptr<ORVCAccountingLineItem>> ORVCAccountingStatement::lineItems() const
{
    return fetchLineItems(false);
}

// The same items as lineItems(), with no further condition on their reconciled state; only the
// sort differs.
QList<std::shared_ptr<ORVCAccountingLineItem>> ORVCAccountingStatement::orderedReconciledLineItems() const
{
    return fetchLineItems(true);
}

// Adds up the positive amounts without rounding. Amounts of 100, -30 and 20 give deposits of 120
// and withdrawals of -30: withdrawals keep their minus sign, and the two add up to the net change.
orv::Decimal ORVCAccountingStatement::deposits() const
{
    orv::Decimal sum;
    orv::Error failure;
    for (const auto& item : lineItems())
        if (const orv::Decimal amount = item->accountAmount(); amount.sign() > 0)
            sum = sum.adding(amount, nullptr, &failure);
    return sum;
}

orv::Decimal ORVCAccountingStatement::withdrawals() const
{
    orv::Decimal sum;
    orv::Error failure;
    for (const auto& item : lineItems())
        if (const orv::Decimal amount = item->accountAmount(); amount.sign() < 0)
            sum = sum.adding(amount, nullptr, &failure);
    return sum;
}

// The change the statement itself claims, unrounded: from 100 to 150 it is 50. Zero also stands
// for a missing balance.
orv::Decimal ORVCAccountingStatement::total() const
{
    const auto beginning = beginningBalance();
    const auto ending = endingBalance();
    orv::Error failure;
    return beginning && ending ? ending->subtracting(*beginning, nullptr, &failure) : orv::Decimal();
}

orv::Decimal ORVCAccountingStatement::totalInStatement() const
{
    const auto account = this->account();
    // Held in a local for the whole loop, since each addition borrows the raw pointer. The partial
    // sums are rounded as they grow, unlike those of deposits() and withdrawals().
    const auto behavior = orvcRoundingBehavior(account ? account->currency() : nullptr);
    orv::Decimal sum;
    orv::Error failure;
    for (const auto& item : lineItems())
        sum = sum.adding(item->accountAmount(), behavior.get(), &failure);
    return sum;
}

// What the line items leave unexplained. With balances of 100 and 150 and items of 70 and -20, it
// is 50 less 50, so 0; without the -20 item it is -20. Both subtractions round by the account's
// currency, as the sum does, so that the two sides compare at the same precision.
orv::Decimal ORVCAccountingStatement::difference() const
{
    const auto beginning = beginningBalance();
    const auto ending = endingBalance();
    // Zero here means that there is nothing to compare, not that the items match; balanced() has
    // to tell the two apart.
    if (!beginning || !ending)
        return orv::Decimal();
    const auto account = this->account();
    const auto behavior = orvcRoundingBehavior(account ? account->currency() : nullptr);
    orv::Error failure;
    return ending->subtracting(*beginning, behavior.get(), &failure).subtracting(totalInStatement(), behavior.get(), &failure);
}

bool ORVCAccountingStatement::balanced() const
{
    const bool zero = difference().isZero();
    if (zero && countAt(LineItemsSlot) > 0)
        return true;
    // Without line items, a zero difference counts only when both balances are present and
    // therefore agree. An empty statement with no balances entered is thus not balanced, although
    // its difference is zero.
    return zero && beginningBalance() && endingBalance();
}

// A null string means that there is no range to show, and valueForKey() relies on that.
QString ORVCAccountingStatement::dateRangeString() const
{
    const auto start = startDate();
    const auto storedEnd = endDate();
    if (!start || !storedEnd)
        return QString();
    // The stored end is the first day after the period: the text names the day before it, in the
    // calendar of the statement's context.
    const auto context = accountingContext(*this);
    const orv::Calendar calendar = context ? context->contextCalendar() : orv::Calendar();
    // Steps back by a calendar day rather than by 24 hours, so a clock change does not shift the
    // result. A period stored as 1 March to 1 April ends on 31 March in the text.
    const std::optional<orv::Date> end = calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, *storedEnd);
    if (!end)
        return QString();
    // One formatter serves all statements, so its use is serialized by the lock. Its setup needs
    // no lock, because C++ runs the initializer of a function's static only once, even with
    // several threads.
    static std::mutex lock;
    static ORVFDateIntervalFormatter* formatter = [] {
        auto* made = new ORVFDateIntervalFormatter;
        made->setTimeStyle(orv::DateIntervalFormatter::Style::None);
        made->setDateStyle(orv::DateIntervalFormatter::Style::Short);
        made->setUseCompactFormat(true);
        made->setIncludeEndDateInRange(true); // the day before the stored end is the period's last day
        return made;
    }();
    std::lock_guard guard(lock);
    return formatter->stringFromDate(start, end);
}

// Answers the computed keys here and leaves the rest to the base class. A computed key added to
// the class needs its branch here to be readable by name.
QVariant ORVCAccountingStatement::valueForKey(const QString& key) const
{
    if (key == u"deposits")
        return statementDecimalVariant(deposits());
    if (key == u"withdrawals")
        return statementDecimalVariant(withdrawals());
    if (key == u"total")
        return statementDecimalVariant(total());
    if (key == u"totalInStatement")
        return statementDecimalVariant(totalInStatement());
    if (key == u"difference")
        return statementDecimalVariant(difference());
    if (key == u"balanced")
        return balanced();
    if (key == u"dateRangeString") {
        const QString text = dateRangeString();
        // Turns a null string into an invalid variant, so that readers by key see no value instead
        // of an empty text.
        return text.isNull() ? QVariant() : QVariant(text);
    }
    return ORVCAccountingManagedObject::valueForKey(key);
}

std::shared_ptr<ORVCAccountingStatement>
ORVCAccountingStatement::insertNewStatementForAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                      const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                      const QString& uniqueID, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                      orv::Error* error)
{
    auto statement = std::dynamic_pointer_cast<ORVCAccountingStatement>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!statement)
        return nullptr;
    // The checks run in order and stop at the first failure, whose error reaches the caller. An
    // empty unique ID is stored as no value.
    if (!statement->setObjectAt(AccountSlot, account, error)
        || !statement->setStoredValueAt(StartDateSlot, statementOptional(startDate), error)
        || !statement->setStoredValueAt(EndDateSlot, statementOptional(endDate), error)
        || !statement->setStoredValueAt(UniqueIDSlot, uniqueID.isEmpty() ? QVariant() : QVariant(uniqueID), error)) {
        // Takes the half-filled object out again, so that a failed call leaves no partial
        // statement behind to be saved with the context.
        context->deleteObject(statement);
        return nullptr;
    }
    statement->markAsCreated();
    return statement;
}

std::shared_ptr<ORVCAccountingStatement> ORVCAccountingStatement::statementForID(const QString& uniqueID,
                                                                                 orv::ManagedObjectContext& context)
{
    // The cast gives null when the lookup finds nothing or finds an object of another class.
    return std::dynamic_pointer_cast<ORVCAccountingStatement>(orvManagedObjectWithID(context, uniqueID, EntityName));
}
