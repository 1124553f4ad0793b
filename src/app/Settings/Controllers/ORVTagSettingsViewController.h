#pragma once
// The tag settings page: the layout "ORVTagSettings" (root "main"; the table of tags, the search
// field "search" bound to `searchString`). The tags are listed by name, narrowed by the search
// text; the user adds and renames tags in the tag sheet (double-click or Return edits) and
// deletes them through the document, which asks first. The page commits what the sheet changed;
// a failed commit is shown on the page's window and leaves nothing pending. Edit and Delete are
// buttons of the layout, enabled like their bar items; the page hands no bar items to its
// container. Main thread only.
#include "Settings/Controllers/ORVTagEditorWindowController.h"
#include "Settings/Presenters/ORVTagSettingsPresenter.h"

#include "Settings/Controllers/ORVSettingsPageTable.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include <QHash>
#include <QPointer>

#include <memory>

class ORVCLayoutTablePrimitive;
class ORVDisplayableItemBarItem;
class ORVMSheetPresenter;

class ORVTagSettingsTableSource;

inline const QString ORVTagSettingsEditBarButtonItemKey = QStringLiteral("ORVTagSettingsEditBarButtonItemKey");
inline const QString ORVTagSettingsDeleteBarButtonItemKey = QStringLiteral("ORVTagSettingsDeleteBarButtonItemKey");

class ORVTagSettingsViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    explicit ORVTagSettingsViewController(QObject* parent = nullptr);
    ~ORVTagSettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVTagSettings"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }
    // The two bar items by key, made on first use.
    const QHash<QString, ORVDisplayableItemBarItem*>& barButtonItems() const;

    ORVTagSettingsPresenter& presenter() { return m_presenter; }
    const QList<ORVTagSettingsRowRef>& orderedTags() const { return m_presenter.rows(); }
    const std::shared_ptr<ORVCLayoutTablePrimitive>& tablePrimitive() const { return m_table.primitive(); }
    QList<qsizetype> selectedRows() const;
    void selectRows(const QList<qsizetype>& rows);
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& text);
    qint64 refreshCount() const { return m_refreshCount; }

    void insertNewTag();
    void editSelectedTag();
    void deleteSelectedTags();
    void findInSelection();
    // The editor of the sheet under way (null between sheets).
    ORVTagEditorWindowController* tagEditor() const { return m_editor; }

    void presentError(const orv::Error& error);

    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;

    void selectionDidChange();

signals:
    void refreshed();

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void registerActions();
    std::shared_ptr<ORVCAccountingContext> mainContext();
    void presentEditor(const QString& name);
    void updateBarItems();
    void changed(const QStringList& keys);
    void updateSnapshotLines();
    ORVMSheetPresenter& sheetPresenter();
    QWidget* presentationWindow() const;

    ORVTagSettingsPresenter m_presenter;
    std::shared_ptr<ORVTagSettingsTableSource> m_tableSource;
    ORVSettingsPageTable m_table;
    mutable QHash<QString, ORVDisplayableItemBarItem*> m_barButtonItems;
    QPointer<ORVTagEditorWindowController> m_editor;
    QString m_searchString;
    bool m_selectsInitialRow = false;
    qint64 m_refreshCount = 0;
};
