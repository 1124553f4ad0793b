/*
 * Shows web pages in a widget through Qt WebEngine and passes the engine's signals on as those of
 * ORVPageView. A navigation is put to allowsNavigation() and then to orvDecideWebResponse(), which
 * can turn it into a download: by its URL before the load, and by its content type after a
 * successful one. Both kinds of download come back through the shared profile's downloadRequested
 * signal, where the view that owns the page picks the path. The views share one profile, so
 * session data and user agent are common to them.
 */
#include "ORVWebEnginePageView.h"

#include "ORVWebEngine.h"
#include "Shell/Public/ORVWebDownloadPolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

class ORVWebEnginePage : public QWebEnginePage {
public:
    // The owner is also the QObject parent: the download handler finds the view through parent(),
    // and the overrides below use m_owner unchecked because the view deletes the page in its own
    // destructor.
    ORVWebEnginePage(QWebEngineProfile* profile, ORVWebEnginePageView* owner) : QWebEnginePage(profile, owner), m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!m_owner->allowsNavigation({url, type == NavigationTypeLinkClicked, isMainFrame}))
            return false;
        // A link to a statement file (its path's extension says so) is downloaded, not shown.
        if (isMainFrame && url.scheme() != QLatin1String("data")) {
            // Nothing has been fetched yet, so the content type is passed empty and the decision
            // rests on the URL and its file name. pageLoadFinished() asks again once the type is
            // known.
            const ORVWebResponseDecision decision = orvDecideWebResponse({QString(), QString(), url, url.fileName(), true});
            if (decision.download) {
                m_owner->startDownload(url, decision.fileName);
                return false;
            }
        }
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        // Reports the address of the page that asked, since the engine does not pass the wanted
        // one here. Returning null means no window opens.
        emit m_owner->newWindowRefused(url());
        return nullptr;
    }
    void javaScriptAlert(const QUrl&, const QString& message) override { m_owner->showPageAlert(message); }
    bool javaScriptConfirm(const QUrl&, const QString& message) override { return m_owner->askPageConfirmation(message); }

private:
    ORVWebEnginePageView* m_owner;
};

namespace {

void ORVWebEnginePageViewHandleDownload(QWebEngineDownloadRequest* request)
{
    // The page class declares no Q_OBJECT, so qobject_cast could not tell it from a plain
    // QWebEnginePage. A request without a page gives null here, then a null owner and an empty
    // path, and is cancelled.
    auto* page = dynamic_cast<ORVWebEnginePage*>(request->page());
    auto* owner = page ? qobject_cast<ORVWebEnginePageView*>(page->parent()) : nullptr;
    const QString path =
        owner ? owner->downloadDestination({request->id(), request->url(), request->mimeType(), request->suggestedFileName()}) : QString();
    if (path.isEmpty()) {
        request->cancel();
        return;
    }
    // The same number went to downloadDestination(), so a listener can match the finished or
    // failed signal to the download it gave a path for.
    const quint64 identifier = request->id();
    const QPointer<ORVWebEnginePageView> view(owner);
    QObject::connect(request, &QWebEngineDownloadRequest::stateChanged, owner,
                     [view, request, identifier, path](QWebEngineDownloadRequest::DownloadState state) {
                         if (!view)
                             return;
                         if (state == QWebEngineDownloadRequest::DownloadCompleted)
                             emit view->downloadFinished(identifier, path);
                         else if (state == QWebEngineDownloadRequest::DownloadCancelled)
                             emit view->downloadFailed(identifier, QObject::tr("The download was cancelled."));
                         else if (state == QWebEngineDownloadRequest::DownloadInterrupted)
                             emit view->downloadFailed(identifier, request->interruptReasonString());
                     });
    const QFileInfo target(path);
    // Directory and name can be set only until accept(). For example, /tmp/a/list.csv is split
    // into /tmp/a and list.csv.
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    request->accept();
}

} // namespace

