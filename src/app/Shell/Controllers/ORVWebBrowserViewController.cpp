/*
 * Shows a web page with an address bar, progress and navigation, and turns files the page
 * downloads into imports. The page view is made in loadView, which connects its signals and
 * callbacks to this controller; the bar and buttons are made separately on first request. A
 * download goes through placeDownload, which picks its path, then downloadFinished, which hands
 * the file to the delegate or else to importDownloadedFile, or downloadFailed, which tells the
 * user. The home site given to loadURL is kept until then, because it decides the preferred
 * account of the import.
 */
#include "Shell/Controllers/ORVWebBrowserViewController.h"

#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Presenters/ORVWebDownloads.h"
#include "Shell/Presenters/ORVWebPreferredAccount.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageView.h"
#include "Shell/Public/ORVWebDownloadPolicy.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

namespace {

// The thin bar along the bottom of the address.
constexpr int ORVWebBrowserProgressHeight = 7;

// The address as one line, cut in the middle when it is wider than the bar (the host and the file
// name stay readable); the whole address is the label's text and tooltip.
class ORVWebBrowserAddressLabel : public QLabel {
public:
    // With no minimum width, a long address cannot force the window to grow; paintEvent shortens
    // it instead.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Replaces QLabel's own painting, so colour and alignment must be taken from the label
        // here. Only the drawn text is cut; text() keeps the whole address.
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

// Lets only valid http and https addresses through, which keeps file or about addresses from
// reaching the desktop's browser.
bool ORVWebBrowserIsWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

ORVWebBrowserViewController::ORVWebBrowserViewController(bool ignoreDisplayItemNavigation, QObject* parent)
    : ORVViewController(parent), m_ignoreDisplayItemNavigation(ignoreDisplayItemNavigation)
{
    m_linkOpener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

ORVWebBrowserViewController::~ORVWebBrowserViewController()
{
    // The view may outlive this controller for a moment (deleted later by its parent): it must not
    // call back into a controller that is gone.
    if (m_webView) {
        // Disconnecting ends the signals only. The handlers below are stored functions that
        // captured this controller, so each has to be emptied as well.
        m_webView->disconnect(this);
        m_webView->setDownloadPolicy({});
        m_webView->setAlertHandler({});
        m_webView->setConfirmationHandler({});
    }
}

QWidget* ORVWebBrowserViewController::loadView()
{
    auto* page = ORVPageView::make(nullptr);
    m_webView = page;
    m_webView->setObjectName(QStringLiteral("web-browser-page"));
    m_webView->setMinimumSize(320, 240);
    // The page view needs the target path as the return value, so placeDownload decides it before
    // returning.
    m_webView->setDownloadPolicy([this](const ORVPageDownloadRequest& request) {
        return placeDownload(request.identifier, request.mimeType, request.url, request.suggestedFileName);
    });
    // Nothing waits for this alert: it has no answer to give back, unlike the confirmation below.
    m_webView->setAlertHandler([this](const QString& text) {
        ORVMAlert alert = ORVMAlert::make(tr("Javascript"), {tr("OK")});
        alert.style = ORVMAlert::Style::Informational;
        alert.informativeText = text;
        presenter().presentAlert(nullptr, alert, {});
    });
    m_webView->setConfirmationHandler([this](const QString& text) {
        ORVMAlert alert = ORVMAlert::make(tr("Javascript"), {tr("OK"), tr("Cancel")});
        alert.style = ORVMAlert::Style::Informational;
        alert.informativeText = text;
        // The page waits for its answer: the alert is answered before the script goes on.
        std::optional<int> answer;
        // A nested event loop keeps the interface alive while the handler, which must return a
        // value, waits. The locals captured by reference stay valid because this call does not
        // return before the answer is in.
        QEventLoop loop;
        presenter().presentAlert(nullptr, alert, [&](int code) {
            answer = code;
            loop.quit();
        });
        // The presenter may answer during the call itself. A quit() before exec() has no effect,
        // so starting the loop then would wait for an answer that has already come.
        if (!answer)
            loop.exec();
        // Only the first button, OK, gives true; Cancel gives false.
        return answer == NSAlertFirstButtonReturn;
    });
    connect(m_webView, &ORVPageView::loadingChanged, this, &ORVWebBrowserViewController::setLoading);
    connect(m_webView, &ORVPageView::loadProgress, this, [this](int percent) { urlLoadingIndicator()->setValue(percent); });
    connect(m_webView, &ORVPageView::urlChanged, this, [this](const QUrl& url) {
        urlLabel()->setText(url.toDisplayString());
        urlLabel()->setToolTip(url.toDisplayString());
        emit navigationStateChanged();
    });
    connect(m_webView, &ORVPageView::historyChanged, this, &ORVWebBrowserViewController::navigationStateChanged);
    connect(m_webView, &ORVPageView::newWindowRefused, this, &ORVWebBrowserViewController::refuseNewWindow);
    connect(m_webView, &ORVPageView::downloadFinished, this, &ORVWebBrowserViewController::downloadFinished);
    connect(m_webView, &ORVPageView::downloadFailed, this, &ORVWebBrowserViewController::downloadFailed);
    // The logged address leaves out user name, password and query, which can carry credentials or
    // session data.
    connect(m_webView, &ORVPageView::certificateRefused, this, [](const QUrl& url, const QString& description) {
        // Never overridden: the page shows the engine's error and nothing of the site loads.
        ORVFLog("Failed to load resource. %1 (%2)", description, url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    });
    return page;
}

ORVPageView* ORVWebBrowserViewController::webView()
{
    // Asking for the view first makes sure loadView has run and set m_webView.
    view();
    return m_webView;
}

QWidget* ORVWebBrowserViewController::urlBarView()
{
    if (!m_urlBarView) {
        m_urlBarView = new QWidget;
        m_urlBarView->setObjectName(QStringLiteral("web-browser-address"));
        // Both widgets go into the same cell, so the progress overlaps the label's area and
        // showing or hiding it does not move the address. The layout makes the bar their parent.
        auto* grid = new QGridLayout(m_urlBarView);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        // The label centred in the bar, the progress running along its bottom edge.
        grid->addWidget(urlLabel(), 0, 0);
        grid->addWidget(urlLoadingIndicator(), 0, 0, Qt::AlignBottom);
        // Leaves room for the 7 point progress bar: a label hint of 16 gives a minimum of 23.
        m_urlBarView->setMinimumHeight(urlLabel()->sizeHint().height() + ORVWebBrowserProgressHeight);
    }
    return m_urlBarView;
}

QLabel* ORVWebBrowserViewController::urlLabel()
{
    if (!m_urlLabel) {
        m_urlLabel = new ORVWebBrowserAddressLabel;
        m_urlLabel->setObjectName(QStringLiteral("web-browser-url"));
        // It shortens the address in its middle as it paints (the whole address is its text).
        m_urlLabel->setProperty("orvElidesByDesign", true);
        // The label's paintEvent reads this role to pick its colour.
        m_urlLabel->setForegroundRole(QPalette::PlaceholderText);
        QFont font = m_urlLabel->font();
        // Ten percent smaller than the default font: 10 points become 9.
        font.setPointSizeF(font.pointSizeF() * 0.9);
        m_urlLabel->setFont(font);
        m_urlLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_urlLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_urlLabel->setAlignment(Qt::AlignCenter);
    }
    return m_urlLabel;
}

QProgressBar* ORVWebBrowserViewController::urlLoadingIndicator()
{
    if (!m_urlLoadingIndicator) {
        m_urlLoadingIndicator = new QProgressBar;
        m_urlLoadingIndicator->setObjectName(QStringLiteral("web-browser-progress"));
        // Matches the percentages that loadProgress delivers.
        m_urlLoadingIndicator->setRange(0, 100);
        m_urlLoadingIndicator->setTextVisible(false);
        m_urlLoadingIndicator->setFixedHeight(ORVWebBrowserProgressHeight);
        // Stays hidden until setLoading(true).
        m_urlLoadingIndicator->hide();
    }
    return m_urlLoadingIndicator;
}

QToolButton* ORVWebBrowserViewController::reloadButton()
{
    if (!m_reloadButton) {
        m_reloadButton = new QToolButton;
        m_reloadButton->setObjectName(QStringLiteral("web-browser-reload"));
        m_reloadButton->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
        m_reloadButton->setToolTip(tr("Reload Page"));
        m_reloadButton->setAccessibleName(tr("Reload Page"));
        m_reloadButton->setAutoRaise(true);
        connect(m_reloadButton, &QToolButton::clicked, this, &ORVWebBrowserViewController::reloadPage);
    }
    return m_reloadButton;
}

QToolButton* ORVWebBrowserViewController::openInBrowserButton()
{
    if (!m_openInBrowserButton) {
        m_openInBrowserButton = new QToolButton;
        m_openInBrowserButton->setObjectName(QStringLiteral("web-browser-open"));
        m_openInBrowserButton->setText(tr("Open in Browser"));
        m_openInBrowserButton->setToolTip(tr("Open this page in your web browser"));
        m_openInBrowserButton->setAutoRaise(true);
        connect(m_openInBrowserButton, &QToolButton::clicked, this, &ORVWebBrowserViewController::openInBrowser);
    }
    return m_openInBrowserButton;
}

// Loads the address under the current user agent name and remembers the home site for later
// downloads. An empty address still updates both, but leaves the page as it is.
void ORVWebBrowserViewController::loadURL(const QUrl& url, const QUrl& homeSiteURL)
{
    // Comes before the load, so that the request already carries the current name.
    updateUserAgentString();
    m_homeSiteURL = homeSiteURL;
    if (url.isEmpty())
        return;
    webView()->load(url);
    // Shows the address at once instead of waiting for the first urlChanged.
    urlLabel()->setText(webView()->url().toDisplayString());
}

// Settings set on this controller win over the document's, and the application's standard ones
// serve when there is no document.
orv::UserDefaults& ORVWebBrowserViewController::userDefaults() const
{
    if (m_userDefaults)
        return *m_userDefaults;
    // The cast is needed because document() is not const.
    if (ORVDocument* document = const_cast<ORVWebBrowserViewController*>(this)->document())
        return document->environment().userDefaults();
    return orv::UserDefaults::standard();
}

// Alerts go through the document's presenter when there is a document, otherwise through the
// shared one.
ORVMSheetPresenter& ORVWebBrowserViewController::presenter()
{
    if (ORVDocument* owner = document())
        return owner->environment().sheetPresenter();
    return ORVMSheetPresenter::shared();
}

// Returns whether the name changed. It does not reload, so the caller decides what happens to the
// page already shown.
bool ORVWebBrowserViewController::updateUserAgentString()
{
    const QString name = orvWebUserAgentApplicationName(userDefaults());
    if (name == webView()->userAgentApplicationName())
        return false;
    webView()->setUserAgentApplicationName(name);
    return true;
}

void ORVWebBrowserViewController::reloadPage()
{
    webView()->reload();
}

void ORVWebBrowserViewController::openInBrowser()
{
    const QUrl url = webView()->url();
    if (ORVWebBrowserIsWebScheme(url) && m_linkOpener)
        m_linkOpener(url);
}

bool ORVWebBrowserViewController::canNavigateBackward() const
{
    // Reads m_webView directly rather than through webView(), so asking does not create the view;
    // before it exists the answer is false.
    return m_webView && m_webView->canGoBack();
}

bool ORVWebBrowserViewController::canNavigateForward() const
{
    return m_webView && m_webView->canGoForward();
}

void ORVWebBrowserViewController::navigateBackward()
{
    webView()->back();
}

void ORVWebBrowserViewController::navigateForward()
{
    webView()->forward();
}

void ORVWebBrowserViewController::setLoading(bool loading)
{
    QProgressBar* indicator = urlLoadingIndicator();
    // Reset before it is shown, otherwise a new load would briefly display the last one's value,
    // such as 100.
    if (loading)
        indicator->setValue(0);
    indicator->setVisible(loading);
}

// Made on first use, with the parent folder as it is set at that moment.
ORVWebDownloads& ORVWebBrowserViewController::downloads()
{
    if (!m_downloads)
        m_downloads = std::make_unique<ORVWebDownloads>(m_downloadParentFolder);
    return *m_downloads;
}

QString ORVWebBrowserViewController::downloadFolder() const
{
    // Does not create the download store just to answer: the result is an empty string until the
    // first download.
    return m_downloads ? m_downloads->folder() : QString();
}

QString ORVWebBrowserViewController::placeDownload(quint64 identifier, const QString& mimeType, const QUrl& url,
                                                   const QString& suggestedFileName)
{
    // The log lines use this shortened address; the decision below gets the full one.
    const QString loggedURL = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    ORVFConditionalLog(ORVWebDownloadLogDefault, "download MIME type is %1 and URL is %2", mimeType, loggedURL);
    // A missing name is only logged and does not stop the download: the file name used is the one
    // from the decision.
    if (suggestedFileName.isEmpty())
        ORVFLog("we got a nil suggested file name for download");
    // The engine turned the response into a download: it does not show it itself.
    const ORVWebResponseDecision decision = orvDecideWebResponse({QString(), mimeType, url, suggestedFileName, false});
    ORVFConditionalLog(ORVWebDownloadLogDefault, "suggested filename is %1", decision.fileName);
    const QString path = downloads().beginDownload(identifier, decision.fileName);
    ORVFConditionalLog(ORVWebDownloadLogDefault, "created download path %1", path);
    return path;
}

void ORVWebBrowserViewController::downloadFinished(quint64 identifier, const QString& reportedPath)
{
    const QString path = downloads().finishDownload(identifier);
    ORVFConditionalLog(ORVWebDownloadLogDefault, "download finished, path is %1", path);
    // The path recorded for this identifier must be the one the page reports. An unknown download
    // or a file saved elsewhere is logged and never handed on.
    if (path.isEmpty() || path != reportedPath) {
        ORVFLog("got nil path for download, can't import");
        return;
    }
    const QUrl file = QUrl::fromLocalFile(path);
    // A delegate takes the place of the import. The file is discarded as soon as the delegate and
    // the signal's direct receivers return, so they must have read or copied it by then.
    if (m_delegate) {
        m_delegate->websiteViewControllerDidDownloadFile(this, file);
        emit downloadHandedOver(file);
        downloads().discardFile(path);
        return;
    }
    importDownloadedFile(path);
}

void ORVWebBrowserViewController::importDownloadedFile(const QString& path)
{
    const QUrl file = QUrl::fromLocalFile(path);
    ORVDocument* owner = document();
    // The account is looked up by the home site given to loadURL, not by the address the file came
    // from, which may be on another host.
    const QString accountID = orvPreferredAccountIDForHomeSite(ORVDocumentAccess(owner), m_homeSiteURL);
    // The import may finish after this controller is gone; the guarded pointer then turns the
    // clean-up into a no-op.
    const QPointer<ORVWebBrowserViewController> self(this);
    const auto done = [self, path] {
        if (self)
            self->downloads().discardFile(path);
    };
    emit downloadHandedOver(file);
    // A set importer replaces the import through the document window and must call done itself
    // when it has finished with the file.
    if (m_fileImporter) {
        m_fileImporter(file, accountID, done);
        return;
    }
    ORVDocumentWindowController* windowController = nullptr;
    // Looks for the document window that contains this view. The loaded checks come first, so that
    // the search creates neither the view nor a window.
    if (owner && isViewLoaded())
        for (ORVDocumentWindowController* candidate : owner->windowControllers())
            if (candidate->isWindowLoaded() && candidate->window() == view()->window())
                windowController = candidate;
    if (!windowController) {
        ORVFLog("no document window to import the downloaded file into");
        // Nobody will read the file now, so it is discarded at once.
        done();
        return;
    }
    // The result code is ignored: the file is discarded however the import ends.
    windowController->importFiles({file}, accountID, [done](int) { done(); });
}

void ORVWebBrowserViewController::downloadFailed(quint64 identifier, const QString& message)
{
    // The download is closed in the store before the user is told, so the bookkeeping does not
    // depend on the alert being answered.
    downloads().failDownload(identifier);
    ORVMAlert alert = ORVMAlert::make(tr("The download could not be completed."));
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = message;
    presenter().presentAlert(nullptr, alert, {});
}

void ORVWebBrowserViewController::refuseNewWindow()
{
    ORVMAlert alert = ORVMAlert::make(tr("Cannot make new browser window"));
    alert.informativeText = tr("Tallora doesn't support requests to make new windows while browsing.  If this is critical to getting data "
                               "from your bank, please use your web browser.");
    // Attached to the browser's own window when the view exists; checking first avoids building a
    // view only for the alert.
    presenter().presentAlert(isViewLoaded() ? view()->window() : nullptr, alert, {});
}
