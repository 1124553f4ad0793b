// The document window's account list through its presenter: names as value snapshots, sorted, read
// again after each change of the document, with no widget made; and the view controller that
// takes its document through a typed setter.
#include "app/Support/AppTestHarness.h"

#include "Shell/Controllers/ORVDocumentAccountListViewController.h"
#include "Shell/Presenters/ORVAccountListPresenter.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QListWidget>
#include <QLocale>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Renames the account through the document's write bracket; answers the write's error.
orv::Error accountListPresenterTestsRename(ORVDocument& document, const QString& from, const QString& to)
{
    // The block's result decides the outcome: true keeps the change and gives a null error, false
    // drops it. The names are captured by value, so the block does not refer to the caller's
    // arguments.
    return ORVDocumentAccess(&document).write([from, to](ORVCAccountingContext& context, orv::Error* error) {
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context.managedObjectContext());
        // A fetch without a result is treated as an empty list and so ends like a name that was
        // not found.
        for (const auto& account : accounts.value_or(QList<ORVCAccountingAccountBaseRef>{})) {
            // The comparison is exact, and the first account with the name settles the result, so
            // setName()'s own error reaches the caller.
            if (account->name() == from)
                return account->setName(to, error);
        }
        // The error is left unset here. The write bracket then supplies a general one, which the
        // test of failed writes checks as NSFileWriteUnknownError.
        return false;
    });
}

} // namespace

TEST(AccountListPresenterTests, NamesAreSortedAsPeopleReadThemAndNoWidgetIsMade)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    ASSERT_TRUE(addAccounts(
        document, {QStringLiteral("Savings 10"), QStringLiteral("savings 9"), QStringLiteral("Checking"), QStringLiteral("Émergency")},
        &error));
    // Counted after the document is set up, so that only widgets made by the presenter could
    // change the number.
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    // Sorted by the person's language (the test run's own locale is "C", which sorts by code).
    const QLocale before;
    // The names are read and sorted while the presenter is constructed, so the other default
    // locale is needed just for that line. It is put back before the checks, and other tests keep
    // the locale they expect.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ORVAccountListPresenter presenter{ORVDocumentAccess(&document)};
    QLocale::setDefault(before);
    // The expected order ignores case, files É with E and compares digits as numbers, so 9 comes
    // before 10. By code the list would be Checking, Savings 10, savings 9, Émergency.
    EXPECT_EQ(
        presenter.accountNames(),
        (QStringList{QStringLiteral("Checking"), QStringLiteral("Émergency"), QStringLiteral("savings 9"), QStringLiteral("Savings 10")}));
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
}

TEST(AccountListPresenterTests, ARenameIsSeenOnceSavedAndKeptOnDisk)
{
    AppHarness app;
    const QUrl url = makePackage(app.folder.path(), QStringLiteral("Renamed"), {QStringLiteral("Checking"), QStringLiteral("Savings")});
    ASSERT_FALSE(url.isEmpty());
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.readFromURL(url, ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    ORVAccountListPresenter presenter{ORVDocumentAccess(&document)};
    ASSERT_EQ(presenter.accountNames(), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));
    // Counting starts after the first read, so the one signal awaited below belongs to the rename.
    SignalCount changes(&presenter, &ORVAccountListPresenter::accountNamesChanged);

    const orv::Error renamed = accountListPresenterTestsRename(document, QStringLiteral("Checking"), QStringLiteral("Zeta Checking"));
    EXPECT_TRUE(renamed.isNull()) << renamed.localizedDescription().toStdString();
    // The presenter may hear of the change only after write() has returned, so its names are
    // compared after the signal. The new name also moves the account from first to last place.
    ASSERT_TRUE(changes.waitFor(1)) << "the presenter did not hear of the saved rename";
    EXPECT_EQ(presenter.accountNames(), (QStringList{QStringLiteral("Savings"), QStringLiteral("Zeta Checking")}));
    EXPECT_TRUE(processEventsUntil([&] { return document.isDocumentEdited(); }));

    ASSERT_TRUE(document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::Save, &error));
    // The first document is closed before the package is read again, so the names below come from
    // disk and not from its memory.
    document.close();
    // Closing the document does not empty the presenter: it holds copied names, not accounts, and
    // can still answer.
    EXPECT_TRUE(presenter.accountNames().size() == 2) << "the snapshot stays as read";
    ORVDocument reopened;
    ASSERT_TRUE(reopened.readFromURL(url, ORVDocumentTypeName, &error));
    EXPECT_EQ(accountNames(reopened), (QStringList{QStringLiteral("Savings"), QStringLiteral("Zeta Checking")}));
}

