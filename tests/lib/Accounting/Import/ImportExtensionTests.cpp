/*
 * Checks how the import extension tracks accounts being updated, and how the import records of an
 * account follow the changes made to it. Tracking is driven by nested begin and end calls, written
 * as short text steps, while an observer counts the notices they cause and a log capture collects
 * the failed conditions. One test lets a worker post notices whose observer waits for the main
 * thread, through a small queue that the main thread services. The store tests create accounts and
 * records inside a book's perform, then run the migration hook, delete an account or change its
 * class, and look the records up again.
 */
#include "lib/Accounting/Import/ImportStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "platform/NotificationCenter.h"
#include "support/LogCapture.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using importstoretest::ImportStoreBook;

namespace {

// Counts the change notices of one extension.
class ImportExtensionNotices {
public:
    // The extension is held as a raw pointer that is only compared, so observing does not keep it
    // alive. The handler captures this, so the object has to stay where it is; the atomic member
    // already rules out copying.
    explicit ImportExtensionNotices(const std::shared_ptr<ORVCAccountingImportExtension>& extension, std::function<void()> onNotice = {})
        : m_onNotice(std::move(onNotice))
    {
        const ORVCAccountingDataStoreExtension* watched = extension.get();
        // The handler itself picks out the notices of the watched extension, by the reference in
        // the user info, so other extensions can post without disturbing the count.
        m_token = orv::NotificationCenter::defaultCenter().addObserver(
            ORVCAccountingDataStoreExtensionDidChangeNotification, nullptr, [this, watched](const orv::Notification& notification) {
                const auto sent = notification.userInfo()
                                      .value(ORVCAccountingDataStoreExtensionDidChangeKey)
                                      .value<ORVCAccountingDataStoreExtensionRef>();
                if (sent.get() != watched)
                    return;
                // Counted before the callback, which may block: a notice whose observer is still
                // waiting is already in the count.
                ++m_count;
                if (m_onNotice)
                    m_onNotice();
            });
    }
    // The handler points to this object, so it must be gone before the members are.
    ~ImportExtensionNotices() { orv::NotificationCenter::defaultCenter().removeObserver(m_token); }
    int count() const { return m_count; }

private:
    std::function<void()> m_onNotice;
    // Atomic because the handler runs on the posting thread, which can be a worker, while the test
    // reads the count from its own.
    std::atomic<int> m_count = 0;
    orv::NotificationCenter::Token m_token;
};

// Plays steps written as text. "begin" and "end" are compared whole, so "endid:a" does not count
// as an end. "ids:a,a" passes the list {"a", "a"} in one call, which is how a case begins the same
// id twice.
void importExtensionRun(ORVCAccountingImportExtension& extension, const QStringList& steps)
{
    for (const QString& step : steps) {
        if (step == u"begin")
            extension.beginUpdate();
        else if (step == u"end")
            extension.endUpdate();
        else if (step.startsWith(u"ids:"))
            extension.beginUpdatingAccountIDs(step.mid(4).split(u','));
        else if (step.startsWith(u"endid:"))
            extension.endUpdatingAccountID(step.mid(6));
        else
            ADD_FAILURE() << "unknown step " << step.toStdString();
    }
}

// The context extension whose information deletion fails, as a store that refuses would.
class FailingImportContextExtension : public ORVCAccountingImportContextExtension {
public:
    using ORVCAccountingImportContextExtension::ORVCAccountingImportContextExtension;
    // Refuses without touching the record and reports an error if the caller wants one. Only this
    // deletion is overridden, so the address is still deleted by the inherited code.
    bool deleteImportBankServiceAccountInfo(const ORVCAccountingImportBankServiceAccountInfoRef&, orv::Error* error) override
    {
        if (error)
            *error = orv::Error(QStringLiteral("TestDomain"), 99);
        return false;
    }
};

} // namespace

