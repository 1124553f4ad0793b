// The accounting record classes: wire type names, registration, and one golden document per
// entity type with every field set once, which pins the wire names, the enumeration names and
// the collection types.

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"
#include "SyncServices/Records/ORVCSyncRecordDescription.h"

#include <QFile>
#include <QProcessEnvironment>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The order is part of the expectation, since it is compared as a list. The names are wire names:
// the entity type is TransactionTypeV2, while plain TransactionType belongs to a nested record. A
// new entity type needs a place here and a higher bound for the golden tests.
const QStringList kRecordTestsSyncOrder = {"Currency",
                                           "ExchangeRate",
                                           "TransactionTypeV2",
                                           "Tag",
                                           "Group",
                                           "Account",
                                           "AccountConnectionInfo",
                                           "Statement",
                                           "Security",
                                           "Transaction",
                                           "TransactionTemplate",
                                           "RecurringTransaction",
                                           "TransactionTemplateImportMatchExclusionList",
                                           "ReportV2",
                                           "Budget",
                                           "BudgetItem",
                                           "BudgetCashFlowCategory",
                                           "BudgetCashFlowTransaction",
                                           "LoanInfo"};

TEST(SyncAccountingRegistry, SyncEntityTypesAreRegisteredInProcessingOrder)
{
    // Many tests here make this call in the same process, in whatever order they run. Registering
    // again therefore has to give the same full list and not just the names that are new.
    EXPECT_EQ(ORVCSyncAccountingRecords::registerSyncEntityClasses(), kRecordTestsSyncOrder);
    for (const QString& name : kRecordTestsSyncOrder) {
        const ORVCSyncClass* syncClass = ORVCSyncEntity::classForTypeName(name);
        ASSERT_NE(syncClass, nullptr) << qPrintable(name);
        EXPECT_EQ(syncClass->kind(), ORVCSyncClass::Kind::Entity);
        EXPECT_EQ(syncClass->typeName(), name);
        // Entities and nested records have separate registries. An entity class that also turned
        // up among the records could be created as a nested record from a document.
        EXPECT_EQ(ORVCSyncRecord::classForTypeName(name) == syncClass, false) << "entity in the record registry: " << qPrintable(name);
    }
}

// The class is given as a function, so the row holds no class object itself; the test calls the
// function when it needs the class.
struct RegistryRow {
    const char* typeName;
    bool entity;
    const ORVCSyncClass& (*syncClass)();
};

class SyncAccountingRegistryTable : public testing::TestWithParam<RegistryRow> {};

TEST_P(SyncAccountingRegistryTable, TypeNameGivesItsClass)
{
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    const RegistryRow row = GetParam();
    const QString name = QString::fromLatin1(row.typeName);
    const ORVCSyncClass* found = row.entity ? ORVCSyncEntity::classForTypeName(name) : ORVCSyncRecord::classForTypeName(name);
    // Addresses are compared, not names: the registry has to hold the very class object that
    // staticSyncClass() returns. The same comparison on the created object below catches a class
    // whose factory makes an object of another type.
    EXPECT_EQ(found, &row.syncClass());
    const ORVCSyncObjectRef made = found ? found->makeObject(QStringLiteral("X-1")) : nullptr;
    ASSERT_TRUE(made);
    EXPECT_EQ(&made->syncClass(), &row.syncClass());
}

