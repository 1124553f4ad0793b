#pragma once
// The application's page view over the web engine's view. Navigations ask the view's policy; a
// main-frame address or page the download rule would download becomes a download; new windows are
// refused; the page's alerts and confirmations go to the view's handlers; downloads are written
// where the view's download policy says; untrusted certificates are refused (the engine's error
// page shows). Pages of every view share one profile that keeps nothing on disk (cookies and
// cache stay in memory for the run), so a bank's session never outlives the program.
#include "Shell/Public/ORVPageView.h"

class QWebEngineView;
class QWebEngineProfile;

class ORVWebEnginePageView : public ORVPageView {
    Q_OBJECT
public:
    explicit ORVWebEnginePageView(QWidget* parent = nullptr);
    ~ORVWebEnginePageView() override;

    void load(const QUrl& url) override;
    void reload() override;
    QUrl url() const override;
    bool isLoading() const override { return m_loading; }
    bool canGoBack() const override;
    bool canGoForward() const override;
    void back() override;
    void forward() override;
    void setUserAgentApplicationName(const QString& name) override;

    QWebEngineView* engineView() const { return m_view; }
    // The profile every page view shares.
    static QWebEngineProfile* sharedProfile();

private:
    friend class ORVWebEnginePage;
    void pageLoadFinished(bool ok);
    void startDownload(const QUrl& url, const QString& fileName);

    QWebEngineView* m_view = nullptr;
    bool m_loading = false;
    bool m_destroying = false;
};