// The rules behind the table: the update count is the nesting depth and does not fall below zero,
// and an id stays in progress until it has been ended as often as it was begun or the outermost
// batch ends. Each call with ids posts one notice, however many ids it has, and so does each
// ending of an id. The outermost end posts one only if it still had ids to clear.
TEST(ImportExtension, UpdateTrackingFollowsItsCallSequences)
{
    struct Case {
        const char* name;
        QStringList steps;
        qint64 count;
        QStringList updating;
        QStringList notUpdating;
        int notices;
        // Endings of the expected failed-condition messages, in the order they are logged; empty
        // when the sequence is a proper one.
        QStringList checks;
    };
    // Traced for "outer batch ended": two begins raise the count to 2 and the two id calls post 2
    // notices. The inner end lowers the count to 1 and clears nothing; the outer one brings it to
    // 0, drops a and b together and posts the third. In "the outer end with an empty set" the id
    // is already ended, so it stays at 2. A failed check does not stop the call: ids begun without
    // a batch are still tracked, and ending an unknown id still posts.
    const Case cases[] = {
        {"end without a batch", {"end"}, 0, {}, {}, 0, {"no update is in progress"}},
        {"ids without a batch", {"ids:a"}, 0, {"a"}, {}, 1, {"call beginUpdate first"}},
        {"inner batch ended", {"begin", "ids:a", "begin", "ids:b", "end"}, 1, {"a", "b"}, {}, 2, {}},
        {"outer batch ended", {"begin", "ids:a", "begin", "ids:b", "end", "end"}, 0, {}, {"a", "b"}, 3, {}},
        {"an id begun twice, ended once", {"begin", "ids:a,a", "endid:a"}, 1, {"a"}, {}, 2, {}},
        {"an id begun twice, ended twice", {"begin", "ids:a,a", "endid:a", "endid:a"}, 1, {}, {"a"}, 3, {}},
        {"ending an id never begun", {"begin", "endid:x"}, 1, {}, {"x"}, 1, {"must call beginUpdatingAccountIDs first"}},
        {"the outer end with an empty set", {"begin", "ids:a", "endid:a", "end"}, 0, {}, {"a"}, 2, {}},
        {"a batch without ids", {"begin", "end"}, 0, {}, {}, 0, {}},
        {"end after the last end", {"begin", "end", "end"}, 0, {}, {}, 0, {"no update is in progress"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new extension for each case, so that neither the depth nor ids left in progress reach
        // the next one.
        const auto extension = std::make_shared<ORVCAccountingImportExtension>();
        ImportExtensionNotices notices(extension);
        // Has to exist before the steps run, or their failed conditions would go by uncollected.
        orvtest::LogCapture log;
        importExtensionRun(*extension, c.steps);
        EXPECT_EQ(extension->updateCount(), c.count);
        for (const QString& id : c.updating)
            EXPECT_TRUE(extension->isUpdatingAccountID(id)) << id.toStdString();
        for (const QString& id : c.notUpdating)
            EXPECT_FALSE(extension->isUpdatingAccountID(id)) << id.toStdString();
        EXPECT_EQ(notices.count(), c.notices);
        QStringList checks;
        for (const QString& line : log.lines())
            if (line.startsWith(u"Condition Failed"))
                checks.append(line);
        // An ASSERT, because the loop below indexes the expected list by the positions of the
        // logged one.
        ASSERT_EQ(checks.size(), c.checks.size()) << checks.join(u'\n').toStdString();
        for (int i = 0; i < checks.size(); ++i)
            EXPECT_TRUE(checks[i].endsWith(c.checks[i])) << checks[i].toStdString();
    }
}

// Runs work handed over by other threads on the thread that services it (the test's main
// thread), the handing thread waiting until it ran: the hop of an observer that must touch the
// main thread. Built on the standard library's locks so that the thread sanitizer sees it (Qt's
// event queue, which the main dispatch queue uses, is not instrumented).
namespace {

// Each piece of work gets a ticket, and its thread sleeps until the completed count reaches that
// number. This works because tickets are given in queue order and the queue is emptied as a whole:
// with tickets 1 and 2 waiting, one service() raises the count from 0 to 2 and releases both.
class ImportExtensionMainThreadHop {
public:
    // Call it from a thread other than the servicing one, which would otherwise wait for itself.
    // As the caller is held until the work has run, the work may refer to the caller's local
    // variables.
    void runOnMainThread(const std::function<void()>& work)
    {
        std::unique_lock lock(m_mutex);
        // Taken under the same lock as the push, so that ticket numbers and queue order cannot
        // drift apart.
        const quint64 ticket = ++m_submitted;
        m_work.push_back(work);
        m_changed.notify_all();
        // Waiting gives up the mutex, which service() needs in order to take the work.
        m_changed.wait(lock, [&] { return m_completed >= ticket; });
    }
    // Runs what is waiting; answers whether anything was.
    bool service()
    {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(m_mutex);
            // The queue is moved out so that the work runs without the lock, and other threads can
            // hand over more meanwhile; that is left for the next call.
            work.swap(m_work);
        }
        for (const auto& item : work)
            item();
        std::lock_guard lock(m_mutex);
        // Raised only after the whole batch has run, so no thread is released before its work is
        // finished.
        m_completed += work.size();
        m_changed.notify_all();
        return !work.empty();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_work;
    quint64 m_submitted = 0;
    quint64 m_completed = 0;
};

} // namespace

// The source list asks from the main thread while an online update on a worker runs its batches;
// an observer of the notice waits for the main thread. The notice must not be posted under the
// extension's lock, or the two threads would wait for each other.
TEST(ImportExtension, AMainThreadReaderAndAWorkerObserverWaitingForTheMainThreadDoNotDeadlock)
{
    const auto extension = std::make_shared<ORVCAccountingImportExtension>();
    ImportExtensionMainThreadHop mainThread;
    int seenOnMain = 0; // touched on the main thread only
    // The posting thread stops in this callback until the main thread services the queue. That
    // makes a notice posted under the extension's lock hang the test, since the main loop below
    // asks the extension before it services.
    ImportExtensionNotices notices(extension, [&] { mainThread.runOnMainThread([&] { ++seenOnMain; }); });
    constexpr int batches = 50;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int batch = 0; batch < batches; ++batch) {
            extension->beginUpdate();
            extension->beginUpdatingAccountIDs({QStringLiteral("a"), QStringLiteral("b")});
            extension->endUpdatingAccountID(QStringLiteral("a"));
            extension->endUpdatingAccountID(QStringLiteral("b"));
            extension->endUpdate();
        }
        done = true;
    });
    // The main thread must keep servicing until the worker has finished, as the worker cannot get
    // past a notice without it.
    while (!done) {
        (void)extension->isUpdatingAccountID(QStringLiteral("a"));
        mainThread.service();
    }
    worker.join();
    mainThread.service();
    // Three notices a batch: one for beginning both ids in one call and one for ending each. The
    // endUpdate that follows finds no id left and posts none, so 50 batches give 150.
    EXPECT_EQ(notices.count(), batches * 3);
    EXPECT_EQ(seenOnMain, batches * 3);
    EXPECT_EQ(extension->updateCount(), 0);
    EXPECT_FALSE(extension->isUpdatingAccountID(QStringLiteral("a")));
}

