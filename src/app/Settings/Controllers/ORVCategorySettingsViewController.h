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

#include "Settings/Controllers/ORVSettingsPage.h"
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"

#include <QPointer>

#include <memory>

class ORVCategorySettingsTableSource;

inline const QString ORVCategorySettingsEditBarButtonItemKey = QStringLiteral("ORVCategorySettingsEditBarButtonItemKey");
inline const QString ORVCategorySettingsMergeBarButtonItemKey = QStringLiteral("ORVCategorySettingsMergeBarButtonItemKey");
inline const QString ORVCategorySettingsDeleteBarButtonItemKey = QStringLiteral("ORVCategorySettingsDeleteBarButtonItemKey");
// What a dragged category carries: its unique id.
inline const QString ORVCategoryPasteboardType = QStringLiteral("com.orvworks.tallora.category");

class ORVCategorySettingsViewController : public ORVSettingsSelectionPage, public ORVDisplayableItemBarItemSource {
    Q_OBJECT
public:
    explicit ORVCategorySettingsViewController(QObject* parent = nullptr);
    ~ORVCategorySettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVCategorySettings"); }
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override;

    // ---- Rows ----
    ORVCategorySettingsPresenter& presenter() { return m_presenter; }
    const QList<ORVCategorySettingsViewInfoRef>& orderedCategories() const { return m_presenter.rows(); }

    // ---- Commands ----
    void insertNewCategory();
    void editSelectedCategory();
    void mergeSelectedCategories();
    void deleteSelectedCategories();
    // The editor of the sheet under way (null between sheets).
    ORVCategoryEditorController* categoryEditor() const { return m_editor; }

    // ---- Drops (row -1: between rows; location as the table reports it) ----
    bool validateDrop(const QStringList& categoryIDs, qint64 row, quint64 location) const;
    bool performDrop(const QStringList& categoryIDs, qint64 row, quint64 location);

protected:
    std::shared_ptr<ORVCAccountingContext> presenterMainContext() const override { return m_presenter.mainContext(); }
    void setPresenterMainContext(const std::shared_ptr<ORVCAccountingContext>& context, ORVDocument* document) override
    {
        m_presenter.setMainContext(context, document);
    }
    void readRows() override;
    QStringList snapshotLines() const override;
    qsizetype rowCount() const override { return orderedCategories().size(); }
    QStringList itemIDsOfRows(const QList<qsizetype>& rows) const override { return m_presenter.categoryIDsOfRows(rows); }
    qsizetype rowOfItem(const QString& categoryID) const override { return m_presenter.rowOfCategory(categoryID); }
    QHash<QString, ORVDisplayableItemBarItem*> makeBarButtonItems() override;
    bool barItemEnabled(const QString& key, qsizetype selectedCount) const override;

private:
    static bool mergeEnabled(qsizetype selectedCount) { return selectedCount >= 2; }
    void registerActions();
    // Commits after a sheet; a failure is shown and nothing stays pending.
    bool commitMainContext();
    void replaceFirstColumnWidth();
    ORVCategoryEditorController* makeEditor();

    ORVCategorySettingsPresenter m_presenter;
    QPointer<ORVCategoryEditorController> m_editor;
};
