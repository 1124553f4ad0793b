#pragma once
// The account settings page: the layout "ORVPrimaryAccountSettings" (root "main"; the table of
// accounts, each row's "hidden-state-button" sending `toggleHiddenFlag:`, the search field
// "search" bound to `searchString`). Every primary account is listed, hidden ones included, with
// its class icon drawn in the sidebar's tint and its balance; one click hides or shows an account.
// Rows are never selected. A failed commit of the flag is shown on the page's window and leaves
// nothing pending. Main thread only.
#include "Settings/Presenters/ORVPrimaryAccountSettingsPresenter.h"

#include "Settings/Controllers/ORVSettingsPageTable.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include <memory>

class ORVCLayoutTablePrimitive;
class ORVMCommand;
class ORVMSheetPresenter;
class ORVPrimaryAccountSettingsTableSource;

class ORVPrimaryAccountSettingsViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    inline static const QString hiddenStateButtonIdentifier = QStringLiteral("hidden-state-button");

    explicit ORVPrimaryAccountSettingsViewController(QObject* parent = nullptr);
    ~ORVPrimaryAccountSettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVPrimaryAccountSettings"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    ORVPrimaryAccountSettingsPresenter& presenter() { return m_presenter; }
    const QList<ORVPrimaryAccountSettingsViewInfoRef>& orderedPrimaryAccounts() const { return m_presenter.rows(); }
    const std::shared_ptr<ORVCLayoutTablePrimitive>& tablePrimitive() const { return m_table.primitive(); }
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& text);
    qint64 refreshCount() const { return m_refreshCount; }

    // The row whose control sent the command flips its account's hidden flag.
    void toggleHiddenFlag(const ORVMCommand& command);
    void toggleHiddenFlagOfRow(qsizetype row);
    void findInSelection();
    void presentError(const orv::Error& error);
    // The class icon of kind 36 drawn as a template in the sidebar's tint (the fallback picture
    // for a class without one).
    static QImage tintedIconForAccountClass(quint64 accountClass);
    // The sidebar's muted slate blue under "source-list-icon-tint-color", unless a theme named
    // that colour first.
    static void registerIconTintColor();

    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;

signals:
    void refreshed();

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void registerActions();
    std::shared_ptr<ORVCAccountingContext> mainContext();
    void changed(const QStringList& keys);
    void updateSnapshotLines();
    ORVMSheetPresenter& sheetPresenter();
    QWidget* presentationWindow() const;

    ORVPrimaryAccountSettingsPresenter m_presenter;
    std::shared_ptr<ORVPrimaryAccountSettingsTableSource> m_tableSource;
    ORVSettingsPageTable m_table;
    QString m_searchString;
    qint64 m_refreshCount = 0;
};