TEST(ImportExtension, TheExtensionsIdentityAndItsContextExtension)
{
    ImportStoreBook book;
    const auto& extension = *book.importExtension;
    EXPECT_EQ(extension.extensionIdentifier(), QStringLiteral("ORVCAccountingImportExtensionId"));
    EXPECT_EQ(extension.extensionVersion(), 3);
    EXPECT_EQ(extension.modelFileName(), QStringLiteral("ORVCAccountingImportDataModel"));
    EXPECT_EQ(extension.storeFileName(), QStringLiteral("import.sql"));
    EXPECT_EQ(extension.configurationName(), QStringLiteral("import"));
    const auto model = extension.managedObjectModel();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->entityNamed(QStringLiteral("ImportBankServiceAccountInfo")));
    EXPECT_TRUE(model->entityNamed(QStringLiteral("RealEstateAddress")));
    EXPECT_EQ(book.imports().importExtension(), book.importExtension);

    // A book made with an empty list has no import extension, and the lookup answers with nothing
    // instead of a context extension.
    booktest::Book without({});
    EXPECT_FALSE(importContextExtension(*without.context));
}

// A stored type other than none or 0 is kept. Otherwise a record with an item id gets 1, whatever
// its OFX kind; one with only an OFX kind gets 2, and one with neither gets 1.
TEST(ImportExtension, TheMigrationHookRepairsConnectionTypesWithoutMarking)
{
    ImportStoreBook book;
    book.perform([&] {
        using Info = ORVCAccountingImportBankServiceAccountInfo;
        struct Case {
            const char* name;
            // An empty variant stands for no stored value, which is a different state from a
            // stored 0; the repair has to treat both as missing.
            QVariant storedType;
            std::optional<qint64> itemId;
            std::optional<qint64> ofxKind;
            qint32 repaired;
        };
        const Case cases[] = {
            {"none, item id", QVariant(), 7, std::nullopt, 1},
            {"0, item id and kind", QVariant(qint64(0)), 7, 1, 1},
            {"none, OFX kind only", QVariant(), std::nullopt, 2, 2},
            {"0, OFX kind only", QVariant(qint64(0)), std::nullopt, 3, 2},
            {"none, neither", QVariant(), std::nullopt, std::nullopt, 1},
            {"already OFX", QVariant(qint64(2)), 7, std::nullopt, 2},
        };
        const orv::Date old = book.day("2001-01-01");
        QList<ORVCAccountingImportBankServiceAccountInfoRef> infos;
        for (const Case& c : cases) {
            orv::Error error;
            auto info = book.imports().insertNewImportBankServiceInfoWithPrimaryAccountID(QString::fromLatin1(c.name), std::nullopt,
                                                                                          c.itemId, std::nullopt, QString(), &error);
            ASSERT_TRUE(info);
            info->setOFXAccountKind(c.ofxKind);
            // Written straight to the slot so that the record can hold no type, or 0, whatever its
            // item id and kind.
            info->storeValue(Info::ConnectionTypeSlot, c.storedType);
            // Done after the setters, whose marking would otherwise replace the old date. With the
            // date back in 2001, a repair that marks the record shows up as a later one.
            info->floorModifiedDateTo(old);
            infos.append(info);
        }
        // A record of an older store without its creation information.
        infos.first()->storeValue(Info::CreationTimeSlot, QVariant());
        infos.first()->storeValue(Info::UniqueIDSlot, QVariant());
        orv::Error error;
        // Saved first, so that the hook starts from stored records with no pending changes.
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();

        ASSERT_TRUE(book.importExtension->updateEntitiesInManagedObjectContext(book.moc(), QUrl(), 2, &error))
            << error.debugDescription().toStdString();
        for (int i = 0; i < infos.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(infos[i]->connectionType(), cases[i].repaired);
            // Also holds for the first record, which is given a new unique id and creation time as
            // well: filling those in must not count as a modification.
            EXPECT_EQ(infos[i]->modificationDate(), old);
        }
        EXPECT_FALSE(infos.first()->uniqueID().isEmpty());
        EXPECT_TRUE(infos.first()->creationTime().has_value());
    });
}