// These are names where the wire and the C++ class are easily confused: SecurityLineItemLot stands
// for the class SecurityLot, and ReportV2 for Report. The boolean chooses the registry in which
// the name is looked up.
INSTANTIATE_TEST_SUITE_P(
    WireNames, SyncAccountingRegistryTable,
    testing::Values(RegistryRow{"TransactionTypeV2", true, &ORVCSyncAccountingTransactionType::staticSyncClass},
                    RegistryRow{"TransactionType", false, &ORVCSyncAccountingTransactionTypeSpecification::staticSyncClass},
                    RegistryRow{"ReportV2", true, &ORVCSyncAccountingReport::staticSyncClass},
                    RegistryRow{"SecurityLineItemLot", false, &ORVCSyncAccountingSecurityLot::staticSyncClass},
                    RegistryRow{"LineItem", false, &ORVCSyncAccountingLineItem::staticSyncClass},
                    RegistryRow{"LineItemSource", false, &ORVCSyncAccountingLineItemSource::staticSyncClass},
                    RegistryRow{"SecurityLineItem", false, &ORVCSyncAccountingSecurityLineItem::staticSyncClass},
                    RegistryRow{"TemplateSchedule", false, &ORVCSyncAccountingTransactionTemplateSchedule::staticSyncClass},
                    RegistryRow{"TemplateSchedulePattern", false, &ORVCSyncAccountingTransactionTemplateSchedulePattern::staticSyncClass},
                    RegistryRow{"TemplateImportMatch", false, &ORVCSyncAccountingTransactionTemplateImportMatch::staticSyncClass},
                    RegistryRow{"LineItemTemplate", false, &ORVCSyncAccountingLineItemTemplate::staticSyncClass},
                    RegistryRow{"BudgetCashFlowLineItem", false, &ORVCSyncAccountingBudgetCashFlowLineItem::staticSyncClass},
                    RegistryRow{"LoanInfoFeeDetail", false, &ORVCSyncAccountingLoanInfoFeeDetail::staticSyncClass},
                    RegistryRow{"Budget", true, &ORVCSyncAccountingBudget::staticSyncClass}),
    [](const testing::TestParamInfo<RegistryRow>& info) { return std::string(info.param.typeName); });

TEST(SyncAccountingRegistry, TypeNamesOfTheTwoRegistriesNeverMix)
{
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    // The two names differ by their ending and stand for different classes, one an entity and one
    // a nested record. Each must be unknown to the other registry.
    EXPECT_EQ(ORVCSyncRecord::classForTypeName(QStringLiteral("TransactionTypeV2")), nullptr);
    EXPECT_EQ(ORVCSyncEntity::classForTypeName(QStringLiteral("TransactionType")), nullptr);
}

// The registries belong to the process, so the check runs in a fresh copy of the test program
// (the "threadsafe" style starts the program again) in which nothing was registered yet.
void recordTestsCheckTransactionRegistration()
{
    // This list and the expected classes below run in parallel, so a name and its class must have
    // the same index.
    const char* nested[] = {"LineItem", "LineItemSource", "SecurityLineItem", "SecurityLineItemLot", "TransactionType"};
    // A record that is already known would make the later check pass without the transaction's
    // help. Exit code 2 reports this, so it can be told from a failed registration.
    for (const char* name : nested) {
        if (ORVCSyncRecord::classForTypeName(QString::fromLatin1(name)))
            std::_Exit(2);
    }
    // Only the transaction is registered. Its nested records, including those two levels down such
    // as LineItemSource inside LineItem, have to follow from that one call.
    ORVCSyncEntity::registerEntityClass(ORVCSyncAccountingTransaction::staticSyncClass());
    const ORVCSyncClass* expected[] = {&ORVCSyncAccountingLineItem::staticSyncClass(), &ORVCSyncAccountingLineItemSource::staticSyncClass(),
                                       &ORVCSyncAccountingSecurityLineItem::staticSyncClass(),
                                       &ORVCSyncAccountingSecurityLot::staticSyncClass(),
                                       &ORVCSyncAccountingTransactionTypeSpecification::staticSyncClass()};
    for (size_t i = 0; i < std::size(nested); ++i) {
        if (ORVCSyncRecord::classForTypeName(QString::fromLatin1(nested[i])) != expected[i])
            std::_Exit(3);
    }
    // The function runs as the body of a death test, so it must end the process itself; returning
    // would count as a failure. _Exit skips static destructors and exit handlers, and code 0 is
    // the one that EXPECT_EXIT waits for.
    std::_Exit(0);
}

TEST(SyncAccountingRegistry, RegisteringTheTransactionRegistersItsNestedRecords)
{
    // The other style, "fast", forks the running process, and the child would inherit registries
    // that earlier tests have filled. Then the check would end with code 2.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(recordTestsCheckTransactionRegistration(), testing::ExitedWithCode(0), "");
}

