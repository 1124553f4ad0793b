// Every entity that carries the id / creation time / modification date trio, through the one
// stamped-object base: a new object is stamped as created, markAsModified stamps now, the floor
// for records from another device lowers and never raises, and storing the value an attribute
// already holds stamps nothing.

#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanCollateral.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using StampedRef = std::shared_ptr<ORVCAccountingStampedObject>;
// Stores a fixed value in one stamped attribute of the object (the same value every call).
using StampedChange = std::function<bool(ORVCAccountingStampedObject&, orv::Error*)>;

// Wraps a setter of one entity class in the common StampedChange signature, so that a single table
// can hold setters of unrelated classes. Entity must match the object that is passed in: the cast
// is to a reference and throws std::bad_cast on a mismatch, so a table row with the wrong class
// fails its test instead of passing unnoticed.
template <typename Entity, typename Setter>
StampedChange stampedChange(Setter setter)
{
    // The setter is captured by value because the returned function is stored in the table and
    // called long after this call has ended.
    return [setter](ORVCAccountingStampedObject& object, orv::Error* error) {
        auto& entity = dynamic_cast<Entity&>(object);
        return setter(entity, error);
    };
}

// One row of the entity table: the name to insert by, and the points on which entities are allowed
// to differ. The tests branch on these fields, so a new stamped entity needs a row and no test
// code of its own.
struct StampedEntityCase {
    const char* entityName;
    // When false, the check for a non-empty ID is skipped; the check that a second markAsCreated
    // leaves the ID alone still runs.
    bool hasUniqueID;
    // What markAsCreated leaves in a modification date that was missing (creation time stamped).
    bool newModificationDateFollowsCreation;
    StampedChange change; // none: the entity has no stamped setter of its own
};

// GoogleTest finds this by argument-dependent lookup and prints the entity name for a parameter,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const StampedEntityCase& one, std::ostream* out)
{
    *out << one.entityName;
}

// The three dates are ordered floor 500, old 1000, later 5000, and all lie far before the present.
// A stamp taken from the clock is therefore greater than any of them, and no test has to wait for
// time to pass.
const orv::Date stampedOld(1000.0);
const orv::Date stampedFloor(500.0);
const orv::Date stampedLater(5000.0);

// Runs its tests once per table row. It holds no book of its own: the tests create one and pass it
// to insert, so a row starts from an empty document.
class StampedObjectEntities : public ::testing::TestWithParam<StampedEntityCase> {
protected:
    // Makes new extension objects on each call, so books do not share them. The full set is passed
    // for every row, because the table mixes entities from different extensions and a row does not
    // say which one it needs.
    static QList<ORVCAccountingDataStoreExtensionRef> extensions()
    {
        return {std::make_shared<ORVCAccountingGroupExtension>(),      std::make_shared<ORVCAccountingExchangeRateExtension>(),
                std::make_shared<ORVCAccountingTemplateExtension>(),   std::make_shared<ORVCAccountingLoanExtension>(),
                std::make_shared<ORVCAccountingSecuritiesExtension>(), std::make_shared<ORVCAccountingGoalExtension>(),
                std::make_shared<ORVCAccountingBudgetExtension>()};
    }

    // Returns null when the insert fails or when the entity is not a stamped object. The failure
    // is recorded here with the entity name and the error text, but the test goes on, so callers
    // must assert the result before using it.
    StampedRef insert(booktest::Book& book) const
    {
        orv::Error error;
        auto object = std::dynamic_pointer_cast<ORVCAccountingStampedObject>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(QString::fromLatin1(GetParam().entityName), book.moc(), &error));
        EXPECT_TRUE(object) << GetParam().entityName << ": " << error.debugDescription().toStdString();
        return object;
    }

    // Both stamps set to known dates, as a record read from the store has them.
    static void setStamps(ORVCAccountingStampedObject& object, const ORVCAccountingStampSlots& trio, orv::Date creation,
                          orv::Date modification)
    {
        // Writes through the slots and not through the entity's setters, since a setter may stamp
        // the present time. The modification date is stored last, so it ends up as given.
        object.storeValue(trio.creationTime, QVariant::fromValue(creation));
        object.storeValue(trio.modificationDate, QVariant::fromValue(modification));
    }
};

