// The status board sheet with a fake page view: opening shows and marks the first message,
// another selection marks that one, a message without content shows the blank page, followed links
// go to the desktop's browser while the page stays, the page refuses what is not https, messages
// arriving while it is open wait for the next opening, and a picture with two messages.
#include "WindowFrameTestSupport.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentStatusViewController.h"
#include "Shell/Controllers/ORVStatusBoardWindowController.h"
#include "Shell/Public/ORVPageView.h"

#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusMessage.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QDialog>
#include <QListWidget>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace apptest;
using namespace windowframetest;

namespace {

// A page that loads nothing: it notes what it was asked and what its policy allowed.
class StatusBoardTestsPage : public ORVPageView {
public:
    explicit StatusBoardTestsPage(QWidget* parent) : ORVPageView(parent) {}
    // An address lands here once the policy has let it through, reloads included. A refused one
    // leaves no entry, so the list is the proof of what the page really showed.
    QList<QUrl> loads;
    bool loading = false;
    // The policy is asked first, and a refusal returns before anything changes, so url() goes on
    // naming the last page allowed. The second value is false here and true in followLink, which
    // tells the program's own loads from the user's clicks.
    void load(const QUrl& url) override
    {
        if (!allowsNavigation({url, false, true}))
            return;
        m_url = url;
        loads.append(url);
        loading = true;
        emit loadingChanged(true);
    }
    // Loading never ends by itself: a test calls this when it wants the end, so the state in
    // between, with the spinner showing, can be checked without timing.
    void finishLoading()
    {
        loading = false;
        emit loadingChanged(false);
    }
    // The user clicks a link in the page.
    void followLink(const QUrl& url)
    {
        // Asked as a click first, then once more inside load as a plain navigation. A link that
        // the board hands to the browser is refused at this first question, which is why the page
        // keeps its address.
        if (allowsNavigation({url, true, true}))
            load(url);
    }
    void reload() override { load(m_url); }
    QUrl url() const override { return m_url; }
    bool isLoading() const override { return loading; }

private:
    QUrl m_url;
};

// A null content string gives an empty QUrl, which is how a test makes a message without a page.
// The domain is the same for all of these messages, so the identifier has to differ between them.
ORVCStatusMessageRef StatusBoardTestsMessage(const QString& identifier, const QString& title, const QString& content)
{
    auto message = std::make_shared<ORVCStatusMessage>();
    message->setDomain(QStringLiteral("tests"));
    message->setIdentifier(identifier);
    message->setTitle(title);
    message->setContentURL(QUrl(content));
    return message;
}

struct StatusBoardTestsWindow {
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    QList<QUrl> opened;

    StatusBoardTestsWindow()
    {
        // The maker has to be in place before the document opens, so that page views made from
        // here on are the fake one. The cast in page() relies on it.
        ORVPageView::registerMaker([](QWidget* parent) { return new StatusBoardTestsPage(parent); });
        orv::Error error;
        document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        // A constructor can't use gtest's fatal assertions, so a failed opening leaves the
        // document null and the tests assert on it before they touch anything else.
        if (!document)
            return;
        window = AppHarness::mainWindowController(document);
        document->statusBoard()->stopObservingMessages();
    }
    // The maker is registered through a static call and would outlast this object, so an empty one
    // takes its place before the next test.
    ~StatusBoardTestsWindow() { ORVPageView::registerMaker({}); }
    void setMessages(const ORVCStatusMessageList& messages)
    {
        document->statusBoard()->updateImportantMessagesFromRelevantMessages(messages);
    }
    // Opens the sheet as the status area's button does.
    ORVStatusBoardWindowController* open()
    {
        ORVStatusBoardWindowController* board = nullptr;
        // The handler writes to a local variable of this method, so the connection must be cut
        // before returning. The board is handed over by the signal and stays null if no sheet was
        // presented during the action, which the tests assert on.
        const auto connection = QObject::connect(window, &ORVDocumentMainWindowController::statusBoardPresented,
                                                 [&](ORVStatusBoardWindowController* presented) {
                                                     board = presented;
                                                     // Set while the sheet is being presented, so no
                                                     // click in a test can reach a real browser. The
                                                     // opener keeps a pointer to this object, which
                                                     // therefore has to outlive the board's use.
                                                     board->setLinkOpener([this](const QUrl& url) { opened.append(url); });
                                                 });
        ORVMActionRouter::sendAction(ORVDocumentStatusViewActions::showStatusBoardWindow, window->statusViewController());
        QObject::disconnect(connection);
        return board;
    }
    static StatusBoardTestsPage* page(ORVStatusBoardWindowController* board)
    {
        return static_cast<StatusBoardTestsPage*>(board->webView());
    }
};

} // namespace

