#pragma once
// The browser the document window shows a financial institution's web site in: the page view of
// the web engine (a blank page in a program built without one) with a bar of the page's address
// over a thin progress bar, a reload button and an "Open in Browser" button. Statements the user
// downloads from the site are written to a private folder and handed to the delegate when there
// is one (the stand-alone sheet's owner), else to the file import assistant of the window's
// document, proposing the account of the organisation whose home site is shown. A downloaded file
// is removed once whoever took it is done with it.
//
// Pages get no new windows (the user is told), their alerts and confirmations are asked through the
// sheet presenter, and a server certificate the engine does not trust is never overridden.
#include "Shell/Public/ORVViewController.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class ORVMSheetPresenter;
class ORVPageView;
class ORVWebBrowserViewController;
class ORVWebDownloads;
class QLabel;
class QProgressBar;
class QToolButton;
namespace orv {
class UserDefaults;
}

class ORVWebsiteViewControllerDelegate {
public:
    virtual ~ORVWebsiteViewControllerDelegate() = default;
    // The file is removed once this returns: the delegate reads or copies it here.
    virtual void websiteViewControllerDidDownloadFile(ORVWebBrowserViewController* controller, const QUrl& file) = 0;
};

class ORVWebBrowserViewController : public ORVViewController {
    Q_OBJECT
public:
    // `ignoreDisplayItemNavigation` is true for the stand-alone sheet; kept for owners.
    explicit ORVWebBrowserViewController(bool ignoreDisplayItemNavigation = false, QObject* parent = nullptr);
    ~ORVWebBrowserViewController() override;

    bool ignoreDisplayItemNavigation() const { return m_ignoreDisplayItemNavigation; }

    // Shows the site: updates the user agent, then loads the URL (an empty URL loads nothing).
    // The home site finds the account a downloaded statement is proposed for.
    void loadURL(const QUrl& url, const QUrl& homeSiteURL = QUrl());
    QUrl homeSiteURL() const { return m_homeSiteURL; }

    // The page view (loads the controller's view).
    ORVPageView* webView();
    // The bar's parts, made on first use: the address label over its progress bar, and the buttons.
    QWidget* urlBarView();
    QLabel* urlLabel();
    QProgressBar* urlLoadingIndicator();
    QToolButton* reloadButton();
    QToolButton* openInBrowserButton();

    ORVWebsiteViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVWebsiteViewControllerDelegate* delegate) { m_delegate = delegate; }

    // Sets the view's user-agent name from the settings; false when it was already that name.
    bool updateUserAgentString();
    void reloadPage();
    // Hands the page's address to the desktop's browser (http and https only).
    void openInBrowser();
    bool canNavigateBackward() const;
    bool canNavigateForward() const;
    void navigateBackward();
    void navigateForward();

    // ---- Seams (tests) ----
    // Where "Open in Browser" goes (the desktop's default browser).
    void setLinkOpener(std::function<void(const QUrl& url)> opener) { m_linkOpener = std::move(opener); }
    // Where a statement goes without a delegate: the file import assistant of the window's document
    // by default; `done` is called once the import no longer needs the file.
    using FileImporter = std::function<void(const QUrl& file, const QString& preferredAccountID, std::function<void()> done)>;
    void setFileImporter(FileImporter importer) { m_fileImporter = std::move(importer); }
    // The settings read for the user agent (the document's, else the standard ones).
    void setUserDefaults(orv::UserDefaults* defaults) { m_userDefaults = defaults; }
    // The folder the private download folder is made in (the user's cache folder by default);
    // set before the first download.
    void setDownloadParentFolder(const QString& folder) { m_downloadParentFolder = folder; }
    // The private download folder; empty before the first download.
    QString downloadFolder() const;

signals:
    void navigationStateChanged();
    // A finished download was handed to the delegate or the import.
    void downloadHandedOver(const QUrl& file);

protected:
    QWidget* loadView() override;

private:
    orv::UserDefaults& userDefaults() const;
    ORVMSheetPresenter& presenter();
    ORVWebDownloads& downloads();
    QString placeDownload(quint64 identifier, const QString& mimeType, const QUrl& url, const QString& suggestedFileName);
    void downloadFinished(quint64 identifier, const QString& path);
    void downloadFailed(quint64 identifier, const QString& message);
    void importDownloadedFile(const QString& path);
    void refuseNewWindow();
    void setLoading(bool loading);

    bool m_ignoreDisplayItemNavigation = false;
    QUrl m_homeSiteURL;
    QPointer<ORVPageView> m_webView;
    QPointer<QWidget> m_urlBarView;
    QPointer<QLabel> m_urlLabel;
    QPointer<QProgressBar> m_urlLoadingIndicator;
    QPointer<QToolButton> m_reloadButton;
    QPointer<QToolButton> m_openInBrowserButton;
    ORVWebsiteViewControllerDelegate* m_delegate = nullptr;
    std::function<void(const QUrl&)> m_linkOpener;
    FileImporter m_fileImporter;
    orv::UserDefaults* m_userDefaults = nullptr;
    QString m_downloadParentFolder;
    std::unique_ptr<ORVWebDownloads> m_downloads;
};
