// Pictures of the deletion sheets for review: a confirmation alert, the one that stops syncing,
// the transaction sheet with its three buttons, and the progress sheets with and without Cancel.
#include "DeletionTestSupport.h"

#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace apptest;
using namespace deletiontest;

namespace {

// Renders the sheets of real deletions on the sample book to files and checks that the pictures
// exist and show the right buttons. For an alert, pictureAlertAs must come before the deletion
// call: it installs a hook that the presenter runs with the alert before answering it, and the
// hook leaves its findings in the fields the test reads afterwards. No responses are scripted
// here, so the presenter rejects the alert and the deletion ends as cancelled. The progress sheets
// need a run that goes ahead, so that test skips the confirmation and takes its pictures from the
// document's progressSheetShown signal.
class DeletionPictureTests : public DeletionFixture {
protected:
    // Renders the alert when it is asked, then answers it with Cancel.
    void pictureAlertAs(const QString& name)
    {
        // The name is captured by value because the hook runs later, from presentSheet, when this
        // method has long returned.
        presenter->inspect = [this, name](ORVConfirmationAlert* alert) {
            // At its minimum size too, where its wrapped texts take the most lines.
            alert->resize(alert->minimumSize());
            // The result of this rendering is not kept: rendered and clipped describe the second
            // one, at the natural size.
            renderWidget(alert, name + QStringLiteral("-minimum"));
            // Takes back the minimum size set above, so that the next picture shows the alert as
            // its contents ask for it.
            alert->adjustSize();
            rendered = renderWidget(alert, name);
            texts = alert->buttonTitles();
            // True when the dump holds the marker; a dump that does not exist or cannot be opened
            // gives false.
            clipped = QFile::exists(rendered.dump) && [&] {
                QFile dump(rendered.dump);
                return dump.open(QIODevice::ReadOnly) && dump.readAll().contains("[clipped]");
            }();
        };
    }
    // Stays empty until the hook has run. The size of an empty path is 0, so the tests' size check
    // also fails when no alert was presented.
    RenderedFiles rendered;
    QStringList texts;
    bool clipped = false;
};

TEST_F(DeletionPictureTests, ConfirmationAlert)
{
    const QString checking =
        saved([](ORVCAccountingContext& context) { return context.primaryAccountForName(SampleBook::checking)->uniqueId(); });
    pictureAlertAs(QStringLiteral("Shell/deletion-alert"));
    Outcome outcome;
    document.deletions().deletePrimaryAccounts({checking}, true, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(QFileInfo(rendered.picture).size() > 0);
    EXPECT_FALSE(clipped);
    // The order counts as well as the titles: a response is 1000 plus the index, so Delete is 1000
    // and Cancel 1001.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")}));
}

// The longer texts of "Stop Syncing" wrap whole.
TEST_F(DeletionPictureTests, StopSyncingAlert)
{
    pictureAlertAs(QStringLiteral("Shell/stop-syncing-alert"));
    Outcome outcome;
    document.deletions().deleteSyncSettings(true, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    // Follows from the empty response queue: the presenter calls reject(), and the deletion
    // reports code 3072.
    EXPECT_TRUE(outcome.cancelled());
    EXPECT_TRUE(QFileInfo(rendered.picture).size() > 0);
    EXPECT_FALSE(clipped);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Stop Syncing"), QStringLiteral("Cancel")}));
}

TEST_F(DeletionPictureTests, ThreeButtonTransactionSheet)
{
    // A transfer between checking and savings asks from which account.
    QString row;
    // edit() commits before it returns, so the deletion below finds the transfer in the store.
    edit([&](ORVCAccountingContext& context) {
        const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeTransfer, QString(),
                                                                                    *context.managedObjectContext());
        const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(
            type, context.primaryAccountForName(SampleBook::checking),
            orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 9), QTime(12, 0), Qt::UTC)), orv::Decimal::fromString(QStringLiteral("-50")),
            context.managedObjectContext());
        // The new line item stands in checking; giving its counterparts to savings makes the
        // transaction span two accounts, which is what brings up the third button.
        for (const auto& other : lineItem->transaction()->lineItems())
            if (other != lineItem)
                other->setAccount(context.primaryAccountForName(SampleBook::savings));
        row = lineItem->uniqueID();
    });
    pictureAlertAs(QStringLiteral("Shell/transaction-delete-sheet"));
    Outcome outcome;
    // The checks below read the hook's fields right after this call without waiting, so the sheet
    // has to be presented before deleteLineItems returns.
    document.deletions().deleteLineItems({row}, -1, true, nullptr, outcome.completion());
    EXPECT_TRUE(QFileInfo(rendered.picture).size() > 0);
    EXPECT_FALSE(clipped);
    EXPECT_EQ(texts.size(), 3);
}

// The progress sheet of a member that can be cancelled, and of one that cannot.
TEST_F(DeletionPictureTests, ProgressSheets)
{
    QString tag;
    edit([&](ORVCAccountingContext& context) { tag = insertNewTagWithName(context, QStringLiteral("Trip"), QString())->uniqueID(); });
    const QString checking =
        saved([](ORVCAccountingContext& context) { return context.primaryAccountForName(SampleBook::checking)->uniqueId(); });
    QStringList pictures;
    QList<bool> cancelShown;
    // One connection serves both runs, so the two lists fill in the order of the calls: accounts
    // first, then tags.
    QObject::connect(&document, &ORVDocument::progressSheetShown, &document, [&](ORVMProgressAlert* alert) {
        alert->adjustSize();
        // isVisibleTo tells whether the button would show if the alert did, so it gives the right
        // answer even for a sheet that is not on screen.
        const bool cancellable = alert->cancelButton()->isVisibleTo(alert);
        cancelShown << cancellable;
        pictures << renderWidget(alert,
                                 cancellable ? QStringLiteral("Shell/deletion-progress-cancellable")
                                             : QStringLiteral("Shell/deletion-progress-without-cancel"))
                        .picture;
    });
    Outcome accounts;
    document.deletions().deletePrimaryAccounts({checking}, false, nullptr, accounts.completion());
    // The first run must be over before the second starts, or the order in cancelShown would not
    // be fixed.
    ASSERT_TRUE(accounts.wait());
    Outcome tags;
    document.deletions().deleteTags({tag}, false, nullptr, tags.completion());
    ASSERT_TRUE(tags.wait());
    // Also proves that there were two pictures, since the hook adds to both lists together.
    EXPECT_EQ(cancelShown, (QList<bool>{true, false}));
    for (const QString& picture : pictures)
        EXPECT_GT(QFileInfo(picture).size(), 0);
}

} // namespace
