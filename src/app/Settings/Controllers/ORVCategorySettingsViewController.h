#pragma once
// The category settings page: the layout "ORVCategorySettings" (root "main"; the table of rows,
// the search field "search" bound to `searchString`). Every active category is listed indented
// under its parent with its picture, narrowed by the search text (name or note); the user adds,
// edits (double-click or Return), merges and deletes categories and drags them onto another
// category, or above the first row or below the last one to make them top-level. The sheets
// change the main context, which the page commits; a failed commit is shown on the page's window
// and leaves nothing pending. Merge is the page's trailing bar item; Edit and Delete are buttons
// of the layout, enabled like their bar items. Main thread only.
#include "Settings/Presenters/ORVCategorySettingsPresenter.h"
#include "Settings/Public/ORVCategoryEditorController.h"

#include "Settings/Controllers/ORVSettingsPageTable.h"
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

class ORVCategorySettingsTableSource;
class ORVCLayoutTablePrimitive;
class ORVDisplayableItemBarItem;
class ORVMSheetPresenter;

inline const QString ORVCategorySettingsEditBarButtonItemKey = QStringLiteral("ORVCategorySettingsEditBarButtonItemKey");
inline const QString ORVCategorySettingsMergeBarButtonItemKey = QStringLiteral("ORVCategorySettingsMergeBarButtonItemKey");
inline const QString ORVCategorySettingsDeleteBarButtonItemKey = QStringLiteral("ORVCategorySettingsDeleteBarButtonItemKey");
// What a dragged category carries: its unique id.
inline const QString ORVCategoryPasteboardType = QStringLiteral("com.orvworks.tallora.category");

class ORVCategorySettingsViewController : public ORVLayoutViewController,
                                          public ORVDisplayableItemContentViewController,
                                          public ORVDisplayableItemBarItemSource {
    Q_OBJECT
public:
    explicit ORVCategorySettingsViewController(QObject* parent = nullptr);
    ~ORVCategorySettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVCategorySettings"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    // ---- Displayable item ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override;
    // The three bar items by key, made on first use.
    const QHash<QString, ORVDisplayableItemBarItem*>& barButtonItems() const;

    // ---- Rows ----
    ORVCategorySettingsPresenter& presenter() { return m_presenter; }
    const QList<ORVCategorySettingsViewInfoRef>& orderedCategories() const { return m_presenter.rows(); }
    // The list's table on screen, while the layout is configured.
    const std::shared_ptr<ORVCLayoutTablePrimitive>& tablePrimitive() const { return m_table.primitive(); }
    // The selected rows, in row order.
    QList<qsizetype> selectedRows() const;
    void selectRows(const QList<qsizetype>& rows);
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& text);
    // How many refreshes ran (for tests of what starts one).
    qint64 refreshCount() const { return m_refreshCount; }

    // ---- Commands ----
    void insertNewCategory();
    void editSelectedCategory();
    void mergeSelectedCategories();
    void deleteSelectedCategories();
    void findInSelection();
    // The editor of the sheet under way (null between sheets).
    ORVCategoryEditorController* categoryEditor() const { return m_editor; }

    // ---- Drops (row -1: between rows; location as the table reports it) ----
    bool validateDrop(const QStringList& categoryIDs, qint64 row, quint64 location) const;
    bool performDrop(const QStringList& categoryIDs, qint64 row, quint64 location);

    // The error as a sheet on the page's window (nothing for a declined confirmation).
    void presentError(const orv::Error& error);

    // ---- Calculation container ----
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;

    // ---- Layout ----
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;

    // Told by the table when the user changes the selection.
    void selectionDidChange();

signals:
    // A refresh ended (the rows and selection are up to date).
    void refreshed();

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void registerActions();
    std::shared_ptr<ORVCAccountingContext> mainContext();
    // Refreshes (without children, not interrupting) and then selects those categories alone.
    void selectCategoriesAfterRefresh(const QStringList& categoryIDs);
    void selectCategories(const QStringList& categoryIDs);
    // Commits after a sheet; a failure is shown and nothing stays pending.
    bool commitMainContext();
    void updateBarItems();
    void replaceFirstColumnWidth();
    void changed(const QStringList& keys);
    void updateSnapshotLines();
    ORVMSheetPresenter& sheetPresenter();
    QWidget* presentationWindow() const;
    ORVCategoryEditorController* makeEditor();

    ORVCategorySettingsPresenter m_presenter;
    std::shared_ptr<ORVCategorySettingsTableSource> m_tableSource;
    ORVSettingsPageTable m_table;
    mutable QHash<QString, ORVDisplayableItemBarItem*> m_barButtonItems;
    QPointer<ORVCategoryEditorController> m_editor;
    QString m_searchString;
    bool m_selectsInitialRow = false;
    qint64 m_refreshCount = 0;
};