QWebEngineProfile* ORVWebEnginePageView::sharedProfile()
{
    // Made on first use and owned by the application object, which must therefore exist by then.
    // The handler is connected once, here, so a download is not handled once per view.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // No storage name: nothing of the sites is written to disk.
        profile = new QWebEngineProfile(QCoreApplication::instance());
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &ORVWebEnginePageViewHandleDownload);
    }
    return profile;
}

ORVWebEnginePageView::ORVWebEnginePageView(QWidget* parent) : ORVPageView(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    auto* page = new ORVWebEnginePage(sharedProfile(), this);
    m_view->setPage(page);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        emit loadingChanged(true);
    });
    connect(page, &QWebEnginePage::loadProgress, this, &ORVPageView::loadProgress);
    connect(page, &QWebEnginePage::loadFinished, this, &ORVWebEnginePageView::pageLoadFinished);
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        emit urlChanged(url);
        emit historyChanged();
    });
    connect(page, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
        // Never accepted: the load fails and the engine shows its error page.
        emit certificateRefused(error.url(), error.description());
    });
}

ORVWebEnginePageView::~ORVWebEnginePageView()
{
    // A page answers its scripts still pending when it goes: those answers must find this view
    // going, not half destroyed.
    m_destroying = true;
    // The page is a child of this view, not of m_view, so deleting m_view leaves it alive. Left to
    // the QObject destructor, it would go after this class's members and still call back through
    // m_owner.
    QWebEnginePage* page = m_view->page();
    delete m_view;
    delete page;
}

void ORVWebEnginePageView::load(const QUrl& url)
{
    if (!allowsNavigation({url, false, true}))
        return;
    m_view->load(url);
}

void ORVWebEnginePageView::reload()
{
    m_view->reload();
}

QUrl ORVWebEnginePageView::url() const
{
    return m_view->url();
}

bool ORVWebEnginePageView::canGoBack() const
{
    return m_view->history()->canGoBack();
}

bool ORVWebEnginePageView::canGoForward() const
{
    return m_view->history()->canGoForward();
}

void ORVWebEnginePageView::back()
{
    m_view->back();
}

void ORVWebEnginePageView::forward()
{
    m_view->forward();
}

void ORVWebEnginePageView::setUserAgentApplicationName(const QString& name)
{
    ORVPageView::setUserAgentApplicationName(name);
    QWebEngineProfile* profile = m_view->page()->profile();
    // Read once, before a name is first added, because the profile is shared and keeps what is set
    // below. Reading it each time would pile names up: setting "A" and then "B" would give "engine
    // A B" instead of "engine B".
    static const QString engineAgent = profile->httpUserAgent();
    profile->setHttpUserAgent(name.isEmpty() ? engineAgent : engineAgent + QLatin1Char(' ') + name);
}

void ORVWebEnginePageView::pageLoadFinished(bool ok)
{
    // Cleared before the check of ok, so a failed load ends the loading state too.
    m_loading = false;
    emit loadingChanged(false);
    emit historyChanged();
    if (!ok)
        return;
    // A page the engine shows itself (text, say) that the download rule would download by its type.
    const QUrl shown = url();
    const QPointer<ORVWebEnginePageView> self(this);
    // The answer arrives later, when the view may be gone, being destroyed or showing another
    // address; the type would then belong to a page no longer shown, so it is dropped.
    m_view->page()->runJavaScript(QStringLiteral("document.contentType"), [self, shown](const QVariant& type) {
        if (!self || self->m_destroying || self->url() != shown)
            return;
        const ORVWebResponseDecision decision = orvDecideWebResponse({QString(), type.toString(), shown, shown.fileName(), true});
        if (decision.download)
            self->startDownload(shown, decision.fileName);
    });
}

void ORVWebEnginePageView::startDownload(const QUrl& url, const QString& fileName)
{
    // The name is only a suggestion: the request reaches ORVWebEnginePageViewHandleDownload(),
    // where downloadDestination() settles the real path or refuses.
    m_view->page()->download(url, fileName);
}

void orvRegisterWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Only the maker is stored here. Views, and with them the profile, are made when it is called.
    ORVPageView::registerMaker([](QWidget* parent) -> ORVPageView* { return new ORVWebEnginePageView(parent); });
}
