#pragma once
// The document's main window: for now a list of the document's accounts by name, and the File
// menu. Closing it closes the document.
#include "ORVDocumentWindowController.h"

#include <QStringList>

class QLabel;
class QListWidget;

inline const QString ORVDocumentMainWindowIdentifier = QStringLiteral("main-window");

class ORVDocumentMainWindowController : public ORVDocumentWindowController {
    Q_OBJECT
public:
    explicit ORVDocumentMainWindowController(ORVDocument* document, QObject* parent = nullptr);

    // The names shown, in order (read from the document's context).
    QStringList accountNames() const;
    QListWidget* accountList() const { return m_accountList; }
    // Reads the accounts again.
    void reloadAccounts();

protected:
    void windowDidLoad(QMainWindow* window) override;

private:
    void buildMenus(QMainWindow* window);

    QLabel* m_heading = nullptr;
    QListWidget* m_accountList = nullptr;
};
