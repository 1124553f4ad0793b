#pragma once
// The status board sheet: the important service messages of a document's status board on the
// left (frozen when the sheet opens, so a message arriving meanwhile shows the next time), the
// selected message's page on the right. Showing a message marks it read. The page loads only
// https pages (and the blank page); a link the user follows opens in the desktop's browser when it
// is http or https and is otherwise ignored, and the page stays.
#include "Shell/Presenters/ORVStatusBoardMessages.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class ORVPageView;
class QDialog;
class QListWidget;
class QProgressBar;
class QWidget;

class ORVStatusBoardWindowController : public QObject {
    Q_OBJECT
public:
    explicit ORVStatusBoardWindowController(std::shared_ptr<ORVStatusBoardMessages> messages, QObject* parent = nullptr);
    ~ORVStatusBoardWindowController() override;

    // The board's important messages when first asked, kept while the sheet lives.
    ORVStatusBoardMessages& messages() { return *m_messages; }

    // The sheet (made on first use, the first message selected and shown), owned by this controller.
    QDialog* window();
    QListWidget* tableView() const { return m_tableView; }
    ORVPageView* webView() const { return m_webView; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }

    void loadItemAtIndex(int index);
    // Ends the sheet with 1.
    void dismissWindow();
    // Whether the page may go to the URL; a followed link goes to the desktop's browser instead.
    bool decidePolicyForNavigation(const QUrl& url, bool userActivatedLink);

    // Where followed links go (the desktop's browser; tests record them).
    using LinkOpener = std::function<void(const QUrl& url)>;
    void setLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }

private:
    void windowDidLoad();
    void loadingChanged(bool loading);
    int rowHeightForTitle(const QString& title, int width) const;

    std::shared_ptr<ORVStatusBoardMessages> m_messages;
    QPointer<QDialog> m_window;
    QListWidget* m_tableView = nullptr;
    ORVPageView* m_webView = nullptr;
    QProgressBar* m_progressIndicator = nullptr;
    LinkOpener m_linkOpener;
};