TEST(SyncAccountingRegistry, BudgetNamesTheBudgetAfterAGoalWasMadeAndWritten)
{
    ORVCSyncAccountingGoal goal(QStringLiteral("G-1"));
    goal.setTitle(QStringLiteral("House"));
    orv::Error error;
    const QByteArray written = goal.writeXMLDataPretty(false, false, &error);
    ASSERT_FALSE(written.isEmpty());
    // A goal must not be written under the type name of the budget, and using its class first must
    // not take that name either. The lookup below therefore has to answer the budget class after a
    // goal was made and written.
    EXPECT_FALSE(written.contains("type=\"Budget\""));
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    EXPECT_EQ(ORVCSyncEntity::classForTypeName(QStringLiteral("Budget")), &ORVCSyncAccountingBudget::staticSyncClass());
    // This looks at the list of entity classes, not at the registry by name. The result stays the
    // same when the golden test has registered the goal for its own use.
    EXPECT_FALSE(ORVCSyncAccountingRecords::syncEntityClasses().contains(&ORVCSyncAccountingGoal::staticSyncClass()));
}

TEST(SyncAccountingRecords, LineItemWithIdentifierAnswersTheFirstMatch)
{
    ORVCSyncAccountingTransaction transaction(QStringLiteral("T-1"));
    QVariantList lines;
    // The identifier "a" occurs twice on purpose. Nothing stops a list from holding duplicates,
    // and the lookup has to answer the earlier line, the one with the memo "first".
    for (const auto& [identifier, memo] : {std::pair{"a", "first"}, std::pair{"b", "second"}, std::pair{"a", "third"}}) {
        auto line = std::make_shared<ORVCSyncAccountingLineItem>();
        line->setIdentifier(QString::fromLatin1(identifier));
        line->setMemo(QString::fromLatin1(memo));
        lines.append(ORVCSyncValue::fromObject(line));
    }
    transaction.setLineItems(lines);
    ASSERT_TRUE(transaction.lineItemWithIdentifier(QStringLiteral("a")));
    EXPECT_EQ(transaction.lineItemWithIdentifier(QStringLiteral("a"))->memo(), QStringLiteral("first"));
    EXPECT_EQ(transaction.lineItemWithIdentifier(QStringLiteral("b"))->memo(), QStringLiteral("second"));
    EXPECT_FALSE(transaction.lineItemWithIdentifier(QStringLiteral("c")));
}

TEST(SyncAccountingRecords, TypedAccessorsReadAbsentAsEmpty)
{
    ORVCSyncAccountingSecurity security(QStringLiteral("S-1"));
    // Reading a field that isn't stored must not fail: a boolean reads as false, a string as null,
    // an object or decimal as empty and an enumeration as 0.
    EXPECT_FALSE(security.tradesInPence());
    EXPECT_TRUE(security.symbol().isNull());
    EXPECT_FALSE(security.parValue());
    EXPECT_FALSE(security.latestSecurityPrice());
    EXPECT_EQ(security.securityType(), 0u);
    // The setter stores the wire name and the getter maps it back: 9 becomes the text "etf" in the
    // data and reads as 9 again. Code that looks into data() directly therefore sees a string.
    security.setSecurityType(9);
    EXPECT_EQ(security.data().value(QStringLiteral("securityType")).toString(), QStringLiteral("etf"));
    EXPECT_EQ(security.securityType(), 9u);
    // An explicit false counts as a stored value, although the getter gives the same answer for an
    // absent field. Only hasValueForProperty tells the two apart.
    security.setTradesInPence(false);
    EXPECT_TRUE(security.hasValueForProperty(QStringLiteral("tradesInPence")));
}

// ---- Golden documents

// A fixed instant: 15 March 2024, 12:00 UTC.
const orv::Date kRecordTestsDate = orv::Date::fromSecondsSince1970(1710504000);

QString recordTestsFixturePath(const QString& typeName)
{
    // ORV_SOURCE_DIR has to be a string literal, because the compiler joins it with the path
    // beside it. The file name is the wire type name, so renaming an entity type means renaming
    // its fixture too.
    return QStringLiteral(ORV_SOURCE_DIR "/tests/lib/SyncServices/Accounting/Fixtures/") + typeName + QStringLiteral(".xml");
}

