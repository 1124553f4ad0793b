#pragma once
// The document window's content for now: the document's accounts by name, as its presenter reads
// them. The document's main view replaces it.
#include "Shell/Public/ORVRepresentingViewController.h"

#include <QPointer>

class ORVAccountListPresenter;
class ORVDocument;
class QListWidget;

class ORVDocumentAccountListViewController : public ORVRepresentingViewController<ORVDocument> {
    Q_OBJECT
public:
    explicit ORVDocumentAccountListViewController(QObject* parent = nullptr);
    ~ORVDocumentAccountListViewController() override;

    // Null until a document is represented.
    ORVAccountListPresenter* presenter() const;
    QListWidget* accountList() const { return m_accountList; }

protected:
    QWidget* loadView() override;
    void representedObjectDidChange() override;

private:
    void showAccounts();

    QPointer<ORVAccountListPresenter> m_presenter;
    QListWidget* m_accountList = nullptr;
};
