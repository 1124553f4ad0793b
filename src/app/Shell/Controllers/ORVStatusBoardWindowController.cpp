/*
 * Builds a dialog with the message titles on the left and the selected message's page on the
 * right. The first call of window() makes it and selects the first row; a change of row runs
 * loadItemAtIndex, which marks the message read and loads its page. The page view reports back
 * through loadingChanged, which shows or hides the spinner, and asks decidePolicyForNavigation
 * where it may go. List row numbers serve directly as indexes into the message rows, so both must
 * keep the same order.
 */
#include "Shell/Controllers/ORVStatusBoardWindowController.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include "Shell/Public/ORVPageView.h"
#include "Shell/Views/ORVToolbarImages.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int ORVStatusBoardListWidth = 220;
constexpr int ORVStatusBoardIconSide = 16;
const QUrl ORVStatusBoardBlankPage(QStringLiteral("about:blank"));

} // namespace

// A null board is replaced by one made from null, so the reference messages() hands out has an
// object behind it.
ORVStatusBoardWindowController::ORVStatusBoardWindowController(std::shared_ptr<ORVStatusBoardMessages> messages, QObject* parent)
    : QObject(parent), m_messages(messages ? std::move(messages) : std::make_shared<ORVStatusBoardMessages>(nullptr))
{
    m_linkOpener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

ORVStatusBoardWindowController::~ORVStatusBoardWindowController()
{
    // The dialog has no parent, so it is deleted here. The QPointer is null if it was never made
    // or is already gone, and deleting null does nothing.
    delete m_window;
}

QDialog* ORVStatusBoardWindowController::window()
{
    if (!m_window) {
        // Assigned before windowDidLoad(), which uses m_window as the parent of what it builds.
        m_window = new QDialog;
        m_window->setObjectName(QStringLiteral("ORVStatusBoardWindow"));
        m_window->setWindowTitle(tr("Messages"));
        windowDidLoad();
        // Never narrower than its title needs; it opens at its designed size.
        orvmFitWindowToContent(m_window);
        m_window->resize(720, 460);
    }
    return m_window;
}

void ORVStatusBoardWindowController::windowDidLoad()
{
    auto* column = new QVBoxLayout(m_window);
    auto* splitter = new QSplitter(m_window);
    m_tableView = new QListWidget(splitter);
    m_tableView->setObjectName(QStringLiteral("status-board-messages"));
    m_tableView->setWordWrap(true);
    m_tableView->setIconSize(QSize(ORVStatusBoardIconSide, ORVStatusBoardIconSide));
    m_tableView->setMinimumWidth(ORVStatusBoardListWidth);
    const QIcon icon = ORVToolbarImages::image(ORVToolbarImages::statusInformation);
    for (const ORVStatusBoardMessageRow& message : m_messages->rows()) {
        auto* row = new QListWidgetItem(icon, message.title, m_tableView);
        // Long titles get taller rows.
        row->setSizeHint(
            QSize(ORVStatusBoardListWidth, rowHeightForTitle(message.title, ORVStatusBoardListWidth - ORVStatusBoardIconSide - 16)));
    }
    auto* pageContainer = new QWidget(splitter);
    pageContainer->setObjectName(QStringLiteral("status-board-page"));
    auto* pageLayout = new QVBoxLayout(pageContainer);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_webView = ORVPageView::make(pageContainer);
    // Set before the first load at the end of this method, so that load is already subject to the
    // policy.
    m_webView->setNavigationPolicy(
        [this](const ORVPageNavigation& navigation) { return decidePolicyForNavigation(navigation.url, navigation.userActivatedLink); });
    pageLayout->addWidget(m_webView);
    splitter->addWidget(m_tableView);
    splitter->addWidget(pageContainer);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);
    auto* buttons = new QDialogButtonBox(m_window);
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &ORVStatusBoardWindowController::dismissWindow);
    column->addWidget(buttons);

    // A child of the viewport, because visualItemRect() gives row positions in viewport
    // coordinates. It therefore lies over the rows and belongs to no layout.
    m_progressIndicator = new QProgressBar(m_tableView->viewport());
    m_progressIndicator->setObjectName(QStringLiteral("status-board-progress"));
    // An equal minimum and maximum make Qt show a busy bar without a percentage.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->hide();
    connect(m_webView, &ORVPageView::loadingChanged, this, &ORVStatusBoardWindowController::loadingChanged);
    // Connected after the rows are filled and the spinner exists, and before the first row is
    // selected: that selection runs loadItemAtIndex, which needs both.
    connect(m_tableView, &QListWidget::currentRowChanged, this, &ORVStatusBoardWindowController::loadItemAtIndex);
    if (m_tableView->count() > 0)
        m_tableView->setCurrentRow(0); // shows the first message
    else
        m_webView->load(ORVStatusBoardBlankPage);
}

// Measures the title wrapped to the width and adds 10 points of padding, never going below the
// icon's height. The list passes 220 - 16 - 16 = 188 as width; a title wrapping to 34 gives a row
// of 44, one of 12 gives 16 + 10 = 26.
int ORVStatusBoardWindowController::rowHeightForTitle(const QString& title, int width) const
{
    const QFontMetrics metrics(m_tableView->font());
    const QRect fitting = metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, title);
    return std::max(ORVStatusBoardIconSide, fitting.height()) + 10;
}

void ORVStatusBoardWindowController::loadItemAtIndex(int index)
{
    const QList<ORVStatusBoardMessageRow>& rows = m_messages->rows();
    // The list reports -1 when no row is current; such an index changes nothing and marks nothing
    // read.
    if (index < 0 || index >= rows.size() || !m_webView)
        return;
    const ORVStatusBoardMessageRow message = rows.at(index);
    // Comes before the check for a page, so a message without one counts as read too.
    m_messages->markRead(index);
    if (message.contentURL.isEmpty()) {
        m_webView->load(ORVStatusBoardBlankPage);
        return;
    }
    // The spinner sits where the row's icon is while the page loads.
    const QRect row = m_tableView->visualItemRect(m_tableView->item(index));
    // Centred vertically in the row: a row at y 0 with height 44 puts the 16 point spinner at (44
    // - 16) / 2 = 14.
    m_progressIndicator->setGeometry(row.x() + 4, row.y() + (row.height() - ORVStatusBoardIconSide) / 2, ORVStatusBoardIconSide,
                                     ORVStatusBoardIconSide);
    m_webView->load(message.contentURL);
}

void ORVStatusBoardWindowController::loadingChanged(bool loading)
{
    m_progressIndicator->setVisible(loading);
    if (loading)
        m_progressIndicator->raise();
}

bool ORVStatusBoardWindowController::decidePolicyForNavigation(const QUrl& url, bool userActivatedLink)
{
    const QString scheme = url.scheme().toLower();
    // A followed link gets false whatever its scheme, so the message stays in view; a mailto link,
    // for instance, opens nothing.
    if (userActivatedLink) {
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && m_linkOpener)
            m_linkOpener(url);
        return false;
    }
    // Covers loads the user did not start by a link, such as redirects: one to plain http is
    // refused.
    return scheme == QLatin1String("https") || url == ORVStatusBoardBlankPage;
}

void ORVStatusBoardWindowController::dismissWindow()
{
    if (m_window)
        m_window->done(1);
}
