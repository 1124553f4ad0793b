#pragma once
// The document's main window: the account list as its content for now, and the File menu whose
// commands travel the action chain (window, document, application delegate). Closing it closes
// the document.
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include <QSize>

class ORVDocumentAccountListViewController;

inline const QString ORVDocumentMainWindowIdentifier = QStringLiteral("main-window");
inline constexpr QSize ORVDocumentMainWindowMinimumSize(480, 320);

class ORVDocumentMainWindowController : public ORVDocumentWindowController {
    Q_OBJECT
public:
    explicit ORVDocumentMainWindowController(ORVDocument* document, QObject* parent = nullptr);

    ORVDocumentAccountListViewController* accountListController() const { return m_accountList; }

protected:
    void windowDidLoad() override;

private:
    void buildMenus();

    ORVDocumentAccountListViewController* m_accountList = nullptr;
};
