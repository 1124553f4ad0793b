#pragma once
// The status area of a document's main-window toolbar. It shows, first that applies: the
// document's progress while work runs; "not connected" while the network is unreachable; the
// first unread important message of the document's status board (with Dismiss for an optional
// one, and Read More when it has content); the first document error the user can act on; else
// "Last update", "Last opened" or "Welcome to Tallora", with the count of the board's important
// messages on an image that opens the status board. A click anywhere on the area but its buttons
// opens the status board too.
//
// The view is a stack of three pages: progress, message and information. It observes the
// document, its status, its status board, its progress and the network only while it is shown,
// and fills itself when it appears.
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVDocumentStatus.h"
#include "Shell/Public/ORVViewController.h"

#include "platform/NotificationCenter.h"

#include <QIcon>
#include <QPointer>
#include <QRect>

#include <memory>

class ORVDocument;
class ORVDocumentStatusBoardSummary;
struct ORVDocumentStatusBoardMessage;
class ORVFReachability;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace ORVDocumentStatusViewActions {
inline const QString& showStatusBoardWindow = ORVShellActions::showStatusBoardWindow;
inline const QString& dismissStatusBoardMessage = ORVShellActions::dismissStatusBoardMessage;
inline const QString& resolveDocumentErrors = ORVShellActions::resolveDocumentErrors;
inline const QString& launchNetworkAssistant = ORVShellActions::launchNetworkAssistant;
} // namespace ORVDocumentStatusViewActions

// The pages' object names, and the tags of their controls (the "tag" property).
inline const QString ORVDocumentProgressTabViewItem = QStringLiteral("ORVDocumentProgressTabViewItem");
inline const QString ORVDocumentMessagesTabViewItem = QStringLiteral("ORVDocumentMessagesTabViewItem");
inline const QString ORVDocumentInfoTabViewItem = QStringLiteral("ORVDocumentInfoTabViewItem");
inline constexpr QSize ORVDocumentStatusViewSize(360, 44);

class ORVDocumentStatusViewController : public ORVViewController {
    Q_OBJECT
public:
    explicit ORVDocumentStatusViewController(ORVDocument* document, QObject* parent = nullptr);
    ~ORVDocumentStatusViewController() override;

    ORVDocument* document() const { return m_document; }
    QStackedWidget* statusView();
    // The page shown now (its object name is one of the three above).
    QWidget* selectedPage() const;
    // The tagged control of a page.
    QWidget* pageControl(const QString& page, int tag) const;

    static bool isUserActionableStatusError(const ORVDocumentStatusError& statusError);
    ORVDocumentStatusErrorRef userActionableStatusError() const;

    bool networkReachable() const { return m_networkReachable; }
    // The status board's unread important messages as the view last read them.
    qsizetype unreadImportantMessageCount() const;
    const ORVDocumentStatusErrorList& documentStatusErrors() const { return m_documentStatusErrors; }

    // Chooses and fills the page.
    void updateStatusView();
    // Lays out and selects the information page; without an action the image button is off.
    void showStatusViewMessage(const QString& message, const QIcon& buttonImage, const QString& action);
    // The information image with the count drawn on it (26 × 26).
    static QIcon informationImageWithCount(qsizetype count, const QPalette& palette, const QFont& font);
    // The shared formatter of the information line's dates (short, relative: "Today").
    static QString formattedStatusDate(orv::Date date);

    // The network's reachability the view follows (the application delegate's when none is set).
    void setReachability(std::shared_ptr<ORVFReachability> reachability) { m_reachability = std::move(reachability); }

    // ---- Notices (also called by tests) ----
    // From any thread: the view updates on the main thread.
    void connectivityDidChange(bool reachable);
    void statusBoardImportantMessagesDidChange();
    void documentDidChange();
    void documentStatusDidChange();
    // `visible` as the indicator was when it changed: the notice may come from the refresh's
    // thread after the indicator has been hidden again, and a short refresh still shows its
    // progress until the notice of its end.
    void progressVisibilityDidChange(bool visible);

signals:
    // The status board sheet was asked for (the window controller presents it).
    void statusBoardWindowRequested();

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void addStatusActions();
    void showMessagesPage(const ORVDocumentStatusBoardMessage& message);
    void updateProgressPage();
    QString informationText() const;
    std::shared_ptr<ORVFReachability> reachability() const;
    void stopObserving();

    QPointer<ORVDocument> m_document;
    bool m_networkReachable = false;
    std::unique_ptr<ORVDocumentStatusBoardSummary> m_board;
    ORVDocumentStatusErrorList m_documentStatusErrors;
    std::shared_ptr<ORVFReachability> m_reachability;
    QList<std::pair<orv::NotificationCenter*, orv::NotificationCenter::Token>> m_observations;
    QList<QMetaObject::Connection> m_connections;
    QString m_infoAction;

    QStackedWidget* m_statusView = nullptr;
    QWidget* m_progressPage = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QWidget* m_messagesPage = nullptr;
    QLabel* m_messageLabel = nullptr;
    QToolButton* m_dismissButton = nullptr;
    QToolButton* m_readButton = nullptr;
    QWidget* m_infoPage = nullptr;
    QLabel* m_infoLabel = nullptr;
    QToolButton* m_infoButton = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
