#pragma once
// The document window's content when the environment lends no document view (the shell alone, as
// in its tests): the document's accounts by name, as its presenter reads them.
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
