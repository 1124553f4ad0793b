#pragma once
// What the settings list pages share. `ORVSettingsPage`: a layout page (root "main") showing one
// table of rows its presenter reads from the document engine's main-queue context, narrowed by
// the search text of its field "search" (bound to `searchString`); it reads its rows when it
// appears and again when asked, once its layout has attached the table, shows a failure as a
// sheet on its window and tells the window's snapshot what it lists. `ORVSettingsSelectionPage`
// adds a selection that follows its items through a refresh (the first row is selected when the
// page is shown for an item), Edit and Delete enabled by it (`editEnabled`, `deleteEnabled`), and
// bar items enabled with them. Main thread only.
#include "Settings/Controllers/ORVSettingsPageTable.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCLayoutTablePrimitive;
class ORVDisplayableItemBarItem;
class ORVMSheetPresenter;

class ORVSettingsPage : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    ~ORVSettingsPage() override;

    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    // ---- Displayable item ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- Rows ----
    // The list's table on screen, while the layout is configured.
    const std::shared_ptr<ORVCLayoutTablePrimitive>& tablePrimitive() const { return m_table.primitive(); }
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& text);
    // How many refreshes ran (for tests of what starts one).
    qint64 refreshCount() const { return m_refreshCount; }
    // Find: the search field takes the keyboard.
    void findInSelection();

    // The error as a sheet on the page's window (nothing for a declined confirmation).
    void presentError(const orv::Error& error);

    // ---- Calculation container ----
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;

    // ---- Layout ----
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVSettingsPage>& ownerBindings();
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;

signals:
    // A refresh ended (the rows and selection are up to date).
    void refreshed();

protected:
    explicit ORVSettingsPage(QObject* parent);
    // The page's answers to its table (a page makes them once it is constructed: they point back at it).
    template <class Source>
    void setTableSource(const std::shared_ptr<Source>& source)
    {
        m_table.setSource(source, source);
    }

    void viewWillAppear() override;
    void viewDidDisappear() override;

    // The document engine's main-queue context, kept by the page's presenter (none without an engine).
    std::shared_ptr<ORVCAccountingContext> mainContext();
    virtual std::shared_ptr<ORVCAccountingContext> presenterMainContext() const = 0;
    virtual void setPresenterMainContext(const std::shared_ptr<ORVCAccountingContext>& context, ORVDocument* document) = 0;
    // The presenter reads the rows again (for the search text).
    virtual void readRows() = 0;
    // Reads the rows and shows them in the table.
    virtual void refreshRows();
    // The window snapshot's lines for the rows listed.
    virtual QStringList snapshotLines() const = 0;

    // Tells the layout that the page's values for these keys changed.
    void changed(const QStringList& keys);
    ORVMSheetPresenter& sheetPresenter();
    QWidget* presentationWindow() const;

private:
    void updateSnapshotLines();

    ORVSettingsPageTable m_table;
    QString m_searchString;
    qint64 m_refreshCount = 0;
};

class ORVSettingsSelectionPage : public ORVSettingsPage {
    Q_OBJECT
public:
    ~ORVSettingsSelectionPage() override;

    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    // The page's bar items by key, made on first use.
    const QHash<QString, ORVDisplayableItemBarItem*>& barButtonItems() const;

    // The selected rows, in row order.
    QList<qsizetype> selectedRows() const;
    void selectRows(const QList<qsizetype>& rows);
    // Told by the table when the user changes the selection.
    virtual void selectionDidChange();

    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVSettingsSelectionPage>& ownerBindings();

protected:
    using ORVSettingsPage::ORVSettingsPage;

    virtual qsizetype rowCount() const = 0;
    virtual QStringList itemIDsOfRows(const QList<qsizetype>& rows) const = 0;
    // -1 for an item without a row (one the search hides).
    virtual qsizetype rowOfItem(const QString& itemID) const = 0;
    virtual bool editEnabled(qsizetype selectedCount) const { return selectedCount == 1; }
    virtual bool deleteEnabled(qsizetype selectedCount) const { return selectedCount >= 1; }
    // The page's bar items by key; each is enabled by `barItemEnabled`.
    virtual QHash<QString, ORVDisplayableItemBarItem*> makeBarButtonItems() = 0;
    virtual bool barItemEnabled(const QString& key, qsizetype selectedCount) const = 0;
    // A button bar item sending `action` to the page.
    ORVDisplayableItemBarItem* makeButtonBarItem(const QString& title, const QString& action);

    void refreshRows() override;
    // Selects those items alone (none the search hides).
    void selectItems(const QStringList& itemIDs);
    // Refreshes (without children, not interrupting) and then selects those items alone.
    void selectItemsAfterRefresh(const QStringList& itemIDs);
    // After a deletion: refreshes and then selects `rowToSelectAfterDeleting`.
    void selectRowAfterRefresh(qsizetype firstDeletedRow);
    // The document's deletion's completion: its error shown, else `selectRowAfterRefresh`.
    std::function<void(const orv::Error&)> afterDeletingFromRow(qsizetype firstDeletedRow);
    // The row that took the first deleted row's place, else the last row (none when no row is left).
    virtual std::optional<qsizetype> rowToSelectAfterDeleting(qsizetype firstDeletedRow) const;
    void updateBarItems();

private:
    mutable QHash<QString, ORVDisplayableItemBarItem*> m_barButtonItems;
    bool m_selectsInitialRow = false;
};
