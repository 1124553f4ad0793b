/*
 * Defines record classes through data: field tables at the top pair each field name with a
 * function that builds its description and with the kind its value is held as. Each
 * staticSyncClass() ties such a table to a superclass, a type name and a factory, and gives out
 * one shared instance. registerClasses() hands the two entity classes to ORVCSyncEntity;
 * makeTransaction() and read() call it first, so a test using them needs no setup. The remaining
 * helpers build lines, write an entity to XML and load documents from disk.
 */
#include "SyncTestRecords.h"

#include "SyncServices/Records/ORVCSyncBuiltInEnumerationMaps.h"
#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"
#include "SyncServices/Records/ORVCSyncRecordDescription.h"

#include <QFile>

#include <gtest/gtest.h>

namespace synctest {

namespace {
// Ignores the second argument: records are constructed without an ID, but the signature has to
// match makeEntityOf so that both fit the same factory slot.
template <typename RecordClass>
ORVCSyncObjectRef makeRecordOf(const ORVCSyncClass& syncClass, const QString&)
{
    return std::make_shared<RecordClass>(syncClass);
}

template <typename EntityClass>
ORVCSyncObjectRef makeEntityOf(const ORVCSyncClass& syncClass, const QString& uniqueID)
{
    // The order is swapped here: the factory receives the class first, the entity constructors
    // take the ID first. Passing syncClass on keeps the constructor from falling back to its
    // default argument.
    return std::make_shared<EntityClass>(uniqueID, syncClass);
}

// A single entry whose key and description name are the same constant. Each call creates a new
// description, so the collection fields that use this don't share one.
ORVCSyncCollectionDescription::ItemDescriptions linesAsElements()
{
    return {{ORVCSyncCollectionDescriptionElementDescriptionName,
             std::make_shared<ORVCSyncRecordDescription>(ORVCSyncCollectionDescriptionElementDescriptionName, LineType, false)}};
}

ORVCSyncCollectionDescription::ItemDescriptions stringsAsElements()
{
    return {
        {ORVCSyncCollectionDescriptionElementDescriptionName,
         std::make_shared<ORVCSyncFieldDescription>(ORVCSyncCollectionDescriptionElementDescriptionName, ORVCSyncFieldTypeString, false)}};
}

// The value kinds go with the typed accessors in Line: "sequence" is Int32 because sequence()
// reads a qint32. "amount" has no accessor and is reached by key.
constexpr ORVCSyncFieldDeclaration lineFields[] = {
    {"memo", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"sequence", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Int32},
    {"cleared", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"amount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
};

// The names must match the string literals in Transaction's accessors; a mismatch still compiles.
// One sync type can appear with several value kinds: "count" is Int64 and "smallCount" UInt8,
// though both are integer fields. The lambdas capture nothing, which lets the table stay
// constexpr.
constexpr ORVCSyncFieldDeclaration transactionFields[] = {
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"flag", &orvcSyncField<ORVCSyncFieldTypeBool>, ORVCSyncValueKind::Bool},
    {"count", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::Int64},
    {"smallCount", &orvcSyncField<ORVCSyncFieldTypeInt>, ORVCSyncValueKind::UInt8},
    {"ratio", &orvcSyncField<ORVCSyncFieldTypeReal>, ORVCSyncValueKind::Object},
    {"amount", &orvcSyncField<ORVCSyncFieldTypeDecimal>, ORVCSyncValueKind::Object},
    {"date", &orvcSyncField<ORVCSyncFieldTypeDate>, ORVCSyncValueKind::Object},
    {"url", &orvcSyncField<ORVCSyncFieldTypeURL>, ORVCSyncValueKind::Object},
    {"subtype", [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::AccountSubtype); },
     ORVCSyncValueKind::UInt64},
    {"rounding", [](const QString& name) { return orvcSyncEnumerationField(name, ORVCSyncBuiltInEnumerationMaps::RoundingMode); },
     ORVCSyncValueKind::Int32},
    {"account", &orvcSyncField<ORVCSyncFieldTypeReference>, ORVCSyncValueKind::Object},
    {"blob", &orvcSyncField<ORVCSyncFieldTypeData>, ORVCSyncValueKind::Object},
    {"settings", &orvcSyncField<ORVCSyncFieldTypePlist>, ORVCSyncValueKind::Object},
    {"line", &orvcSyncRecordField<Line>, ORVCSyncValueKind::Object},
    {"lines",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // "memo" names a field from lineFields, so renaming it there means changing it in the
         // three collections that pass it.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray, linesAsElements(),
                                                                ORVCSyncCollectionMergePolicyMergeElements, QStringLiteral("memo"), false);
     },
     ORVCSyncValueKind::Object},
    {"keyedLines",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Differs from "lines" in the merge policy alone, so a test can compare the two policies
         // on equal input.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray, linesAsElements(),
                                                                ORVCSyncCollectionMergePolicyAtomicMergeElements, QStringLiteral("memo"),
                                                                false);
     },
     ORVCSyncValueKind::Object},
    {"keyedLineSet",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // The same as "keyedLines" but as a set instead of an array.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeSet, linesAsElements(),
                                                                ORVCSyncCollectionMergePolicyAtomicMergeElements, QStringLiteral("memo"),
                                                                false);
     },
     ORVCSyncValueKind::Object},
    {"atomicLines",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // Uses the shorter constructor, which takes neither a merge policy nor a field name.
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray, linesAsElements(), false);
     },
     ORVCSyncValueKind::Object},
    {"letters",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         // The elements are plain strings without fields, hence nullopt where the line collections
         // pass "memo".
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeArray, stringsAsElements(),
                                                                ORVCSyncCollectionMergePolicyMergeElements, std::nullopt, false);
     },
     ORVCSyncValueKind::Object},
    {"tags",
     [](const QString& name) -> ORVCSyncPropertyDescriptionRef {
         return std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeSet, stringsAsElements(),
                                                                ORVCSyncCollectionMergePolicyMergeElements, std::nullopt, false);
     },
     ORVCSyncValueKind::Object},
};