TEST(ImportExtension, AFailedFetchFailsTheRepairAndTheHookWithItsError)
{
    // A store without the import model: every fetch of its entities fails.
    booktest::Book book({});
    const auto extension = std::make_shared<ORVCAccountingImportExtension>();
    book.perform([&] {
        orv::Error error;
        EXPECT_FALSE(ORVCAccountingImportExtension::updateImportBankServiceAccountInfoAfterMigration(book.moc(), &error));
        EXPECT_FALSE(error.isNull());
        // An error of its own, so that the one left by the direct call cannot pass for the hook's.
        orv::Error hookError;
        EXPECT_FALSE(extension->updateEntitiesInManagedObjectContext(book.moc(), QUrl(), 1, &hookError));
        EXPECT_FALSE(hookError.isNull());
    });
}

TEST(ImportExtension, DeletingAnAccountRemovesItsInformationAndAddress)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto house = book.primary(ORVCAccountClassRealEstate, "House");
        // The second account shows that the clean-up goes by account id and does not empty the
        // tables.
        const auto other = book.primary(ORVCAccountClassRealEstate, "Cabin");
        ASSERT_TRUE(book.ofxInfo(house->uniqueId(), QStringLiteral("1234567890")));
        ASSERT_TRUE(book.ofxInfo(other->uniqueId(), QStringLiteral("555")));
        ASSERT_TRUE(book.imports().findRealEstateAddressForAccountID(house->uniqueId(), true));
        ASSERT_TRUE(book.imports().findRealEstateAddressForAccountID(other->uniqueId(), true));
        // Copied before the deletion, because the id is needed for lookups once the account is
        // gone.
        const QString houseID = house->uniqueId();
        EXPECT_TRUE(orvcDeletePrimaryAccount(*book.context, house));
        EXPECT_FALSE(book.imports().importBankServiceInfoForPrimaryAccountID(houseID));
        EXPECT_FALSE(book.imports().findRealEstateAddressForAccountID(houseID, false));
        EXPECT_TRUE(book.imports().importBankServiceInfoForPrimaryAccountID(other->uniqueId()));
        EXPECT_TRUE(book.imports().findRealEstateAddressForAccountID(other->uniqueId(), false));
    });
}

