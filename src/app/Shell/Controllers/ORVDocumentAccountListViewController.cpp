/*
 * Lists the represented document's account names, read from a presenter made for that document.
 * Document and view may arrive in either order: a new document replaces the presenter, loading the
 * view creates the list, and both end in the same refill, which does nothing until the list
 * exists.
 */
#include "Shell/Controllers/ORVDocumentAccountListViewController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Presenters/ORVAccountListPresenter.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ORVDocumentAccountListViewController::ORVDocumentAccountListViewController(QObject* parent)
    : ORVRepresentingViewController<ORVDocument>(parent)
{
}

ORVDocumentAccountListViewController::~ORVDocumentAccountListViewController() = default;

ORVAccountListPresenter* ORVDocumentAccountListViewController::presenter() const
{
    return m_presenter;
}

void ORVDocumentAccountListViewController::representedObjectDidChange()
{
    // Deleting the presenter also ends its connection, so a former document can't refill the list.
    // The QPointer turns null here, which leaves the list empty when no document follows.
    delete m_presenter;
    if (ORVDocument* document = representedObject()) {
        m_presenter = new ORVAccountListPresenter(ORVDocumentAccess(document), this);
        connect(m_presenter, &ORVAccountListPresenter::accountNamesChanged, this, [this] { showAccounts(); });
    }
    showAccounts();
}

QWidget* ORVDocumentAccountListViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    auto* heading = new QLabel(tr("Accounts"), view);
    heading->setObjectName(QStringLiteral("accounts-heading"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    m_accountList = new QListWidget(view);
    m_accountList->setObjectName(QStringLiteral("accounts"));
    layout->addWidget(heading);
    layout->addWidget(m_accountList);
    showAccounts();
    return view;
}

void ORVDocumentAccountListViewController::showAccounts()
{
    if (!m_accountList)
        return;
    // addItems appends, so without this each refill would repeat the names.
    m_accountList->clear();
    if (m_presenter)
        m_accountList->addItems(m_presenter->accountNames());
}
