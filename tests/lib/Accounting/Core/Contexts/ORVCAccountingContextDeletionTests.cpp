/*
 * Checks how a context deletes objects with the consent of its extensions, how it deletes all
 * transactions in batches, and how its integrity check finds and repairs data. A deletion asks
 * each extension first, stops on any refusal, and otherwise sends the will notices, deletes the
 * object and sends the did notices. ExtendedDocument supplies two recording extensions that write
 * to one shared log, so a test can count and order what they were asked and told. The integrity
 * check returns true when it found something, even if it repaired it in the same run.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "lib/Accounting/Core/EngineTestSupport.h"
#include "platform/Decimal.h"
#include "platform/store/StoreConstants.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// A document whose contexts get two recording extensions, "a" and "b", under two identifiers.
struct ExtendedDocument {
    Document document;
    // Both extensions write here, which puts their events into a single sequence.
    std::shared_ptr<orvtest::EventLog> log = std::make_shared<orvtest::EventLog>();
    std::shared_ptr<RecordingContextExtension> a;
    std::shared_ptr<RecordingContextExtension> b;
    ORVCAccountingContextRef context;

    ExtendedDocument()
    {
        // The second extension needs an identifier of its own: a context keeps one extension per
        // identifier, and with the same one b would replace a.
        auto other = std::make_shared<BookExtension>(QStringLiteral("OtherExtensionId"));
        a = std::make_shared<RecordingContextExtension>(document.extension, QStringLiteral("a"), log);
        b = std::make_shared<RecordingContextExtension>(other, QStringLiteral("b"), log);
        context = makeRootContext(document);
        context->addContextExtension(a);
        context->addContextExtension(b);
    }

    // The id doubles as the name, so a test can tell the tag by either.
    orv::ManagedObjectRef insertTag(const QString& id)
    {
        orv::ManagedObjectRef tag;
        context->performBlockAndWait([&] {
            tag = insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pUniqueID"), id}, {QStringLiteral("pName"), id}});
        });
        return tag;
    }

    // Passes the three steps as pointers to extension methods; the context calls them on each
    // extension with the tag's id. The deletion stays pending until the caller commits.
    bool deleteTag(const orv::ManagedObjectRef& tag, orv::Error* error)
    {
        bool deleted = false;
        context->performBlockAndWait([&] {
            deleted = context->deleteObjectAskingExtensions(tag, &ORVCAccountingContextExtension::shouldDeleteTagWithId,
                                                            &ORVCAccountingContextExtension::willDeleteTagWithId,
                                                            &ORVCAccountingContextExtension::didDeleteTagWithId, error);
        });
        return deleted;
    }
};

orv::Error refusalError(qint64 code)
{
    return orv::Error::make(QStringLiteral("TestDomain"), code, QStringLiteral("In use"));
}

} // namespace

TEST(ORVCAccountingContextDeletion, SeveralRefusalsCombineIntoOneErrorAndNothingIsDeletedOrTold)
{
    ExtendedDocument doc;
    doc.a->tagRefusal = {true, refusalError(1)};
    doc.b->tagRefusal = {true, refusalError(2)};
    const auto tag = doc.insertTag(QStringLiteral("T"));
    orv::Error error;
    EXPECT_FALSE(doc.deleteTag(tag, &error));
    // Two refusals don't compete for the single error slot: a new error with code 1560 wraps them,
    // and the originals travel in its user info.
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 1560));
    const QVariantList details = error.userInfo().value(orv::NSDetailedErrorsKey).toList();
    QList<qint64> codes;
    for (const QVariant& detail : details)
        codes.append(detail.value<orv::Error>().code());
    // Sorted because the order in which extensions are asked is not part of what is checked here.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QList<qint64>{1, 2}));
    // Two events are the two questions. A will or did notice would raise the count, so an
    // extension never hears of a deletion that was refused.
    EXPECT_EQ(doc.log->events().size(), 2) << "both were asked, nobody was told";
    EXPECT_FALSE(tag->isDeleted());
}

TEST(ORVCAccountingContextDeletion, OneRefusalHandsOutItsOwnErrorOrNone)
{
    struct Case {
        const char* name;
        orv::Error refusal;
    };
    // A refusal may come without an error. The caller must then get a null error together with the
    // false result, not an invented one.
    for (const Case& c : {Case{"with error", refusalError(7)}, Case{"without error", orv::Error()}}) {
        SCOPED_TRACE(c.name);
        ExtendedDocument doc;
        doc.a->currencyRefusal = {true, c.refusal};
        // Starts as a foreign error with code 99, so the comparison below fails unless the call
        // overwrites it, even when the refusal has no error.
        orv::Error error = refusalError(99);
        // Preset to the opposite of the expected answer, so the false has to come from the call.
        bool allowed = true;
        doc.context->performBlockAndWait([&] {
            allowed = doc.context->contextExtensionsPreformShouldDeleteSelector(&ORVCAccountingContextExtension::shouldDeleteCurrencyWithId,
                                                                                QStringLiteral("EUR"), &error);
        });
        EXPECT_FALSE(allowed);
        EXPECT_EQ(error, c.refusal);
    }
}

TEST(ORVCAccountingContextDeletion, WithoutRefusalTheObjectGoesAfterTheWillAndBeforeTheDidNotices)
{
    ExtendedDocument doc;
    const auto tag = doc.insertTag(QStringLiteral("T"));
    auto probe = std::make_shared<orvtest::EventLog>();
    orv::Error error = refusalError(99);
    bool deleted = false;
    doc.context->performBlockAndWait([&] {
        // Passes lambdas in place of the method pointers, so that each notice can note whether the
        // tag is already deleted at that moment before it is passed on to the extension.
        deleted = doc.context->deleteObjectAskingExtensions(
            tag, &ORVCAccountingContextExtension::shouldDeleteTagWithId,
            [&](ORVCAccountingContextExtension& e, const QString& id) {
                probe->add(QStringLiteral("will ") + (tag->isDeleted() ? QStringLiteral("deleted") : QStringLiteral("present")));
                e.willDeleteTagWithId(id);
            },
            [&](ORVCAccountingContextExtension& e, const QString& id) {
                probe->add(QStringLiteral("did ") + (tag->isDeleted() ? QStringLiteral("deleted") : QStringLiteral("present")));
                e.didDeleteTagWithId(id);
            },
            &error);
    });
    EXPECT_TRUE(deleted);
    // Success clears the error that was preset with code 99.
    EXPECT_TRUE(error.isNull());
    // All will notices come before the deletion and all did notices after it. Were each extension
    // handled to the end in turn, the second will notice would already see a deleted tag.
    EXPECT_EQ(probe->events(),
              (QStringList{QStringLiteral("will present"), QStringLiteral("will present"), QStringLiteral("did deleted"),
                           QStringLiteral("did deleted")}));
}

TEST(ORVCAccountingContextDeletion, EveryExtensionIsAskedAndToldInTurn)
{
    ExtendedDocument doc;
    const auto tag = doc.insertTag(QStringLiteral("T"));
    orv::Error error;
    ASSERT_TRUE(doc.deleteTag(tag, &error));
    QStringList steps;
    // Drops the first word, the extension's name, so that the phases are compared without fixing
    // whether a or b goes first: "a will-delete-tag T" becomes "will-delete-tag T".
    for (const QString& event : doc.log->events())
        steps.append(event.section(QLatin1Char(' '), 1));
    EXPECT_EQ(
        steps,
        (QStringList{QStringLiteral("should-delete-tag T"), QStringLiteral("should-delete-tag T"), QStringLiteral("will-delete-tag T"),
                     QStringLiteral("will-delete-tag T"), QStringLiteral("did-delete-tag T"), QStringLiteral("did-delete-tag T")}));
    // Until this commit the deletion exists in the context alone; the store is read only
    // afterwards.
    ASSERT_TRUE(doc.context->commitChanges());
    EXPECT_TRUE(storedTagNames(doc.document).isEmpty());
}

TEST(ORVCAccountingContextDeletion, AccountClassChangesReachEveryExtension)
{
    ExtendedDocument doc;
    // Adds a record of the two class values to the recording extension. It is registered under its
    // own identifier below, so it joins a and b and replaces neither.
    struct ClassWatcher : RecordingContextExtension {
        using RecordingContextExtension::RecordingContextExtension;
        QList<std::pair<qint64, qint64>> changes;
        void didChangeAccount(const orv::ManagedObject&, qint64 from, qint64 to) override { changes.append({from, to}); }
    };
    auto watcher = std::make_shared<ClassWatcher>(std::make_shared<BookExtension>(QStringLiteral("Watcher")), QStringLiteral("w"), doc.log);
    doc.context->addContextExtension(watcher);
    const auto tag = doc.insertTag(QStringLiteral("T"));
    // The watcher ignores the object it is given, so a tag can stand for the account; only the
    // values and their order, from before to, matter.
    doc.context->performBlockAndWait([&] { doc.context->didChangeAccount(*tag, 1000, 5001); });
    EXPECT_EQ(watcher->changes, (QList<std::pair<qint64, qint64>>{{1000, 5001}}));
}

TEST(ORVCAccountingContextDeletion, DeletingAllTransactionsCommitsEveryThousandAndAtTheEnd)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        for (int i = 0; i < 2500; ++i)
            insertObject(context, QStringLiteral("Transaction"), {{QStringLiteral("pTitle"), QString::number(i)}});
    });
    // Saved before the observer is added, so the deletions below concern stored objects and this
    // save is not counted.
    ASSERT_TRUE(context->commitChanges());
    QList<int> deletedPerSave;
    const int token = context->managedObjectContext()->addObserver(
        orv::NSManagedObjectContextDidSaveNotification,
        [&](const orv::ContextNotification& n) { deletedPerSave.append(int(n.deleted.size())); });
    orv::Error error;
    EXPECT_TRUE(context->deleteAllTransactionsForSync(&error)) << error.debugDescription().toStdString();
    // The handler refers to a local list, so it is removed as soon as the deletion is over.
    context->managedObjectContext()->removeObserver(token);
    // The sizes fit a commit after each zero-based position divisible by 1000: position 0 gives 1
    // deletion, 1 to 1000 give 1000, 1001 to 2000 give 1000, and the final commit takes the 499
    // from 2001 to 2499. Together that is 2500.
    EXPECT_EQ(deletedPerSave, (QList<int>{1, 1000, 1000, 499}));
    // A fresh root context has no pending state, so it shows what the store really holds.
    EXPECT_TRUE(valuesOf(makeRootContext(document), QStringLiteral("Transaction"), QStringLiteral("pTitle")).isEmpty());
}

TEST(ORVCAccountingContextDeletion, DeletingAllTransactionsReportsAFailedCommit)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertObject(context, QStringLiteral("Transaction"), {{QStringLiteral("pTitle"), QStringLiteral("x")}});
    });
    ASSERT_TRUE(context->commitChanges());
    // Set only after the insert has been committed; from here on each commit fails, and the
    // deletion must pass that failure on.
    context->setReadonly(true);
    orv::Error error;
    EXPECT_FALSE(context->deleteAllTransactionsForSync(&error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 513));
}

TEST(ORVCAccountingContextDeletion, IntegrityCheckFindsUndatedTransactionsAndFixesThemOnlyWhenAsked)
{
    ExtendedDocument doc;
    orv::ManagedObjectRef undated;
    doc.context->performBlockAndWait([&] {
        undated = insertObject(doc.context, QStringLiteral("Transaction"), {{QStringLiteral("pTitle"), QStringLiteral("Grocer")}});
        // Has a date, so the other transaction is the one problem in the document.
        insertObject(doc.context, QStringLiteral("Transaction"), {{QStringLiteral("pDate"), QVariant::fromValue(orv::Date(10.0))}});
    });
    orvtest::LogCapture log;
    doc.context->performBlockAndWait([&] {
        // True means a problem was found. Without the fix flag the date must stay unset, as the
        // next line checks.
        EXPECT_TRUE(doc.context->verifyDatabaseIntegrityFix(false));
        EXPECT_FALSE(undated->valueForKey(QStringLiteral("pDate")).isValid());
        // Taken before the repair, since the repair fills in the current time and the new date
        // must not lie earlier.
        const double before = orv::Date::now().timeIntervalSinceReferenceDate();
        EXPECT_TRUE(doc.context->verifyDatabaseIntegrityFix(true));
        const QVariant date = undated->valueForKey(QStringLiteral("pDate"));
        ASSERT_TRUE(date.isValid());
        EXPECT_GE(date.value<orv::Date>().timeIntervalSinceReferenceDate(), before);
        // The repair holds: a third run finds nothing, which also shows that the dated transaction
        // was no problem.
        EXPECT_FALSE(doc.context->verifyDatabaseIntegrityFix(false));
    });
    EXPECT_TRUE(log.contains(QStringLiteral("Running core database integrity check.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Finished core database integrity check.")));
    const QStringList events = doc.log->events();
    // Three runs times two extensions make six entries, including the last run, which found
    // nothing.
    EXPECT_EQ(events.filter(QStringLiteral("verify")).size(), 6) << "both extensions asked on every run";
}

TEST(ORVCAccountingContextDeletion, IntegrityFixRoundsShareCountsToSixPlacesHalfAwayFromZero)
{
    ExtendedDocument doc;
    struct Case {
        const char* shares;
        const char* fixed;
    };
    // The seventh decimal decides. 1.2345678 rounds up on its 8; 1.2345675 is a tie and goes to
    // 1.234568. The negative tie goes to -1.234568, where rounding ties towards positive infinity
    // would give -1.234567. 2.5 is short enough to stay as it is.
    const QList<Case> cases{{"1.2345678", "1.234568"}, {"1.2345675", "1.234568"}, {"-1.2345675", "-1.234568"}, {"2.5", "2.5"}};
    QList<orv::ManagedObjectRef> items;
    doc.context->performBlockAndWait([&] {
        for (const Case& c : cases)
            items.append(
                insertObject(doc.context, QStringLiteral("SecurityLineItem"),
                             {{QStringLiteral("pShares"), QVariant::fromValue(orv::Decimal::fromString(QString::fromUtf8(c.shares)))}}));
        EXPECT_TRUE(doc.context->verifyDatabaseIntegrityFix(true));
        for (int i = 0; i < cases.size(); ++i)
            EXPECT_EQ(items[i]->valueForKey(QStringLiteral("pShares")).value<orv::Decimal>(),
                      orv::Decimal::fromString(QString::fromUtf8(cases[i].fixed)))
                << cases[i].shares;
        // Run with the fix flag again: values already at six places are not reported, so repeated
        // repairs come to rest.
        EXPECT_FALSE(doc.context->verifyDatabaseIntegrityFix(true)) << "nothing left to round";
    });
}

TEST(ORVCAccountingContextDeletion, AnExtensionsProblemCountsAndEveryExtensionIsStillAsked)
{
    ExtendedDocument doc;
    doc.a->reportsIntegrityProblem = true;
    // The data itself is in order, so the true result comes from a alone.
    doc.context->performBlockAndWait([&] { EXPECT_TRUE(doc.context->verifyDatabaseIntegrityFix(false)); });
    // One event per extension: the problem found by a does not end the round before b is asked.
    EXPECT_EQ(doc.log->events().size(), 2);
}
