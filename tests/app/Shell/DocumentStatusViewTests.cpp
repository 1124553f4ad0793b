// The toolbar's status area: what it shows by precedence (progress, offline, unread message,
// actionable error, information line), right when it first appears; the information page's
// arithmetic; the count on the information image; the message page's buttons and Dismiss; and
// pictures of every page.
#include "WindowFrameTestSupport.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentStatusViewController.h"
#include "Shell/Controllers/ORVStatusBoardWindowController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocumentStatus.h"
#include "Shell/Views/ORVDocumentStatusInfoLayout.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusMessage.h"
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "SyncServices/Service/ORVCSyncServiceError.h"

#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include <QAbstractButton>

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace apptest;
using namespace windowframetest;

namespace {

// The title doubles as the identifier, so messages with different titles carry different
// identifiers. The flags steer the message page: optional brings Dismiss, content brings Read
// More, and a read message stays off that page.
ORVCStatusMessageRef DocumentStatusViewTestsMessage(const QString& title, bool optional, bool content, bool read)
{
    auto message = std::make_shared<ORVCStatusMessage>();
    message->setDomain(QStringLiteral("tests"));
    message->setIdentifier(title);
    message->setTitle(title);
    message->setOptional(optional);
    // Without content the URL stays unset, which leaves the required message of the precedence
    // test without Read More. The file name is the title's length: "Service notice" has 14
    // characters and gives 14.html.
    if (content)
        message->setContentURL(QUrl(QStringLiteral("https://www.tallora.app/status/%1.html").arg(title.size())));
    message->setHasBeenRead(read);
    message->setType(read ? ORVCStatusMessageTypePersistent : static_cast<ORVCStatusMessageType>(1));
    return message;
}

// An open untitled document in its shown main window, the board's own refreshing stopped so that
// the test decides what it holds.
struct DocumentStatusViewTestsWindow {
    // Declared first and so destroyed last. The three pointers below are plain ones that this
    // struct does not delete; they stay null when the document can't be opened.
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    ORVDocumentStatusViewController* status = nullptr;

    // A gtest ASSERT can't be used in a constructor, so a failed open just returns with the
    // pointers null. Tests therefore check document before they call a helper, since the helpers
    // use the pointers unchecked.
    DocumentStatusViewTestsWindow()
    {
        orv::Error error;
        document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        if (!document)
            return;
        window = AppHarness::mainWindowController(document);
        status = window->statusViewController();
        // Comes before the wait below, which runs the event loop: messages observed there could
        // otherwise change what the board holds.
        document->statusBoard()->stopObservingMessages();
        processEventsUntil([this] { return status->isViewVisible(); });
    }
    // Replaces the board's important messages, then calls the controller's handler directly
    // because the board's observing was stopped. The handler changes the page before it returns,
    // so callers read pageName() without waiting.
    void setMessages(const ORVCStatusMessageList& messages)
    {
        document->statusBoard()->updateImportantMessagesFromRelevantMessages(messages);
        status->statusBoardImportantMessagesDidChange();
    }
    QString pageName() const { return status->selectedPage() ? status->selectedPage()->objectName() : QString(); }
    // Tag 1 is the text label on the information page and the title on the message page. Tag 2 is
    // the image button on the first and Dismiss on the second, where 3 is Read More. The casts are
    // unchecked, so tags changed in the view must be changed here too.
    QString infoText() const { return static_cast<QLabel*>(status->pageControl(ORVDocumentInfoTabViewItem, 1))->text(); }
    QAbstractButton* infoButton() const { return static_cast<QAbstractButton*>(status->pageControl(ORVDocumentInfoTabViewItem, 2)); }
    QWidget* messageControl(int tag) const { return status->pageControl(ORVDocumentMessagesTabViewItem, tag); }
};

// One row of the precedence table: conditions set up together, and the page and text that must
// win. Setting several at once is the point, since a condition by itself would not show which
// ranks higher.
struct PrecedenceCase {
    const char* name;
    bool progress;
    bool online;
    int unread; // 0 none, 1 optional with content, 2 required without content
    bool actionableError;
    bool readMessages;
    bool updated;
    QString page;
    QString text; // the information line (start), or the message's title
};

} // namespace

