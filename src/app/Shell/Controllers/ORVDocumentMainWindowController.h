#pragma once
// The document's main window: the passcode prompt while the document is locked, the document view
// a module lends through the environment (the source list; the account list when none does), and
// the File menu whose commands travel the action chain (window,
// document, application delegate). While it is loaded the document's status board observes the
// service messages. Closing it closes the document.
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Public/ORVDocumentWindowLayout.h"

#include "platform/Date.h"

#include <optional>

#include <QPointer>
#include <QSize>
#include <QStringList>

class ORVDocumentStatusViewController;
class ORVStatusBoardWindowController;
class ORVViewController;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

// The toolbar's items.
inline const QString ORVMainWindowToolbarAddItemIdentifier = QStringLiteral("ORVMainWindowToolbarAddItemIdentifier");
inline const QString ORVMainWindowToolbarUpdateAllItemIdentifier = QStringLiteral("ORVMainWindowToolbarUpdateAllItemIdentifier");
inline const QString ORVMainWindowToolbarStatusItemIdentifier = QStringLiteral("ORVMainWindowToolbarStatusItemIdentifier");
inline const QString ORVMainWindowToolbarPayBillItemIdentifier = QStringLiteral("ORVMainWindowToolbarPayBillItemIdentifier");
inline const QString ORVMainWindowToolbarPostTransactionItemIdentifier =
    QStringLiteral("ORVMainWindowToolbarPostTransactionItemIdentifier");
inline const QString ORVMainWindowToolbarCalculatorIdentifier = QStringLiteral("ORVMainWindowToolbarCalculatorIdentifier");
inline const QString ORVToolbarSeparatorItemIdentifier = QStringLiteral("ORVToolbarSeparatorItem");
inline const QString ORVToolbarSpaceItemIdentifier = QStringLiteral("ORVToolbarSpaceItem");
inline const QString ORVToolbarFlexibleSpaceItemIdentifier = QStringLiteral("ORVToolbarFlexibleSpaceItem");
// The property of a toolbar action that holds its item identifier.
inline const char* const ORVToolbarItemIdentifierProperty = "toolbarItemIdentifier";

inline const QString ORVDocumentMainWindowIdentifier = QStringLiteral("main-window");
inline constexpr QSize ORVDocumentMainWindowMinimumSize = ORVDocumentWindowMinimumSize;
inline constexpr QSize ORVDocumentMainWindowDefaultSize(960, 640);

class ORVDocumentMainWindowController : public ORVDocumentWindowController {
    Q_OBJECT
public:
    explicit ORVDocumentMainWindowController(ORVDocument* document, QObject* parent = nullptr);
    // Stops the status board's message observation before the window goes.
    ~ORVDocumentMainWindowController() override;

    // What the window shows as its document view once the document is open.
    ORVViewController* documentView() const { return m_documentView; }

    // ---- Toolbar ----
    QToolBar* toolbar() const { return m_toolbar; }
    // The status area's controller, made on first use for the window's document and kept.
    ORVDocumentStatusViewController* statusViewController();
    // A new Add menu: Add Account..., Add Budget..., Add Report... (sent along the action chain).
    QMenu* makeNewAddMenuForToolbar(QWidget* parent);
    // Icon and label ↔ icon only.
    void toggleToolbarDisplayMode();
    // Removes the calculator item when it is there, else adds it at the end.
    void toggleCalculatorToolbarItem();
    // Starts the desktop's calculator when one is installed.
    void launchCalculator();
    // The item for the identifier (owned by the toolbar once inserted), or none.
    QAction* itemForItemIdentifier(const QString& identifier);
    static QStringList toolbarDefaultItemIdentifiers();
    static QStringList toolbarAllowedItemIdentifiers();
    // The identifiers of the toolbar's items, left to right.
    QStringList toolbarItemIdentifiers() const;
    // Empties the toolbar and fills it with the items of the identifiers.
    void setToolbarItemIdentifiers(const QStringList& identifiers);
    // Enables each item by its validator, and lays the reminder badge over Post.
    void validateToolbarItems() override;

    // ---- The service account and the development diagnostics ----
    // The service-account details assistant over the window (off without its resources).
    void showIdentityAuthenticationAssistant();
    // Development tools whose results are only logged: a home-value estimate of a fixed address
    // (with the document's service-account token; nothing without one), every direct-access item
    // refreshed on the server (forced with Option held), and the login test of every direct-access
    // site (off without its resources).
    void downloadHomeValueEstimate();
    void refreshAllDirectAccessItemsOnServer();
    void showBankServicesLoginAssistant();
    // The development diagnostics of the "Debug" menu: action name and title.
    static QList<std::pair<QString, QString>> diagnosticCommands();

    // ---- Cloud sync ----
    void editSyncSettings();
    void showSyncDocuments();
    // The sync item's title, and right below it the "Last Sync" line (tag 100) for a bound
    // document, none for the others.
    void updateSyncItem(QAction* item) const;
    // "Last Sync: " and the date (today and yesterday by name), or "NONE" before the first sync.
    static QString lastSyncText(const std::optional<orv::Date>& lastSyncDate);

signals:
    // The status board sheet was made and is about to show (tests and pictures take hold of it).
    void statusBoardPresented(ORVStatusBoardWindowController* board);

protected:
    void windowDidLoad() override;

private:
    void buildMenus();
    void buildEditMenu(QMenuBar* bar);
    void buildTransactionMenu(QMenuBar* bar);
    void buildToolbar();
    void addToolbarCommands();
    void addDiagnosticCommands();
    void addSyncCommands();
    QAction* makeToolbarButtonItem(const QString& identifier, const QString& action, const QString& label, const QString& toolTip,
                                   const QString& image);
    void presentStatusBoard();

    ORVViewController* m_documentView = nullptr;
    QToolBar* m_toolbar = nullptr;
    QPointer<ORVDocumentStatusViewController> m_statusViewController;
    QMetaObject::Connection m_focusConnection; // ended before the window goes
};