// The bank information belongs to the account in whatever class it is, so only the address goes
// when the class stops being real estate.
TEST(ImportExtension, LeavingRealEstateRemovesTheAddressOnly)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto house = book.primary(ORVCAccountClassRealEstate, "House");
        ASSERT_TRUE(book.ofxInfo(house->uniqueId(), QStringLiteral("1234567890")));
        ASSERT_TRUE(book.imports().findRealEstateAddressForAccountID(house->uniqueId(), true));
        orv::Error error;
        ASSERT_TRUE(house->changeAccountClassTo(ORVCAccountClassAsset, &error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(book.imports().findRealEstateAddressForAccountID(house->uniqueId(), false));
        EXPECT_TRUE(book.imports().importBankServiceInfoForPrimaryAccountID(house->uniqueId()));

        // Into real estate and between other classes: nothing is removed.
        const auto car = book.primary(ORVCAccountClassAutomobile, "Car");
        // Created through the record class, because the context extension gives new addresses to
        // real estate accounts only. Without it the car would have no address that the class
        // change could wrongly remove.
        ASSERT_TRUE(ORVCAccountingImportRealEstateAddress::findRealEstateAddressForAccountID(car->uniqueId(), true, book.moc()));
        ASSERT_TRUE(car->changeAccountClassTo(ORVCAccountClassAsset, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(book.imports().findRealEstateAddressForAccountID(car->uniqueId(), false));
    });
}

TEST(ImportExtension, AFailedDeletionIsLoggedAndTheCleanUpGoesOn)
{
    ImportStoreBook book;
    auto failing = std::make_shared<FailingImportContextExtension>(book.importExtension);
    // The clean-up reaches the import records through the context's extension, so adding this one
    // puts the refusing deletion in its path.
    book.context->addContextExtension(failing);
    book.perform([&] {
        const auto house = book.primary(ORVCAccountClassRealEstate, "House");
        ASSERT_TRUE(book.ofxInfo(house->uniqueId(), QStringLiteral("1234567890")));
        ASSERT_TRUE(failing->findRealEstateAddressForAccountID(house->uniqueId(), true));
        const QString houseID = house->uniqueId();
        orvtest::LogCapture log;
        // The account's deletion still succeeds; the refusal is only logged, with the account id
        // at the end of the message.
        EXPECT_TRUE(orvcDeletePrimaryAccount(*book.context, house));
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to delete ORVCAccountingImportBankServiceAccountInfo ") + houseID));
        EXPECT_TRUE(failing->importBankServiceInfoForPrimaryAccountID(houseID));
        // The address is removed although deleting the bank information failed just before, so one
        // failure does not end the clean-up.
        EXPECT_FALSE(failing->findRealEstateAddressForAccountID(houseID, false));
    });
}

TEST(ImportExtension, ASessionResultReachesEveryRecordOfTheItem)
{
    ImportStoreBook book;
    book.perform([&] {
        orv::Error error;
        const auto first =
            book.imports().insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("a"), 1, 50, 9, QString(), &error);
        const auto second =
            book.imports().insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("b"), 2, 50, 9, QString(), &error);
        const auto otherItem =
            book.imports().insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("c"), 3, 51, 9, QString(), &error);
        ASSERT_TRUE(first && second && otherItem);
        const orv::Date session = book.day("2024-02-02");
        // The result goes to records by their item id, 50 for the first two and 51 for the third.
        // The 9 they share must not be enough to reach the third, which keeps {0, 0} and no
        // session date.
        book.imports().setImportBankServiceAccountInfoResult({4, 402}, 50, session);
        for (const auto& info : {first, second}) {
            EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{4, 402}));
            EXPECT_EQ(info->importSessionDate(), session);
        }
        EXPECT_EQ(otherItem->importSessionResult(), (ORVCAccountingImportResult{0, 0}));
        EXPECT_FALSE(otherItem->importSessionDate().has_value());
    });
}