TEST(DocumentStatusViewTests, WhatTheStatusAreaShowsByPrecedence)
{
    const QString information = ORVDocumentInfoTabViewItem;
    // The rows take away the strongest condition step by step. The first has progress, no
    // connection, an unread message and an error at once; the second drops progress, the third is
    // online, the fifth has no unread message and the sixth no error.
    const PrecedenceCase cases[] = {
        {"progress before everything", true, false, 1, true, false, false, ORVDocumentProgressTabViewItem, {}},
        {"offline before messages and errors", false, false, 1, true, false, false, information,
         QStringLiteral("Tallora is not connected to the Internet")},
        {"an optional message with content", false, true, 1, true, false, false, ORVDocumentMessagesTabViewItem,
         QStringLiteral("Service notice")},
        {"a required message without content", false, true, 2, true, false, false, ORVDocumentMessagesTabViewItem,
         QStringLiteral("Maintenance tonight")},
        {"an actionable error", false, true, 0, true, false, false, information,
         QStringLiteral("Unable to sign in with Tallora ID, please verify your credentials")},
        {"read messages only", false, true, 0, false, true, false, information, QStringLiteral("Welcome to Tallora")},
        {"updated", false, true, 0, false, false, true, information, QStringLiteral("Last update: ")},
        {"a new document", false, true, 0, false, false, false, information, QStringLiteral("Welcome to Tallora")},
    };
    for (const PrecedenceCase& item : cases) {
        SCOPED_TRACE(item.name);
        // Made anew for each row, so that errors, messages and connections of one row can't decide
        // the next.
        DocumentStatusViewTestsWindow shown;
        ASSERT_TRUE(shown.document);
        ASSERT_TRUE(shown.status->isViewVisible());
        ORVCStatusMessageList messages;
        if (item.unread == 1)
            messages.append(DocumentStatusViewTestsMessage(QStringLiteral("Service notice"), true, true, false));
        if (item.unread == 2)
            messages.append(DocumentStatusViewTestsMessage(QStringLiteral("Maintenance tonight"), false, false, false));
        // Both are read, so they must not bring up the message page. The line is the same "Welcome
        // to Tallora" as for a new document; what tells this row apart is the image, which must be
        // visible.
        if (item.readMessages) {
            messages.append(DocumentStatusViewTestsMessage(QStringLiteral("Old news"), false, true, true));
            messages.append(DocumentStatusViewTestsMessage(QStringLiteral("Older news"), false, true, true));
        }
        shown.setMessages(messages);
        // A sync error that is not the user's to fix is kept but never shown.
        shown.document->documentStatus()->setErrorForDomain(orv::Error::make(ORVCSyncServiceErrorDomain, 3, QStringLiteral("stale")), 4);
        // Goes under domain 1 while the stale error sits under 4, and this one must be shown. The
        // line is not the error's own "no credentials" but a sentence asking to verify the
        // credentials.
        if (item.actionableError)
            shown.document->documentStatus()->setErrorForDomain(
                orv::Error::make(ORVCSyncServiceErrorDomain, 4, QStringLiteral("no credentials")), 1);
        if (item.updated) {
            // A direct-access connection makes direct access one of the document's services.
            auto context = shown.document->accountingContext();
            // An ASSERT inside the lambda returns from the lambda alone, not from the test. The
            // wait after it is what ends the test when the connection did not arrive.
            context->performBlockAndWait([&] {
                ASSERT_TRUE(importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("A1"), 7,
                                                                                                                 70, 1, QString()));
                ASSERT_TRUE(context->commitChanges());
                ORVAccountingContextUIState::setLastSuccessfulAccountRefreshDate(*context, orv::Date::now());
                ASSERT_TRUE(context->commitStoreAttributes());
            });
            // The board learns of the new connection through the event loop. The status is
            // recomputed once the kinds read 3, so that the line isn't built from the board's
            // earlier answer.
            ASSERT_TRUE(processEventsUntil([&] { return shown.document->statusBoard()->relevantServiceKinds() == 3; }));
        }
        shown.status->documentStatusDidChange();
        // Connectivity is handed in by the test, so the offline row gives its result on a machine
        // with a network too.
        shown.status->connectivityDidChange(item.online);
        if (item.progress)
            shown.document->progressIndicator()->updateDisplayValuesWithMessage(QStringLiteral("Downloading transactions"), 3, 0, 10,
                                                                                false);
        // The wait is needed because the progress indicator passes on its updates from a timer. If
        // it runs out, the page actually showing is printed.
        ASSERT_TRUE(processEventsUntil([&] { return shown.pageName() == item.page; })) << shown.pageName().toStdString();
        if (item.page == information) {
            // Compared by its start, because "Last update: " is followed by a date that differs
            // from run to run.
            EXPECT_TRUE(shown.infoText().startsWith(item.text)) << shown.infoText().toStdString();
            // By this rule the offline, actionable error and read-message rows have the image; the
            // updated and new-document rows have none.
            const bool image = !item.online || item.actionableError || item.readMessages;
            // isVisibleTo asks whether the button would show along with the status view, so the
            // answer doesn't depend on the window being on screen.
            EXPECT_EQ(shown.infoButton()->isVisibleTo(shown.status->statusView()), image);
            if (image) {
                EXPECT_TRUE(shown.infoButton()->isEnabled() || item.actionableError) << "the network and board buttons act";
            }
        } else if (item.page == ORVDocumentMessagesTabViewItem) {
            EXPECT_EQ(static_cast<QLabel*>(shown.messageControl(1))->text(), item.text);
            // In this table the optional message is also the one with content, so one condition
            // decides both buttons: kind 1 has Dismiss and Read More, kind 2 has neither.
            EXPECT_EQ(shown.messageControl(2)->isVisibleTo(shown.status->statusView()), item.unread == 1) << "Dismiss only when optional";
            EXPECT_EQ(shown.messageControl(3)->isVisibleTo(shown.status->statusView()), item.unread == 1) << "Read More only with content";
        }
        writePicture(shown.status->statusView(), QStringLiteral("status-view-%1").arg(QString::fromUtf8(item.name).replace(' ', '-')));
    }
}