// Declared ahead because the two functions call each other: filling an object asks for a value for
// each field, and the value of a nested record is itself an object to fill.
void recordTestsFill(ORVCSyncObject& object);

// Makes a fixed value from the field's declared type. The same class gives the same document on
// each run, which the comparison byte for byte depends on. Records and collections recurse into
// their parts.
QVariant recordTestsValueFor(const ORVCSyncPropertyDescriptionRef& description, const QString& owner, int index)
{
    // The text contains the owner, the field name and the index, for example
    // LineItemSource-sourceIdentifier-0. Two fields that were swapped on the way through the
    // document would show up as a difference.
    const QString tag = owner + QLatin1Char('-') + description->name() + QLatin1Char('-') + QString::number(index);
    switch (description->kind()) {
    case ORVCSyncPropertyDescription::Kind::Field: {
        const auto& field = static_cast<const ORVCSyncFieldDescription&>(*description);
        switch (field.type()) {
        case ORVCSyncFieldTypeString:
            return tag;
        case ORVCSyncFieldTypeBool:
            return true;
        case ORVCSyncFieldTypeInt:
            return QVariant::fromValue<qint64>(7 + index);
        case ORVCSyncFieldTypeDecimal:
            // The index becomes the last digit: 0 gives -1234.50, 1 gives -1234.51. The number has
            // a sign and a fraction, so the fixture pins how both are written.
            return QVariant::fromValue(orv::Decimal::fromString(QString(QStringLiteral("-1234.5") + QString::number(index))));
        case ORVCSyncFieldTypeDate:
            return QVariant::fromValue(kRecordTestsDate.addingTimeInterval(86400.0 * index));
        case ORVCSyncFieldTypeURL:
            return QUrl(QStringLiteral("https://bank.example/") + tag);
        case ORVCSyncFieldTypeReference:
            return QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("Account"), tag));
        case ORVCSyncFieldTypeData:
            return QByteArray("\x01\x02\xfe", 3);
        case ORVCSyncFieldTypePlist:
            return QVariantMap{{QStringLiteral("columns"), QVariantList{QStringLiteral("date"), QStringLiteral("amount")}}};
        default:
            // Reached for a type without a case above. Enumerations don't come here from
            // recordTestsFill, which stores them through setFieldValue.
            return {};
        }
    }
    case ORVCSyncPropertyDescription::Kind::Record: {
        const auto& record = static_cast<const ORVCSyncRecordDescription&>(*description);
        // Nested records are found by type name, so the accounting classes must be registered
        // before an entity is filled. An unknown name gives an invalid value instead of a record.
        const ORVCSyncClass* syncClass = ORVCSyncRecord::classForTypeName(record.recordTypeName());
        const ORVCSyncObjectRef nested = syncClass ? syncClass->makeObject() : nullptr;
        if (!nested)
            return {};
        recordTestsFill(*nested);
        return ORVCSyncValue::fromObject(nested);
    }
    case ORVCSyncPropertyDescription::Kind::Collection: {
        const auto& collection = static_cast<const ORVCSyncCollectionDescription&>(*description);
        const ORVCSyncPropertyDescriptionRef element =
            collection.propertyDescriptionForItemName(ORVCSyncCollectionDescriptionElementDescriptionName);
        // One nested record keeps the documents small; two plain elements show the order.
        const int count = element->kind() == ORVCSyncPropertyDescription::Kind::Record ? 1 : 2;
        QVariantList elements;
        for (int i = 0; i < count; ++i) {
            // The elements count from 1, while the fields of an object use 0. Two dates in one
            // list are therefore a day apart, and two texts end in -1 and -2.
            QVariant value = recordTestsValueFor(element, owner + QLatin1Char('-') + description->name(), i + 1);
            // Where the element class declares an identifier, the generated text is replaced by a
            // short one such as id-1. Elements without that field keep their values unchanged.
            if (const ORVCSyncObjectRef object = ORVCSyncValue::object(value); object && object->descriptionForProperty("identifier"))
                object->setFieldValue(QStringLiteral("identifier"), QStringLiteral("id-%1").arg(i + 1));
            elements.append(value);
        }
        // A set has its own value type. Returning a plain list for it would store another kind of
        // value than the field declares.
        if (collection.type() == ORVCSyncCollectionTypeSet)
            return QVariant::fromValue(ORVCSyncSet(elements));
        return elements;
    }
    }
    return {};
}