// The slots are private to each entity; the stamps they hold are read through the public accessors,
// and a fresh object of the same entity tells where they are by its stored keys.
ORVCAccountingStampSlots stampedSlotsOf(const ORVCAccountingStampedObject& object)
{
    // An object without entity keys leaves the slots at their defaults.
    const ORVCAccountingEntityKeys* keys = object.entityKeys();
    ORVCAccountingStampSlots trio;
    if (keys) {
        trio.uniqueID = keys->slotForPlainKey(QStringLiteral("uniqueID"));
        trio.creationTime = keys->slotForPlainKey(QStringLiteral("creationTime"));
        trio.modificationDate = keys->slotForPlainKey(QStringLiteral("modificationDate"));
    }
    return trio;
}

TEST_P(StampedObjectEntities, NewObjectsAreStampedAsCreated)
{
    booktest::Book book(extensions());
    book.perform([&] {
        // The clock is read before and after the call, so the creation time can be checked against
        // a window without knowing its exact value.
        const orv::Date before = orv::Date::now();
        const auto object = insert(book);
        ASSERT_TRUE(object);
        object->markAsCreated();
        const orv::Date after = orv::Date::now();
        ASSERT_TRUE(object->creationTime());
        // Written as not earlier, so a stamp equal to the first reading passes when the clock has
        // not moved on.
        EXPECT_FALSE(*object->creationTime() < before);
        // Template times are kept distinct by a microsecond or so past the clock.
        EXPECT_FALSE(object->creationTime()->addingTimeInterval(-1.0) > after);
        if (GetParam().hasUniqueID) {
            EXPECT_FALSE(object->uniqueID().isEmpty());
        }
        // Where the row says so, the two stamps must be equal to the last digit and not just
        // close, which two separate clock readings would not guarantee. Other rows are left
        // unchecked here.
        if (GetParam().newModificationDateFollowsCreation) {
            EXPECT_EQ(object->modificationDate(), object->creationTime());
        }

        // Stamps already there are kept.
        const ORVCAccountingStampSlots trio = stampedSlotsOf(*object);
        // Second half of the test: with both stamps at 1000 and the ID already given, another
        // markAsCreated must change none of the three.
        setStamps(*object, trio, stampedOld, stampedOld);
        const QString id = object->uniqueID();
        object->markAsCreated();
        EXPECT_EQ(object->creationTime(), stampedOld);
        EXPECT_EQ(object->modificationDate(), stampedOld);
        EXPECT_EQ(object->uniqueID(), id);
    });
}

TEST_P(StampedObjectEntities, MarkAsModifiedStampsNow)
{
    booktest::Book book(extensions());
    book.perform([&] {
        const auto object = insert(book);
        ASSERT_TRUE(object);
        // Starting from 1000 makes the outcome clear: without a new stamp the modification date
        // would still be 1000 and fall short of the reading taken next.
        setStamps(*object, stampedSlotsOf(*object), stampedOld, stampedOld);
        const orv::Date before = orv::Date::now();
        object->markAsModified();
        ASSERT_TRUE(object->modificationDate());
        EXPECT_FALSE(*object->modificationDate() < before);
        // Marking as modified must leave the creation time alone.
        EXPECT_EQ(object->creationTime(), stampedOld);
    });
}

// Walks one object through a chain of floors, where each step starts from the stamps the previous
// one left. The return value tells whether any stamp changed, so it is checked along with the
// dates.
TEST_P(StampedObjectEntities, FloorLowersAndNeverRaises)
{
    booktest::Book book(extensions());
    book.perform([&] {
        const auto object = insert(book);
        ASSERT_TRUE(object);
        const ORVCAccountingStampSlots trio = stampedSlotsOf(*object);
        // Creation 1000 and modification 5000 lie apart, so that a floor can fall above both,
        // between them or below both.
        setStamps(*object, trio, stampedOld, stampedLater);
        // No date, and then 5001, which is above both stamps: neither may change anything, and
        // both calls answer false.
        EXPECT_FALSE(object->floorModifiedDateTo(std::nullopt));
        EXPECT_FALSE(object->floorModifiedDateTo(stampedLater.addingTimeInterval(1.0)));
        EXPECT_EQ(object->creationTime(), stampedOld);
        EXPECT_EQ(object->modificationDate(), stampedLater);
        // Only the later stamp comes down to a date between the two.
        EXPECT_TRUE(object->floorModifiedDateTo(stampedOld.addingTimeInterval(1.0)));
        // The floor was 1001. Creation at 1000 is already lower and stays, while modification
        // comes down from 5000 to 1001. One lowered stamp is enough for the answer true.
        EXPECT_EQ(object->creationTime(), stampedOld);
        EXPECT_EQ(object->modificationDate(), stampedOld.addingTimeInterval(1.0));
        // 500 is below both 1000 and 1001, so this time both stamps come down.
        EXPECT_TRUE(object->floorModifiedDateTo(stampedFloor));
        EXPECT_EQ(object->creationTime(), stampedFloor);
        EXPECT_EQ(object->modificationDate(), stampedFloor);
        EXPECT_FALSE(object->floorModifiedDateTo(stampedFloor)); // an equal date stays
        // Missing stamps take the date.
        object->storeValue(trio.creationTime, QVariant());
        object->storeValue(trio.modificationDate, QVariant());
        // 5000 is higher than the 500 both stamps held a moment ago, but they have been cleared,
        // so there is nothing to compare with and both take the date.
        EXPECT_TRUE(object->floorModifiedDateTo(stampedLater));
        EXPECT_EQ(object->creationTime(), stampedLater);
        EXPECT_EQ(object->modificationDate(), stampedLater);
    });
}