// Covers an error recorded before the status controller exists. No change is announced to the
// controller afterwards, so it has to take the error from the document by itself by the time its
// view is shown.
TEST(DocumentStatusViewTests, AWindowOpenedWithAnErrorSaysSoWhenItAppears)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(false, &error);
    ASSERT_TRUE(document);
    document->documentStatus()->setErrorForDomain(
        orv::Error::make(ORVCSyncServiceErrorDomain, 5, QStringLiteral("Your sync password was refused")), 4);
    ORVDocumentStatusViewController status(document);
    status.connectivityDidChange(true);
    // Neither the constructor nor the connectivity change may build the view; the call of
    // statusView() that follows does.
    EXPECT_FALSE(status.isViewLoaded());
    QWidget* view = status.statusView();
    view->show();
    // Read right after show() without running the event loop: the page must be chosen as the view
    // appears, not in a later update.
    EXPECT_EQ(status.selectedPage()->objectName(), ORVDocumentInfoTabViewItem);
    EXPECT_EQ(static_cast<QLabel*>(status.pageControl(ORVDocumentInfoTabViewItem, 1))->text(),
              QStringLiteral("Your sync password was refused"));
    view->hide();
    EXPECT_TRUE(status.documentStatusErrors().isEmpty()) << "cleared when it goes";
}

TEST(DocumentStatusViewTests, DismissMarksTheFirstUnreadMessageRead)
{
    DocumentStatusViewTestsWindow shown;
    ASSERT_TRUE(shown.document);
    shown.status->connectivityDidChange(true);
    // The first is optional, so Dismiss is offered for it; the second is required. Both are
    // unread, so their order in the list decides which one is shown.
    const auto first = DocumentStatusViewTestsMessage(QStringLiteral("First notice"), true, true, false);
    const auto second = DocumentStatusViewTestsMessage(QStringLiteral("Second notice"), false, true, false);
    shown.setMessages({first, second});
    ASSERT_EQ(shown.pageName(), ORVDocumentMessagesTabViewItem);
    static_cast<QAbstractButton*>(shown.messageControl(2))->click();
    EXPECT_TRUE(first->hasBeenRead());
    EXPECT_FALSE(second->hasBeenRead());
    // The view is told by hand, as the board's observing is stopped. With the first message read,
    // the second is now the first unread one.
    shown.status->statusBoardImportantMessagesDidChange();
    EXPECT_EQ(static_cast<QLabel*>(shown.messageControl(1))->text(), QStringLiteral("Second notice"));
}