TEST(AccountListPresenterTests, AFailedWriteChangesNothingAndSaysWhy)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    ASSERT_TRUE(addAccounts(document, {QStringLiteral("Checking"), QStringLiteral("Savings")}, &error));
    ORVAccountListPresenter presenter{ORVDocumentAccess(&document)};
    // A name in use is refused by the model; the change is dropped with the model's error.
    const orv::Error refused = accountListPresenterTestsRename(document, QStringLiteral("Checking"), QStringLiteral("Savings"));
    // The error is the model's own and no particular code is expected; it only has to be there.
    EXPECT_FALSE(refused.isNull());
    // Nothing to rename: the work answers false without an error of its own.
    const orv::Error missing = accountListPresenterTestsRename(document, QStringLiteral("Brokerage"), QStringLiteral("Other"));
    EXPECT_EQ(missing.code(), orv::NSFileWriteUnknownError);
    // reload() reads the document again, so the comparison shows what the document holds and not
    // the names read before the two writes.
    presenter.reload();
    EXPECT_EQ(presenter.accountNames(), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));
}

TEST(AccountListPresenterTests, ClosedAndReadOnlyDocumentsRefuseWrites)
{
    AppHarness app;
    const QUrl url = makePackage(app.folder.path(), QStringLiteral("Locked"), {QStringLiteral("Checking")});
    ASSERT_FALSE(url.isEmpty());
    // The write permission is taken away and the execute permission kept, because a directory
    // without it cannot be entered and the package could not be read.
    ASSERT_TRUE(QFile::setPermissions(url.toLocalFile(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        // The inner scope ends the document's life before the permissions are changed back.
        ORVDocument readOnly;
        orv::Error error;
        ASSERT_TRUE(readOnly.readFromURL(url, ORVDocumentTypeName, &error));
        ASSERT_TRUE(readOnly.isReadOnly());
        // The access object follows the document's present state: the same one answers true to
        // canRead() now and false after the document is closed.
        const ORVDocumentAccess access(&readOnly);
        EXPECT_TRUE(access.canRead());
        EXPECT_FALSE(access.canWrite());
        EXPECT_EQ(accountNames(readOnly), QStringList{QStringLiteral("Checking")});
        const orv::Error refused = accountListPresenterTestsRename(readOnly, QStringLiteral("Checking"), QStringLiteral("Other"));
        // A read-only document is told apart from a failed change by its code: here it is the
        // missing permission, not the general write error.
        EXPECT_EQ(refused.code(), orv::NSFileWriteNoPermissionError);
        EXPECT_TRUE(refused.localizedDescription().contains(QStringLiteral("read-only"))) << refused.localizedDescription().toStdString();
        readOnly.close();
        EXPECT_FALSE(access.canRead());
        EXPECT_TRUE(accountNames(readOnly).isEmpty()) << "a closed document lists nothing";
        // On a closed document read() answers false and must not call its block, since there is no
        // context to pass; the block fails the test if it runs.
        EXPECT_FALSE(access.read([](ORVCAccountingContext&) { ADD_FAILURE() << "read ran on a closed document"; }));
    }
    // Entries of a directory without write permission cannot be removed, so the permission is
    // given back for the clean-up of the test folder.
    ASSERT_TRUE(QFile::setPermissions(url.toLocalFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// The document is the controller's represented object, by type: a QVariant or another object does
// not compile.
template <class Controller, class Object>
concept AccountListPresenterTestsRepresents = requires(Controller& controller, Object object)
{
    // The concept holds when this call compiles for the given types. It is never executed, so the
    // checks below cost nothing at run time and break the build when they fail.
    controller.setRepresentedObject(object);
};
static_assert(AccountListPresenterTestsRepresents<ORVDocumentAccountListViewController, ORVDocument*>);
static_assert(!AccountListPresenterTestsRepresents<ORVDocumentAccountListViewController, QVariant>);
// A pointer to the base class does not convert to ORVDocument* by itself, so a setter widened to
// take QObject* would be caught here.
static_assert(!AccountListPresenterTestsRepresents<ORVDocumentAccountListViewController, QObject*>);

TEST(AccountListPresenterTests, TheViewControllerShowsTheRepresentedDocumentsAccounts)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    ASSERT_TRUE(addAccounts(document, {QStringLiteral("Visa"), QStringLiteral("Amex")}, &error));
    ORVDocumentAccountListViewController controller;
    // There is no presenter until a document is set.
    EXPECT_FALSE(controller.presenter());
    controller.setRepresentedObject(&document);
    EXPECT_EQ(controller.representedObject(), &document);
    ASSERT_TRUE(controller.presenter());
    // The document is set before the view is asked for, so the list must also show names that were
    // read before it existed.
    QWidget* view = controller.view();
    ASSERT_TRUE(view);
    QListWidget* list = controller.accountList();
    // item() returns null for a row that does not exist, so the count is asserted before the texts
    // are read. Visa was added first, but Amex is listed first because the names are sorted.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Amex"));
    ASSERT_TRUE(addAccounts(document, {QStringLiteral("Discover")}, &error));
    // The list follows the document through the event loop, without the document being set again.
    EXPECT_TRUE(processEventsUntil([&] { return list->count() == 3; }));
    controller.setRepresentedObject(nullptr);
    // Taking the document away empties the list at once; no events are processed in between.
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(controller.presenter());
}