constexpr ORVCSyncFieldDeclaration hookedFields[] = {
    {"name", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
    {"note", &orvcSyncField<ORVCSyncFieldTypeString>, ORVCSyncValueKind::Object},
};

// Merge hook that picks a name by length alone and never reports an error. Any of the three
// objects may be null and then counts as an empty name.
QVariant longestName(const ORVCSyncObject* base, const ORVCSyncObject* remote, const ORVCSyncObject* local, bool, orv::Error*)
{
    QString longest;
    for (const ORVCSyncObject* object : {base, remote, local}) {
        const QString name = object ? object->dataValueForKey(QStringLiteral("name")).toString() : QString();
        // Strictly greater, so a tie goes to the earlier object in the order base, remote, local:
        // "abc", "xyz" and "ab" give "abc".
        if (name.size() > longest.size())
            longest = name;
    }
    // With no name found, the result is an invalid QVariant and not an empty string.
    return longest.isEmpty() ? QVariant() : QVariant(longest);
}

constexpr ORVCSyncMergeHookDeclaration hookedHooks[] = {{"name", &longestName}};

// Passed as a function, so the line classes are looked up when it is called and not while
// Transaction's own class is being set up.
QList<const ORVCSyncClass*> transactionSubRecords()
{
    return {&Line::staticSyncClass(), &SpecialLine::staticSyncClass()};
}
} // namespace

const ORVCSyncClass& Line::staticSyncClass()
{
    // Built on the first call and then reused; C++ makes this initialization thread-safe.
    // Evaluating the superclass entry obtains the parent's class first, so a parent exists before
    // its child.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("SyncTestLine"),
                                          .superclass = &ORVCSyncRecord::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = LineType,
                                          .factory = &makeRecordOf<Line>,
                                          .fields = lineFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

bool Line::validateSelfForSync(orv::Error* error)
{
    // The match is exact and case-sensitive: "Invalid" passes on to the base class check. Code 1
    // marks a line, code 2 a transaction.
    if (memo() == QLatin1String("invalid"))
        return orv::setError(error, orv::Error::make(QStringLiteral("SyncTest"), 1, QStringLiteral("invalid line")));
    return ORVCSyncRecord::validateSelfForSync(error);
}

const ORVCSyncClass& SpecialLine::staticSyncClass()
{
    // Adds no fields and takes Line as its superclass. It needs its own factory so that objects
    // created through this class are SpecialLine and not Line.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("SyncTestSpecialLine"),
                                          .superclass = &Line::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = SpecialLineType,
                                          .factory = &makeRecordOf<SpecialLine>,
                                          .fields = {},
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

const ORVCSyncClass& Transaction::staticSyncClass()
{
    // The one class here that lists sub-records, which is how the line classes are connected to
    // the entity that holds them.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("SyncTestTransaction"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = TransactionType,
                                          .factory = &makeEntityOf<Transaction>,
                                          .fields = transactionFields,
                                          .mergeHooks = {},
                                          .subRecordClasses = &transactionSubRecords});
    return syncClass;
}