void recordTestsFill(ORVCSyncObject& object)
{
    for (const ORVCSyncPropertyDescriptionRef& description : object.allPropertyDescriptions()) {
        // Only declared fields: other tests of the process may have taught the classes more.
        if (description->inferred())
            continue;
        // An enumeration goes through setFieldValue, which takes the number 1 and stores its name.
        // The other values already have the form in which they are stored, so they are inserted
        // into the data directly.
        const auto* field = dynamic_cast<const ORVCSyncFieldDescription*>(description.get());
        if (field && field->type() == ORVCSyncFieldTypeEnumeration)
            object.setFieldValue(description->name(), QVariant::fromValue<qint64>(1));
        else
            object.data().insert(description->name(), recordTestsValueFor(description, object.syncClass().typeName(), 0));
    }
}

// Every field of the entity set once, with the misspelled enumeration names of the base type
// on the transaction and the template.
ORVCSyncEntityRef recordTestsFilledEntity(const ORVCSyncClass& syncClass)
{
    // The id contains the type name, as in E-Budget, so a fixture shows which entity it belongs
    // to.
    auto entity = std::dynamic_pointer_cast<ORVCSyncEntity>(syncClass.makeObject(QStringLiteral("E-") + syncClass.typeName()));
    recordTestsFill(*entity);
    // The nested transaction type can be used without a check because recordTestsFill has just
    // created it, provided that its class is registered. The base type was filled with 1 like the
    // other enumerations and is replaced here, as it is below for the template, by a value whose
    // wire name the test of misspelled names looks for.
    if (auto* transaction = dynamic_cast<ORVCSyncAccountingTransaction*>(entity.get()))
        transaction->transactionType()->setBaseType(250);
    if (auto* transactionTemplate = dynamic_cast<ORVCSyncAccountingTransactionTemplate*>(entity.get()))
        transactionTemplate->transactionType()->setBaseType(304);
    return entity;
}