// A click on the area's text opens the status board, on the information page and on a message
// (whose buttons keep their own commands); a right click does not.
TEST(DocumentStatusViewTests, AClickOnTheStatusAreaOpensTheStatusBoard)
{
    DocumentStatusViewTestsWindow shown;
    ASSERT_TRUE(shown.document);
    shown.status->connectivityDidChange(true);
    int boards = 0;
    QObject::connect(shown.window, &ORVDocumentMainWindowController::statusBoardPresented, shown.window,
                     [&](ORVStatusBoardWindowController*) { ++boards; });
    ASSERT_EQ(shown.pageName(), ORVDocumentInfoTabViewItem);
    auto* info = shown.status->pageControl(ORVDocumentInfoTabViewItem, 1);
    ASSERT_TRUE(info);
    // The right click goes first, so that the total of 1 further down can come from the left click
    // alone.
    QTest::mouseClick(info, Qt::RightButton, {}, info->rect().center());
    EXPECT_EQ(boards, 0);
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    EXPECT_EQ(boards, 1) << "the information line opens the board";

    shown.setMessages({DocumentStatusViewTestsMessage(QStringLiteral("Service notice"), true, true, false)});
    ASSERT_EQ(shown.pageName(), ORVDocumentMessagesTabViewItem);
    QWidget* title = shown.messageControl(1);
    ASSERT_TRUE(title);
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    EXPECT_EQ(boards, 2) << "the message's title opens the board";
}

TEST(DocumentStatusViewTests, InformationPageArithmetic)
{
    struct Case {
        const char* name;
        QRect page;
        int imageWidth;
        QSize text;
        int lines;
        QRect label;
        bool button;
        QRect buttonRect;
    };
    // The button ends at 4 + 26 = 30 and the label starts at 34, which gives the gap of 4 in the
    // sums below. The label's height, 16, serves as the height of a line.
    const QRect labelFrame(34, 14, 322, 16);
    const QRect buttonFrame(4, 9, 26, 26);
    // The lines that fit are (page height - 10) / 16 rounded down, so a 44 high page holds 34 / 16
    // = 2. Heights are centred: a 16 high label sits at (44 - 16) / 2 = 14. In the first row the
    // label starts 30 right of the button's x, at 143, and is 100 + 4 wide. An empty text leaves a
    // group of just 4, so x = (360 - 4) / 2 = 178.
    const Case cases[] = {
        // group = 4 + 26 + (100 + 34 - 30) = 134; x = (360 - 134) / 2 = 113.
        {"image and a short line", QRect(0, 0, 360, 44), 26, QSize(100, 16), 2, QRect(143, 14, 104, 16), true, QRect(113, 9, 26, 26)},
        // group = 4 + 100 = 104; x = 128.
        {"no image", QRect(0, 0, 360, 44), 0, QSize(100, 16), 2, QRect(128, 14, 100, 16), false, QRect()},
        // Four lines measured, two fit: 32 high, centred.
        {"a long message cut to whole lines", QRect(0, 0, 360, 44), 0, QSize(322, 64), 2, QRect(17, 6, 322, 32), false, QRect()},
        // (30 - 10) / 16 = 1 line.
        {"a low page", QRect(0, 0, 360, 30), 0, QSize(200, 48), 1, QRect(78, 7, 200, 16), false, QRect()},
        // odd group width rounds down: group 4 + 101 = 105, x = floor(127.5) = 127.
        {"centring rounds down", QRect(0, 0, 360, 44), 0, QSize(101, 16), 2, QRect(127, 14, 101, 16), false, QRect()},
        {"an empty message", QRect(0, 0, 360, 44), 0, QSize(0, 0), 2, QRect(178, 22, 0, 0), false, QRect()},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const ORVDocumentStatusInfoLayout layout =
            orvLayoutDocumentStatusInfo({item.page, labelFrame, buttonFrame, item.imageWidth, item.text});
        EXPECT_EQ(layout.lines, item.lines);
        // The limit follows from the page, not from the text: the first row allows 32 although its
        // label is 16 high.
        EXPECT_EQ(layout.maximumHeight, item.lines * 16);
        EXPECT_EQ(layout.label, item.label);
        EXPECT_EQ(layout.buttonVisible, item.button);
        if (item.button) {
            EXPECT_EQ(layout.button, item.buttonRect);
        }
    }
}

TEST(DocumentStatusViewTests, ALongMessageShowsWholeLinesOnly)
{
    DocumentStatusViewTestsWindow shown;
    ASSERT_TRUE(shown.document);
    const QString longText = QStringLiteral("The bank's server answered with an error that takes many words to explain, far more than "
                                            "the status area can show on its lines, so the rest goes into the tooltip instead.");
    shown.status->showStatusViewMessage(longText, QIcon(), QString());
    auto* label = static_cast<QLabel*>(shown.status->pageControl(ORVDocumentInfoTabViewItem, 1));
    // Taken from the label's own font, so the check holds for whatever line height the machine's
    // fonts give.
    const int lineHeight = QFontMetrics(label->font()).height();
    EXPECT_EQ(label->height() % lineHeight, 0) << "whole lines";
    EXPECT_LE(label->height(), shown.status->statusView()->height() - 10);
    EXPECT_EQ(label->toolTip(), longText);
    writePicture(shown.status->statusView(), QStringLiteral("status-view-long-message"));
}