bool Transaction::validateSelfForSync(orv::Error* error)
{
    // Read by key because Transaction has no typed accessor for "name".
    if (dataValueForKey(QStringLiteral("name")).toString() == QLatin1String("invalid"))
        return orv::setError(error, orv::Error::make(QStringLiteral("SyncTest"), 2, QStringLiteral("invalid transaction")));
    return ORVCSyncEntity::validateSelfForSync(error);
}

const ORVCSyncClass& Hooked::staticSyncClass()
{
    // Only "name" has a hook; "note" is declared without one, so one entity covers both cases.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("SyncTestHooked"),
                                          .superclass = &ORVCSyncEntity::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = HookedType,
                                          .factory = &makeEntityOf<Hooked>,
                                          .fields = hookedFields,
                                          .mergeHooks = hookedHooks,
                                          .subRecordClasses = nullptr});
    return syncClass;
}

// The line classes aren't passed here themselves; they hang on Transaction through
// transactionSubRecords.
void registerClasses()
{
    ORVCSyncEntity::registerEntityClass(Transaction::staticSyncClass());
    ORVCSyncEntity::registerEntityClass(Hooked::staticSyncClass());
}

std::shared_ptr<Transaction> makeTransaction(const QString& uniqueID)
{
    registerClasses();
    return std::make_shared<Transaction>(uniqueID);
}

// Sets memo and sequence explicitly, even when sequence is the default 0; "cleared" and "amount"
// are left untouched. Registers nothing, unlike makeTransaction().
std::shared_ptr<Line> makeLine(const QString& memo, qint32 sequence)
{
    auto line = std::make_shared<Line>();
    line->setMemo(memo);
    line->setSequence(sequence);
    return line;
}

// Wraps a new line for use as a field value or collection element. Two calls with equal arguments
// give two separate objects.
QVariant lineValue(const QString& memo, qint32 sequence)
{
    return ORVCSyncValue::fromObject(makeLine(memo, sequence));
}

QString xmlOf(const ORVCSyncEntity& entity)
{
    orv::Error error;
    const QByteArray data = entity.writeXMLDataPretty(false, false, &error);
    // EXPECT doesn't stop the test: after a failed write the caller gets an empty string.
    EXPECT_FALSE(data.isNull()) << "the entity did not write";
    return QString::fromUtf8(data);
}

ORVCSyncEntityRef read(const QByteArray& document)
{
    // Registration comes before parsing so that the test's entity types are known when the
    // document is read.
    registerClasses();
    orv::Error error;
    ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(document, &error);
    // Non-fatal as well, so after an error the caller still receives whatever the parser returned
    // and should check it before use.
    EXPECT_FALSE(error) << qPrintable(error.debugDescription());
    return entity;
}

QByteArray fixture(const QString& name)
{
    // ORV_SOURCE_DIR must be a string literal, since it is joined to the path at compile time.
    // Fixtures are read from the source tree, whatever the working directory.
    QFile file(QStringLiteral(ORV_SOURCE_DIR "/tests/lib/SyncServices/Fixtures/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
    // If the file didn't open, this yields an empty array and the function returns that after the
    // recorded failure. Reading is binary, so line endings arrive unchanged.
    QByteArray bytes = file.readAll();
    // Fixtures end with a line feed for the editor's sake; documents do not.
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    // All trailing line feeds are gone, not just one: "x\n\n" becomes "x". Line feeds inside the
    // document stay.
    return bytes;
}

} // namespace synctest
