#pragma once
// The document's main window: the passcode prompt while the document is locked, the account list
// as its document view for now, and the File menu whose commands travel the action chain (window,
// document, application delegate). While it is loaded the document's status board observes the
// service messages. Closing it closes the document.
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include <QSize>

class ORVDocumentAccountListViewController;

inline const QString ORVDocumentMainWindowIdentifier = QStringLiteral("main-window");
inline constexpr QSize ORVDocumentMainWindowMinimumSize(480, 320);

class ORVDocumentMainWindowController : public ORVDocumentWindowController {
    Q_OBJECT
public:
    explicit ORVDocumentMainWindowController(ORVDocument* document, QObject* parent = nullptr);
    // Stops the status board's message observation before the window goes.
    ~ORVDocumentMainWindowController() override;

    ORVDocumentAccountListViewController* accountListController() const { return m_accountList; }

protected:
    void windowDidLoad() override;

private:
    void buildMenus();

    ORVDocumentAccountListViewController* m_accountList = nullptr;
};