QByteArray recordTestsFixture(const QString& typeName)
{
    // A file that can't be opened gives empty bytes, not an error. The golden test reports this as
    // a missing fixture.
    QFile file(recordTestsFixturePath(typeName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The writer's output has no newline at its end, but a fixture is saved with one. It has to go
    // before the bytes can be compared with a newly written document.
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

QList<const ORVCSyncClass*> recordTestsGoldenClasses()
{
    // The goal isn't among the entity classes, so it is added at the end. Positions 0 to 18 are
    // the registered types and 19 is the goal. The test parameter is an index into this list.
    QList<const ORVCSyncClass*> classes = ORVCSyncAccountingRecords::syncEntityClasses();
    classes.append(&ORVCSyncAccountingGoal::staticSyncClass());
    return classes;
}

class SyncAccountingGolden : public testing::TestWithParam<int> {};

// Pins the wire format in both directions. A filled entity must be written exactly as in the
// fixture, and the fixture must be read into an equal entity that writes the same bytes again. A
// renamed field, a changed enumeration name or another collection type makes one of these steps
// fail.
TEST_P(SyncAccountingGolden, ReadsBackEqualAndWritesBackByteForByte)
{
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    const ORVCSyncClass& syncClass = *recordTestsGoldenClasses().at(GetParam());
    const ORVCSyncEntityRef expected = recordTestsFilledEntity(syncClass);
    orv::Error error;
    const QByteArray written = expected->writeXMLDataPretty(true, false, &error);
    ASSERT_FALSE(written.isEmpty()) << qPrintable(error.debugDescription());
    // With this variable set, the run replaces the fixture by the current output before it is
    // compared, so that comparison passes whatever has changed. After such a run the change in the
    // fixture files themselves is what shows a difference in the format.
    if (QProcessEnvironment::systemEnvironment().contains(QStringLiteral("ORV_WRITE_SYNC_ACCOUNTING_FIXTURES"))) {
        // The file object lives in this block only. Its destructor closes it and writes out what
        // is buffered before recordTestsFixture reads the same path below.
        QFile out(recordTestsFixturePath(syncClass.typeName()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(written + '\n');
    }
    const QByteArray golden = recordTestsFixture(syncClass.typeName());
    ASSERT_FALSE(golden.isEmpty()) << "missing fixture " << qPrintable(syncClass.typeName());
    // Compared as text so that a failure shows readable XML. The exact bytes are compared further
    // down, after the fixture has been read.
    EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(golden));

    // The goal is never registered: read it through its class directly.
    if (&syncClass == &ORVCSyncAccountingGoal::staticSyncClass())
        ORVCSyncEntity::registerClass(syncClass, syncClass.typeName());
    // The fixture is read here, not the document written above, so the reader is tested against
    // the stored format.
    const ORVCSyncEntityRef read = ORVCSyncEntity::syncEntityFromData(golden, &error);
    ASSERT_TRUE(read) << qPrintable(error.debugDescription());
    EXPECT_EQ(&read->syncClass(), &syncClass);
    EXPECT_TRUE(read->isEqualToSyncObject(expected.get())) << qPrintable(read->description());
    EXPECT_EQ(read->writeXMLDataPretty(true, false, &error), golden);
    // Every declared field was written.
    for (const ORVCSyncPropertyDescriptionRef& description : read->allPropertyDescriptions()) {
        if (description->inferred())
            continue;
        // Guards the filling code as well: a new field of a type that recordTestsValueFor doesn't
        // handle would be missing here, instead of staying out of the fixture unnoticed.
        EXPECT_TRUE(read->hasValueForProperty(description->name())) << qPrintable(description->name());
    }
}

// The 20 covers the 19 entity types and the goal. It has to grow with the list of classes, or the
// last entry, the goal, drops out of the tests. Each test is named after its entity type.
INSTANTIATE_TEST_SUITE_P(EntityTypes, SyncAccountingGolden, testing::Range(0, 20), [](const testing::TestParamInfo<int>& info) {
    return recordTestsGoldenClasses().at(info.param)->typeName().toStdString();
});

TEST(SyncAccountingGoldenNames, MisspelledWireNamesAreWrittenAsStored)
{
    // The names are looked up in the fixture files, so this test depends on them being up to date;
    // the golden test ties them to the code.
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    const QString transaction = QString::fromUtf8(recordTestsFixture(QStringLiteral("Transaction")));
    // These spellings belong to the document format. Correcting one in the code would change the
    // name that is written, and documents that hold the old spelling would no longer match the
    // field. The test fails if code and fixtures are tidied up together.
    EXPECT_TRUE(transaction.contains(QStringLiteral("name=\"transacitonAmount\"")));
    EXPECT_TRUE(transaction.contains(QStringLiteral("enum=\"ORVCSyncAccountingSecurityLineItemDistrbutionType\"")));
    EXPECT_TRUE(transaction.contains(QStringLiteral(">slpit-shares<")));
    EXPECT_TRUE(transaction.contains(QStringLiteral("type=\"SecurityLineItemLot\"")));
    const QString templ = QString::fromUtf8(recordTestsFixture(QStringLiteral("TransactionTemplate")));
    EXPECT_TRUE(templ.contains(QStringLiteral("name=\"recuringTransaction\"")));
    EXPECT_TRUE(templ.contains(QStringLiteral(">intrest-income<")));
    EXPECT_TRUE(templ.contains(QStringLiteral("type=\"TemplateSchedulePattern\"")));
    EXPECT_TRUE(QString::fromUtf8(recordTestsFixture(QStringLiteral("LoanInfo")))
                    .contains(QStringLiteral("name=\"interestAndFeesRecuringTransaction\"")));
}

} // namespace

namespace {

// ---- Collections: type, merge policy and key path as declared

struct CollectionRow {
    const char* name;
    const ORVCSyncClass& (*syncClass)();
    const char* field;
    qint32 type;
    qint32 policy;
    // A null key path means that the collection declares none. The test turns it into an empty
    // optional, which isn't the same as an empty string.
    const char* keyPath; // null: none
};

void PrintTo(const CollectionRow& row, std::ostream* os)
{
    *os << row.name;
}

class SyncAccountingCollections : public testing::TestWithParam<CollectionRow> {};

TEST_P(SyncAccountingCollections, DeclaredWithTheirMergePolicy)
{
    const CollectionRow& row = GetParam();
    const auto description = std::dynamic_pointer_cast<const ORVCSyncCollectionDescription>(
        row.syncClass().descriptionForProperty(QString::fromLatin1(row.field)));
    // The cast gives null both for a field that isn't declared and for one that isn't a
    // collection, so either mistake in a row ends here.
    ASSERT_TRUE(description);
    // A class can also learn fields from documents it has read. An inferred description would mean
    // that the collection comes from such a document and not from the class's declaration.
    EXPECT_FALSE(description->inferred());
    EXPECT_EQ(description->type(), row.type);
    EXPECT_EQ(description->mergePolicy(), row.policy);
    EXPECT_EQ(description->mergeKeyPath(), row.keyPath ? std::optional(QString::fromLatin1(row.keyPath)) : std::nullopt);
}

constexpr qint32 kArray = ORVCSyncCollectionTypeArray;
constexpr qint32 kSet = ORVCSyncCollectionTypeSet;
constexpr qint32 kAtomic = ORVCSyncCollectionMergePolicyAtomic;
constexpr qint32 kAtomicMerge = ORVCSyncCollectionMergePolicyAtomicMergeElements;
constexpr qint32 kMerge = ORVCSyncCollectionMergePolicyMergeElements;

// In these rows each collection that is merged atomically has no key path, and each one with the
// atomic merge of elements is keyed by identifier. Plain element merging occurs with a key, as for
// patterns, and without one, as for matchExpressions. The same field name can differ by class:
// lineItems merges its elements in a transaction but is atomic in a template.
INSTANTIATE_TEST_SUITE_P(
    Fields, SyncAccountingCollections,
    testing::Values(
        CollectionRow{"TransactionLineItems", &ORVCSyncAccountingTransaction::staticSyncClass, "lineItems", kArray, kAtomicMerge,
                      "identifier"},
        CollectionRow{"LineItemSources", &ORVCSyncAccountingLineItem::staticSyncClass, "lineItemSources", kArray, kAtomic, nullptr},
        CollectionRow{"LineItemTags", &ORVCSyncAccountingLineItem::staticSyncClass, "tags", kSet, kAtomic, nullptr},
        CollectionRow{"GroupItems", &ORVCSyncAccountingGroup::staticSyncClass, "orderedItems", kArray, kAtomic, nullptr},
        CollectionRow{"OpeningLots", &ORVCSyncAccountingSecurityLineItem::staticSyncClass, "openingLots", kArray, kAtomic, nullptr},
        CollectionRow{"TemplateLines", &ORVCSyncAccountingTransactionTemplate::staticSyncClass, "lineItems", kArray, kAtomic, nullptr},
        CollectionRow{"TemplateSchedules", &ORVCSyncAccountingTransactionTemplate::staticSyncClass, "schedules", kArray, kAtomicMerge,
                      "identifier"},
        CollectionRow{"TemplateImportMatches", &ORVCSyncAccountingTransactionTemplate::staticSyncClass, "importMatches", kArray, kAtomic,
                      nullptr},
        CollectionRow{"SchedulePatterns", &ORVCSyncAccountingTransactionTemplateSchedule::staticSyncClass, "patterns", kArray, kMerge,
                      "identifier"},
        CollectionRow{"UnprocessedDates", &ORVCSyncAccountingTransactionTemplateSchedulePattern::staticSyncClass, "unprocessedDates",
                      kArray, kAtomic, nullptr},
        CollectionRow{"MatchExpressions", &ORVCSyncAccountingTransactionTemplateImportMatchExclusionList::staticSyncClass,
                      "matchExpressions", kArray, kMerge, nullptr},
        CollectionRow{"BudgetIncludedSources", &ORVCSyncAccountingBudget::staticSyncClass, "includedSourceAccountEntityReferences", kSet,
                      kAtomic, nullptr},
        CollectionRow{"BudgetExcludedDestinations", &ORVCSyncAccountingBudget::staticSyncClass,
                      "excludedDestinationAccountEntityReferences", kSet, kAtomic, nullptr},
        CollectionRow{"IrregularAmounts", &ORVCSyncAccountingBudgetItem::staticSyncClass, "irregularAmounts", kArray, kAtomic, nullptr},
        CollectionRow{"CashFlowLineItems", &ORVCSyncAccountingBudgetCashFlowTransaction::staticSyncClass, "cashFlowLineItems", kArray,
                      kAtomicMerge, "identifier"},
        CollectionRow{"GoalHoldingAccounts", &ORVCSyncAccountingGoal::staticSyncClass, "holdingAccounts", kArray, kMerge, nullptr},
        CollectionRow{"GoalLiabilityAccounts", &ORVCSyncAccountingGoal::staticSyncClass, "liabilityAccounts", kArray, kMerge, nullptr},
        CollectionRow{"LoanFeeDetails", &ORVCSyncAccountingLoanInfo::staticSyncClass, "feeDetails", kArray, kAtomic, nullptr}),
    [](const testing::TestParamInfo<CollectionRow>& info) { return std::string(info.param.name); });

// A number of posts of 0 and no number at all are different settings, and the difference has to
// survive writing and reading. Treating 0 as unset would turn a pattern with no posts into an
// unlimited one.
TEST(SyncAccountingSchedulePattern, PostsAreWrittenOnlyWhenSet)
{
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    ORVCSyncAccountingTransactionTemplate transactionTemplate(QStringLiteral("TT-1"));
    auto schedule = std::make_shared<ORVCSyncAccountingTransactionTemplateSchedule>();
    schedule->setIdentifier(QStringLiteral("s"));
    // This pattern never gets a number of posts, while the one below stores 0. Apart from that
    // they differ only in their identifiers.
    auto unlimited = std::make_shared<ORVCSyncAccountingTransactionTemplateSchedulePattern>();
    unlimited->setIdentifier(QStringLiteral("unlimited"));
    auto none = std::make_shared<ORVCSyncAccountingTransactionTemplateSchedulePattern>();
    none->setIdentifier(QStringLiteral("none"));
    none->setNumberOfPosts(0);
    schedule->setPatterns({ORVCSyncValue::fromObject(unlimited), ORVCSyncValue::fromObject(none)});
    transactionTemplate.setSchedules({ORVCSyncValue::fromObject(schedule)});
    orv::Error error;
    const QString xml = QString::fromUtf8(transactionTemplate.writeXMLDataPretty(false, false, &error));
    // One occurrence for two patterns shows that the unset number is left out of the document. The
    // next check shows that the one written is the 0.
    EXPECT_EQ(xml.count(QStringLiteral("name=\"numberOfPosts\"")), 1) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<field type=\"int\" name=\"numberOfPosts\">0</field>")));
    const auto read =
        std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplate>(ORVCSyncEntity::syncEntityFromData(xml.toUtf8(), &error));
    ASSERT_TRUE(read);
    const auto readSchedule =
        std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplateSchedule>(ORVCSyncValue::object(read->schedules().value(0)));
    ASSERT_TRUE(readSchedule);
    const auto patterns = readSchedule->patterns();
    // The size is asserted because both patterns are read by position below, in the order in which
    // they were set.
    ASSERT_EQ(patterns.size(), 2);
    // This checks that the optional is empty. An optional that holds 0 still counts as true, so a
    // 0 read in place of the missing number would fail here.
    EXPECT_FALSE(std::static_pointer_cast<ORVCSyncAccountingTransactionTemplateSchedulePattern>(ORVCSyncValue::object(patterns.at(0)))
                     ->numberOfPosts());
    EXPECT_EQ(std::static_pointer_cast<ORVCSyncAccountingTransactionTemplateSchedulePattern>(ORVCSyncValue::object(patterns.at(1)))
                  ->numberOfPosts(),
              0);
}

} // namespace