// The entities of the table that have a stamped setter of their own.
class StampedObjectSetters : public StampedObjectEntities {};

// Applies the same change twice. The first call must stamp, which proves that the setter stamps at
// all; without it, the second half would also pass for a setter that never does.
TEST_P(StampedObjectSetters, StoringTheSameValueStampsNothing)
{
    booktest::Book book(extensions());
    book.perform([&] {
        const auto object = insert(book);
        ASSERT_TRUE(object);
        const ORVCAccountingStampSlots trio = stampedSlotsOf(*object);
        setStamps(*object, trio, stampedOld, stampedOld);
        orv::Error error;
        // Relies on the value in the table differing from what a new object holds. A row whose
        // value equals the entity's default would stamp nothing and fail below.
        ASSERT_TRUE(GetParam().change(*object, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(object->modificationDate());
        EXPECT_GT(*object->modificationDate(), stampedOld) << "a changed value stamps the object";
        // Puts the dates back to 1000, because otherwise the stamp from the first change would
        // hide whether the second one stamped again.
        setStamps(*object, trio, stampedOld, stampedOld);
        // Storing an equal value still counts as success; only the stamp is left out.
        ASSERT_TRUE(GetParam().change(*object, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(object->modificationDate(), stampedOld) << "the same value stamps nothing";
    });
}

// Line items (after their place in the day) and line-item templates are ordered by their
// creation time: many made within one tick of the clock, as an import or a split makes them,
// still come in the order they were made in.
TEST(StampedObjectCreationOrder, ObjectsMadeInOneTickKeepTheOrderTheyWereMadeIn)
{
    // The template extension is passed for the line-item templates; line items come without any
    // extension.
    booktest::Book book({std::make_shared<ORVCAccountingTemplateExtension>()});
    for (const QString& entity : {ORVCAccountingLineItem::EntityName, ORVCAccountingLineItemTemplate::EntityName}) {
        SCOPED_TRACE(entity.toStdString());
        book.perform([&] {
            // Starts empty for each entity, so order is checked within one kind and never between
            // line items and templates.
            std::optional<orv::Date> previous;
            // A tight loop of 200 makes it likely that several objects fall on the same clock
            // reading, where plain clock stamps would be equal.
            for (int made = 0; made < 200; ++made) {
                orv::Error error;
                auto object = std::dynamic_pointer_cast<ORVCAccountingStampedObject>(
                    ORVCAccountingManagedObject::insertNewObjectForEntityForName(entity, book.moc(), &error));
                ASSERT_TRUE(object) << error.debugDescription().toStdString();
                object->markAsCreated();
                ASSERT_TRUE(object->creationTime());
                if (previous) {
                    // Strictly greater is required, because equal creation times would leave the
                    // order of the two objects open.
                    ASSERT_GT(*object->creationTime(), *previous) << "object " << made;
                }
                previous = object->creationTime();
            }
        });
    }
}

using Follows = bool;
// The columns are entity name, whether a unique ID is expected, whether a new modification date
// equals the creation time, and the setter to try. Follows is only another name for bool that
// labels the third column. A null setter keeps the row in the creation, modification and floor
// tests and out of the setter test.
const std::vector<StampedEntityCase> stampedEntityCases{
    StampedEntityCase{"PrimaryAccount", true, Follows(true), stampedChange<ORVCAccountingAccountBase>([](auto& e, orv::Error* error) {
                          // Accounts and categories share the setters of
                          // ORVCAccountingAccountBase, so both rows cast to that base and not to a
                          // class of their own.
                          return e.setNote(QStringLiteral("Note"), error);
                      })},
    StampedEntityCase{"Category", true, Follows(true),
                      stampedChange<ORVCAccountingAccountBase>([](auto& e, orv::Error* error) { return e.setHidden(true, error); })},
    StampedEntityCase{"Currency", true, Follows(false), stampedChange<ORVCAccountingCurrency>([](auto& e, orv::Error* error) {
                          return e.setSymbol(QStringLiteral("¤"), error);
                      })},
    StampedEntityCase{"Transaction", true, Follows(false), stampedChange<ORVCAccountingTransaction>([](auto& e, orv::Error* error) {
                          return e.setTitle(QStringLiteral("Rent"), error);
                      })},
    StampedEntityCase{"TransactionType", true, Follows(true), stampedChange<ORVCAccountingTransactionType>([](auto& e, orv::Error* error) {
                          return e.setName(QStringLiteral("Fee"), error);
                      })},
    StampedEntityCase{"Statement", true, Follows(true), stampedChange<ORVCAccountingStatement>([](auto& e, orv::Error* error) {
                          return e.setBeginningBalance(orv::Decimal(12), error);
                      })},
    StampedEntityCase{"Tag", true, Follows(true), stampedChange<ORVCAccountingTag>([](auto& e, orv::Error* error) {
                          return e.setName(QStringLiteral("Trip"), error);
                      })},
    StampedEntityCase{"Group", true, Follows(true), stampedChange<ORVCAccountingGroup>([](auto& e, orv::Error* error) {
                          return e.setName(QStringLiteral("Family"), error);
                      })},
    StampedEntityCase{"ExchangeRate", false, Follows(true), nullptr},
    StampedEntityCase{
        "Security", true, Follows(false), // its sizes are stored and stamped after
        stampedChange<ORVCAccountingSecurity>([](auto& e, orv::Error* error) { return e.setNote(QStringLiteral("Blue chip"), error); })},
    StampedEntityCase{"LoanAccountInfo", true, Follows(true), stampedChange<ORVCAccountingLoanAccountInfo>([](auto& e, orv::Error* error) {
                          return e.setVariableRateLoan(true, error);
                      })},
    StampedEntityCase{"LoanCollateral", true, Follows(true), nullptr},
    StampedEntityCase{"Goal", true, Follows(true), stampedChange<ORVCAccountingGoal>([](auto& e, orv::Error* error) {
                          // The map is built anew on each call, so for this row the same value
                          // means equal content and not the same object.
                          return e.setConfigurationPropertyList(QVariantMap{{QStringLiteral("target"), 100}}, error);
                      })},
    StampedEntityCase{"Budget", true, Follows(true), stampedChange<ORVCAccountingBudget>([](auto& e, orv::Error* error) {
                          return e.setName(QStringLiteral("2027"), error);
                      })},
    StampedEntityCase{"BudgetItem", true, Follows(false), nullptr},
    StampedEntityCase{"CashFlowBudget", false, Follows(true), nullptr},
    StampedEntityCase{"CashFlowCategory", true, Follows(false), nullptr},
    StampedEntityCase{"CashFlowTransaction", true, Follows(true), nullptr},
    StampedEntityCase{"CashFlowLineItem", true, Follows(false), nullptr},
    StampedEntityCase{"TransactionTemplate", true, Follows(true),
                      stampedChange<ORVCAccountingTransactionTemplate>(
                          [](auto& e, orv::Error* error) { return e.setNote(QStringLiteral("Monthly"), error); })},
    StampedEntityCase{"ScheduledTemplateSelector", true, Follows(false),
                      stampedChange<ORVCAccountingScheduledTemplateSelector>(
                          [](auto& e, orv::Error* error) { return e.setEffectiveDateStart(orv::Date(86400.0), error); })},
    StampedEntityCase{
        "ImportSourceTemplateSelector", false, Follows(false),
        stampedChange<ORVCAccountingImportSourceTemplateSelector>([](auto& e, orv::Error* error) { return e.setAmountType(2, error); })},
    StampedEntityCase{"RecurringTransaction", true, Follows(true), nullptr}};

// Leaves out rows such as ExchangeRate whose change is empty: calling an empty std::function
// throws std::bad_function_call. Filtering here keeps the test itself free of a skip.
std::vector<StampedEntityCase> stampedEntityCasesWithSetters()
{
    std::vector<StampedEntityCase> cases;
    for (const auto& one : stampedEntityCases)
        if (one.change)
            cases.push_back(one);
    return cases;
}

// The two suites share fixture code but are registered by name, so the setter suite runs only its
// own test and does not repeat the inherited ones.
INSTANTIATE_TEST_SUITE_P(Table, StampedObjectEntities, ::testing::ValuesIn(stampedEntityCases));
INSTANTIATE_TEST_SUITE_P(Table, StampedObjectSetters, ::testing::ValuesIn(stampedEntityCasesWithSetters()));

} // namespace
