#pragma once
// A view that shows web pages, as the application needs one: load a URL, know while it loads and
// how far, decide each navigation (the view asks its policy before it goes anywhere), hear the
// links the user follows, go back and forward, refuse new windows (saying so), hand the page's
// alerts and confirmations to its owner and write the downloads where its owner says. The program registers the web engine's view with one call from its main
// function; without one (a build without the engine, the application's tests) views are made by
// whatever maker the tests register, or are blank pages that say web pages cannot be shown.
#include <QUrl>
#include <QWidget>

#include <functional>

struct ORVPageNavigation {
    QUrl url;
    bool userActivatedLink = false; // a link the user clicked
    bool mainFrame = true;
};

// A download the page is about to start: the engine's id for it and the facts it has.
struct ORVPageDownloadRequest {
    quint64 identifier = 0;
    QUrl url;
    QString mimeType;
    QString suggestedFileName;
};

class ORVPageView : public QWidget {
    Q_OBJECT
public:
    // Answers whether the navigation may go ahead (none: every navigation goes ahead).
    using NavigationPolicy = std::function<bool(const ORVPageNavigation& navigation)>;
    using Maker = std::function<ORVPageView*(QWidget* parent)>;
    // The file a download is written to; an empty path refuses it.
    using DownloadPolicy = std::function<QString(const ORVPageDownloadRequest& request)>;
    using AlertHandler = std::function<void(const QString& text)>;
    using ConfirmationHandler = std::function<bool(const QString& text)>;

    explicit ORVPageView(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    virtual bool isLoading() const = 0;
    void setNavigationPolicy(NavigationPolicy policy) { m_navigationPolicy = std::move(policy); }
    // The policy's answer (true without one); implementations ask it for every navigation.
    bool allowsNavigation(const ORVPageNavigation& navigation) const { return !m_navigationPolicy || m_navigationPolicy(navigation); }

    // History.
    virtual bool canGoBack() const { return false; }
    virtual bool canGoForward() const { return false; }
    virtual void back() {}
    virtual void forward() {}
    // The name the view adds to its user agent.
    virtual void setUserAgentApplicationName(const QString& name) { m_userAgentApplicationName = name; }
    QString userAgentApplicationName() const { return m_userAgentApplicationName; }

    // Downloads: without a policy every download is refused.
    void setDownloadPolicy(DownloadPolicy policy) { m_downloadPolicy = std::move(policy); }
    QString downloadDestination(const ORVPageDownloadRequest& request) const
    {
        return m_downloadPolicy ? m_downloadPolicy(request) : QString();
    }
    // The page's alert and confirmation (a confirmation nobody answers is declined).
    void setAlertHandler(AlertHandler handler) { m_alertHandler = std::move(handler); }
    void setConfirmationHandler(ConfirmationHandler handler) { m_confirmationHandler = std::move(handler); }
    void showPageAlert(const QString& text) const
    {
        if (m_alertHandler)
            m_alertHandler(text);
    }
    bool askPageConfirmation(const QString& text) const { return m_confirmationHandler && m_confirmationHandler(text); }

    // A new page view from the registered maker, else a blank page.
    static ORVPageView* make(QWidget* parent = nullptr);
    static void registerMaker(Maker maker);
    static bool hasMaker();

signals:
    void loadingChanged(bool loading);
    void loadProgress(int percent);
    void urlChanged(const QUrl& url);
    void historyChanged();
    // A page asked for a new window and got none.
    void newWindowRefused(const QUrl& url);
    // A download the policy placed ended: written to `path`, or failed with a message.
    void downloadFinished(quint64 identifier, const QString& path);
    void downloadFailed(quint64 identifier, const QString& message);
    // A page or resource whose server certificate the view does not trust was not loaded.
    void certificateRefused(const QUrl& url, const QString& description);

private:
    NavigationPolicy m_navigationPolicy;
    DownloadPolicy m_downloadPolicy;
    AlertHandler m_alertHandler;
    ConfirmationHandler m_confirmationHandler;
    QString m_userAgentApplicationName;
};
