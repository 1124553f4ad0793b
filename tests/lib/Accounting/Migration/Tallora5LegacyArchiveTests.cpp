// The archived classes of version-5 documents: their class names and coding keys, and reading.

#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Reports/Migration/ORVCTallora5PredicateArchive.h"
#include "Accounting/Reports/Migration/ORVLoanDetailsFee.h"
#include "Accounting/Reports/Migration/ORVScheduledEvent.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <gtest/gtest.h>

using namespace tallora5test;

namespace {

// The record of the archive's objects that names the class, with its keys.
QStringList legacyArchiveKeysOfClass(const QByteArray& archive, const QString& className)
{
    // A keyed archive is a property list whose $objects array holds the archived objects side by
    // side; references between them are indices into that array. Data that does not parse yields
    // an empty list here, so the function returns no keys.
    const QVariantList objects = orv::PropertyList::fromData(archive).toMap().value(QStringLiteral("$objects")).toList();
    for (const QVariant& object : objects) {
        const QVariantMap record = object.toMap();
        // Plain strings and numbers turn into an empty map, and class records carry no $class of
        // their own, so both are passed over.
        if (!record.contains(QStringLiteral("$class")))
            continue;
        const auto uid = record.value(QStringLiteral("$class"));
        // The $class entry is a UID whose number is the position of the class record in the same
        // array. The class name stands in that record, not in the object itself.
        const QVariantMap classRecord = objects.value(int(uid.value<orv::PropertyListUid>().value)).toMap();
        if (classRecord.value(QStringLiteral("$classname")).toString() != className)
            continue;
        // The first object of the class decides; later ones are not compared with it. The keys
        // come back sorted, so the expected lists must be written alphabetically.
        QStringList keys = record.keys();
        keys.removeAll(QStringLiteral("$class"));
        keys.sort();
        return keys;
    }
    // An empty list means the class was not found. The expectations below list at least two keys,
    // so a changed class name fails as surely as a changed key.
    return {};
}

} // namespace

TEST(Tallora5LegacyArchives, ClassNamesAndCodingKeys)
{
    EXPECT_EQ(
        legacyArchiveKeysOfClass(archivedLegacyEvents({{QStringLiteral("S"), day("2026-01-01"), 3}}), QStringLiteral("ORVScheduledEvent")),
        (QStringList{QStringLiteral("date"), QStringLiteral("priority"), QStringLiteral("scheduleID")}));
    EXPECT_EQ(legacyArchiveKeysOfClass(archivedLegacyFees({{QStringLiteral("C"), dec("1")}}), QStringLiteral("ORVLoanDetailsFee")),
              (QStringList{QStringLiteral("amount"), QStringLiteral("categoryID")}));
    EXPECT_EQ(legacyArchiveKeysOfClass(archivedPredicate("accountAmount > 5"), ORVCTallora5ComparisonPredicateClassName),
              (QStringList{QStringLiteral("leftExpression"), QStringLiteral("modifier"), QStringLiteral("operatorType"),
                           QStringLiteral("options"), QStringLiteral("rightExpression")}));
    EXPECT_EQ(legacyArchiveKeysOfClass(archivedPredicate("a == 1 OR b == 2"), ORVCTallora5CompoundPredicateClassName),
              (QStringList{QStringLiteral("compoundType"), QStringLiteral("subpredicates")}));
}

TEST(Tallora5LegacyArchives, ReadBackAndCopy)
{
    orv::KeyedUnarchiver unarchiver;
    // The class has to be known to the unarchiver before decoding, because the archive names it
    // only by a string.
    ORVScheduledEvent::registerWithUnarchiver(unarchiver);
    // The archived root is an NSSet, which arrives as a list. Both the set and its element class
    // are named as accepted classes.
    const QVariant events = unarchiver.decodeRootObject(archivedLegacyEvents({{QStringLiteral("S"), day("2026-01-01"), 3}}),
                                                        {QStringLiteral("NSSet"), ORVScheduledEvent::ArchivedClassName});
    ASSERT_EQ(events.toList().size(), 1);
    const auto event = std::dynamic_pointer_cast<ORVScheduledEvent>(events.toList().first().value<orv::CodingRef>());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->scheduleID(), QStringLiteral("S"));
    EXPECT_EQ(event->date(), std::optional(day("2026-01-01")));
    EXPECT_EQ(event->priority(), 3);

    const ORVLoanDetailsFee fee(QStringLiteral("C-1"), dec("2.50"));
    const auto copy = fee.copy();
    EXPECT_NE(copy.get(), &fee);
    EXPECT_EQ(copy->categoryID(), QStringLiteral("C-1"));
    EXPECT_EQ(copy->amount(), std::optional(dec("2.50")));

    // The formats cover a date variable, a negated comparison, and an ANY key path joined by AND
    // with a string operator that has options.
    for (const char* format : {"transaction.date >= $LAST_MONTH", "NOT (accountAmount < 5)",
                               "ANY lineItems.account.uniqueID == 'C' AND note CONTAINS[cd] 'x'"}) {
        const auto predicate = orv::Predicate::predicateWithFormat(QString::fromLatin1(format));
        ASSERT_TRUE(predicate) << format;
        orv::KeyedUnarchiver reader;
        orvcTallora5RegisterPredicateClasses(reader);
        // The two predicates are different objects, so they are compared by their format text,
        // which has to survive the round trip unchanged.
        const auto back = orvcTallora5PredicateFromDecodedObject(
            reader.decodeRootObject(archivedPredicate(*predicate), orvcTallora5PredicateRootClasses()));
        ASSERT_TRUE(back) << format;
        EXPECT_EQ(back->predicateFormat(), predicate->predicateFormat()) << format;
    }
}
