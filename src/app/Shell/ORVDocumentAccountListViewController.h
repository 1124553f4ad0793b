#pragma once
// The document window's content for now: the document's accounts by name. The document's main
// view replaces it.
#include "Shell/Public/ORVViewController.h"

#include <QPointer>
#include <QStringList>

class ORVDocument;
class QListWidget;

class ORVDocumentAccountListViewController : public ORVViewController {
    Q_OBJECT
public:
    explicit ORVDocumentAccountListViewController(ORVDocument* document, QObject* parent = nullptr);

    // The names shown, in order, read from the document's context (no view needed).
    QStringList accountNames() const;
    QListWidget* accountList() const { return m_accountList; }
    void reloadAccounts();
    // The window's refresh after document changes.
    void refreshDataForView() override { reloadAccounts(); }

protected:
    QWidget* loadView() override;

private:
    QPointer<ORVDocument> m_document;
    QListWidget* m_accountList = nullptr;
};
