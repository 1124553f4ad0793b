#pragma once
// The account settings page: the layout "ORVPrimaryAccountSettings" (root "main"; the table of
// accounts, each row's "hidden-state-button" sending `toggleHiddenFlag:`, the search field
// "search" bound to `searchString`). Every primary account is listed, hidden ones included, with
// its class icon drawn in the sidebar's tint and its balance; one click hides or shows an account.
// Rows are never selected. A failed commit of the flag is shown on the page's window and leaves
// nothing pending. Main thread only.
#include "Settings/Presenters/ORVPrimaryAccountSettingsPresenter.h"

#include "Settings/Controllers/ORVSettingsPage.h"

#include <memory>

class ORVMCommand;
struct ORVMRepresentedObjectCommand;
class ORVPrimaryAccountSettingsTableSource;

class ORVPrimaryAccountSettingsViewController : public ORVSettingsPage {
    Q_OBJECT
public:
    inline static const QString hiddenStateButtonIdentifier = QStringLiteral("hidden-state-button");

    explicit ORVPrimaryAccountSettingsViewController(QObject* parent = nullptr);
    ~ORVPrimaryAccountSettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVPrimaryAccountSettings"); }

    ORVPrimaryAccountSettingsPresenter& presenter() { return m_presenter; }
    const QList<ORVPrimaryAccountSettingsViewInfoRef>& orderedPrimaryAccounts() const { return m_presenter.rows(); }

    // The row whose control sent the command flips its account's hidden flag.
    void toggleHiddenFlag(const ORVMRepresentedObjectCommand& command);
    void toggleHiddenFlagOfRow(qsizetype row);
    // The class icon of kind 36 drawn as a template in the sidebar's tint (the fallback picture
    // for a class without one).
    static QImage tintedIconForAccountClass(quint64 accountClass);
    // The sidebar's muted slate blue under "source-list-icon-tint-color", unless a theme named
    // that colour first.
    static void registerIconTintColor();

protected:
    std::shared_ptr<ORVCAccountingContext> presenterMainContext() const override { return m_presenter.mainContext(); }
    void setPresenterMainContext(const std::shared_ptr<ORVCAccountingContext>& context, ORVDocument* document) override
    {
        m_presenter.setMainContext(context, document);
    }
    void readRows() override;
    QStringList snapshotLines() const override;

private:
    void registerActions();

    ORVPrimaryAccountSettingsPresenter m_presenter;
};