TEST(StatusBoardTests, ShowingAMessageMarksItReadAndLoadsItsPage)
{
    StatusBoardTestsWindow shown;
    ASSERT_TRUE(shown.document);
    const auto outage = StatusBoardTestsMessage(QStringLiteral("1"), QStringLiteral("Downloads from First Bank are delayed"),
                                                QStringLiteral("https://www.tallora.app/status/1.html"));
    // The long title serves the row height check and the null content the blank page check further
    // down.
    const auto blank = StatusBoardTestsMessage(QStringLiteral("2"),
                                               QStringLiteral("Scheduled maintenance on Sunday night, when online banking "
                                                              "and sync will be unavailable for about two hours"),
                                               QString());
    shown.setMessages({outage, blank});
    ORVStatusBoardWindowController* board = shown.open();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->tableView()->count(), 2);
    EXPECT_TRUE(outage->hasBeenRead()) << "the message shown at opening";
    EXPECT_FALSE(blank->hasBeenRead());
    StatusBoardTestsPage* page = StatusBoardTestsWindow::page(board);
    // The whole list is compared, so opening must load the first message's page exactly once, and
    // not the second's.
    ASSERT_EQ(page->loads, QList<QUrl>({outage->contentURL()}));
    // isVisibleTo asks whether the spinner would show if the table were shown, so the answer
    // doesn't hang on the window really being on screen.
    EXPECT_TRUE(board->progressIndicator()->isVisibleTo(board->tableView())) << "the spinner while it loads";
    page->finishLoading();
    EXPECT_FALSE(board->progressIndicator()->isVisibleTo(board->tableView()));
    EXPECT_GT(board->tableView()->item(1)->sizeHint().height(), board->tableView()->item(0)->sizeHint().height())
        << "long titles get taller rows";
    writePicture(board->window(), QStringLiteral("status-board-two-messages"));

    board->tableView()->setCurrentRow(1);
    EXPECT_TRUE(blank->hasBeenRead());
    ASSERT_GE(page->loads.size(), 1) << "the pages loaded, the blank one last";
    EXPECT_EQ(page->loads.last(), QUrl(QStringLiteral("about:blank"))) << "no content: a blank page";
    board->dismissWindow();
    EXPECT_EQ(board->window()->result(), 1);
}

TEST(StatusBoardTests, LinksGoToTheDesktopBrowserAndThePageRefusesWhatIsNotHttps)
{
    StatusBoardTestsWindow shown;
    ASSERT_TRUE(shown.document);
    shown.setMessages(
        {StatusBoardTestsMessage(QStringLiteral("1"), QStringLiteral("Notice"), QStringLiteral("https://www.tallora.app/status/1.html"))});
    ORVStatusBoardWindowController* board = shown.open();
    ASSERT_TRUE(board);
    StatusBoardTestsPage* page = StatusBoardTestsWindow::page(board);
    const QUrl shownPage = page->url();
    // Of the four clicks the first two are refused by the page and passed to the opener, in this
    // order; the file and mailto links go nowhere at all.
    page->followLink(QUrl(QStringLiteral("https://www.tallora.app/help")));
    page->followLink(QUrl(QStringLiteral("http://bank.example/status")));
    page->followLink(QUrl(QStringLiteral("file:///etc/passwd")));
    page->followLink(QUrl(QStringLiteral("mailto:someone@example.com")));
    EXPECT_EQ(shown.opened,
              QList<QUrl>({QUrl(QStringLiteral("https://www.tallora.app/help")), QUrl(QStringLiteral("http://bank.example/status"))}))
        << "only http and https reach the desktop's browser";
    EXPECT_EQ(page->url(), shownPage) << "the page stays";
    struct Case {
        const char* url;
        bool allowed;
    };
    // These are plain navigations, not clicks, hence the false below. The https address is allowed
    // here although a click on one leaves the page, and about:blank must pass because messages
    // without content are shown with it. Plain http is refused here yet reaches the browser when
    // clicked.
    for (const Case& item :
         {Case{"https://www.tallora.app/status/2.html", true}, Case{"about:blank", true}, Case{"file:///home/someone/statement.ofx", false},
          Case{"http://www.tallora.app/status/2.html", false}, Case{"data:text/html,hello", false}}) {
        SCOPED_TRACE(item.url);
        EXPECT_EQ(board->decidePolicyForNavigation(QUrl(QString::fromUtf8(item.url)), false), item.allowed);
    }
}

TEST(StatusBoardTests, AMessageArrivingWhileOpenWaitsForTheNextOpening)
{
    StatusBoardTestsWindow shown;
    ASSERT_TRUE(shown.document);
    const auto first = StatusBoardTestsMessage(QStringLiteral("1"), QStringLiteral("First"), QStringLiteral("https://www.tallora.app/1"));
    shown.setMessages({first});
    ORVStatusBoardWindowController* board = shown.open();
    ASSERT_TRUE(board);
    const auto second = StatusBoardTestsMessage(QStringLiteral("2"), QStringLiteral("Second"), QStringLiteral("https://www.tallora.app/2"));
    // The open sheet works on the list it took at opening: both the rows shown and the messages
    // behind them must stay at one.
    shown.setMessages({first, second});
    EXPECT_EQ(board->tableView()->count(), 1);
    EXPECT_EQ(board->messages().rows().size(), 1);
    board->dismissWindow();
    ORVStatusBoardWindowController* again = shown.open();
    ASSERT_TRUE(again);
    // The first was read when it showed, so the board now lists the second alone.
    ASSERT_EQ(again->tableView()->count(), 1);
    EXPECT_EQ(again->tableView()->item(0)->text(), QStringLiteral("Second"));
}