TEST(DocumentStatusViewTests, TheInformationImageCarriesTheCount)
{
    const QIcon plain = ORVDocumentStatusViewController::informationImageWithCount(0, QPalette(), QFont());
    const QIcon three = ORVDocumentStatusViewController::informationImageWithCount(3, QPalette(), QFont());
    const QImage plainImage = plain.pixmap(QSize(26, 26)).toImage();
    const QImage threeImage = three.pixmap(QSize(26, 26)).toImage();
    // QImage also counts images of different sizes as unequal, so a count that enlarged the icon
    // would pass the next check; this one rules that out.
    EXPECT_EQ(threeImage.size(), QSize(26, 26));
    EXPECT_NE(plainImage, threeImage) << "the digit is drawn";
    const QImage twelve =
        ORVDocumentStatusViewController::informationImageWithCount(12, QPalette(), QFont()).pixmap(QSize(26, 26)).toImage();
    EXPECT_NE(twelve, threeImage);
}

// The toolbar's Update on a document without online accounts: the status area shows the update's
// progress, then says there was nothing to update; the next update starts afresh.
TEST(DocumentStatusViewTests, UpdateWithoutOnlineAccountsShowsItsProgressThenNothingToUpdate)
{
    DocumentStatusViewTestsWindow shown;
    ASSERT_TRUE(shown.document);
    shown.status->connectivityDidChange(true);
    // Keeps the history of pages, because the progress page can come and go while the waits below
    // run.
    QStringList pages;
    QObject::connect(shown.status->statusView(), &QStackedWidget::currentChanged, shown.status->statusView(),
                     [&](int index) { pages << shown.status->statusView()->widget(index)->objectName(); });
    int ended = 0;
    QObject::connect(shown.document, &ORVDocument::documentRefreshEnded, shown.document, [&](bool) { ++ended; });
    // The indicator coalesces its updates on a timer, so an update quicker than that never shows
    // it; whenever it was shown, the status area showed the progress page.
    bool progressShown = false;
    QObject::connect(shown.document, &ORVDocument::progressVisibilityChanged, shown.document,
                     [&](bool visible) { progressShown = progressShown || visible; });
    ASSERT_TRUE(AppHarness::validate(shown.document, ORVShellActions::performRefreshDocument));
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::performRefreshDocument));
    ASSERT_TRUE(processEventsUntil([&] { return ended == 1; }));
    // Both sides are false for an update that beats the indicator's timer and true for a slower
    // one, so the test holds at either speed.
    EXPECT_EQ(pages.contains(ORVDocumentProgressTabViewItem), progressShown) << pages.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return shown.pageName() == ORVDocumentInfoTabViewItem; })) << "the progress goes";
    EXPECT_EQ(shown.infoText(), QStringLiteral("Nothing to update"));
    EXPECT_EQ(shown.document->refresher().refreshNote(), QStringLiteral("Nothing to update"));
    writePicture(shown.status->statusView(), QStringLiteral("status-view-nothing-to-update"));
}

// The notice that the indicator was shown can be handled after it was hidden again (it comes from
// the refresh's thread): the progress page still shows, and goes back by itself.
TEST(DocumentStatusViewTests, AProgressNoticeHandledAfterTheIndicatorWasHiddenShowsTheProgressThenGoesBack)
{
    DocumentStatusViewTestsWindow shown;
    ASSERT_TRUE(shown.document);
    shown.status->connectivityDidChange(true);
    ASSERT_FALSE(shown.document->progressIndicator()->visible());
    QStringList pages;
    QObject::connect(shown.status->statusView(), &QStackedWidget::currentChanged, shown.status->statusView(),
                     [&](int index) { pages << shown.status->statusView()->widget(index)->objectName(); });
    // Emitted by hand in place of the late notice. The test sends no notice of hiding after it, so
    // the view has to find out by itself that the indicator isn't visible.
    emit shown.document->progressVisibilityChanged(true);
    // Checked before the event loop runs: the notice is handled at once and changes the page
    // exactly once. Going back is what needs the loop.
    EXPECT_EQ(pages, QStringList{ORVDocumentProgressTabViewItem});
    EXPECT_TRUE(processEventsUntil([&] { return shown.pageName() == ORVDocumentInfoTabViewItem; })) << "the progress goes";
}
