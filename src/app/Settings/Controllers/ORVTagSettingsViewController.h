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

#include "Settings/Controllers/ORVSettingsPage.h"

#include <QPointer>

#include <memory>

class ORVTagSettingsTableSource;

inline const QString ORVTagSettingsEditBarButtonItemKey = QStringLiteral("ORVTagSettingsEditBarButtonItemKey");
inline const QString ORVTagSettingsDeleteBarButtonItemKey = QStringLiteral("ORVTagSettingsDeleteBarButtonItemKey");

class ORVTagSettingsViewController : public ORVSettingsSelectionPage {
    Q_OBJECT
public:
    explicit ORVTagSettingsViewController(QObject* parent = nullptr);
    ~ORVTagSettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVTagSettings"); }

    ORVTagSettingsPresenter& presenter() { return m_presenter; }
    const QList<ORVTagSettingsRowRef>& orderedTags() const { return m_presenter.rows(); }

    void insertNewTag();
    void editSelectedTag();
    void deleteSelectedTags();
    // The editor of the sheet under way (null between sheets).
    ORVTagEditorWindowController* tagEditor() const { return m_editor; }

protected:
    std::shared_ptr<ORVCAccountingContext> presenterMainContext() const override { return m_presenter.mainContext(); }
    void setPresenterMainContext(const std::shared_ptr<ORVCAccountingContext>& context, ORVDocument* document) override
    {
        m_presenter.setMainContext(context, document);
    }
    void readRows() override { m_presenter.refresh(searchString()); }
    QStringList snapshotLines() const override;
    qsizetype rowCount() const override { return orderedTags().size(); }
    QStringList itemIDsOfRows(const QList<qsizetype>& rows) const override { return m_presenter.tagIDsOfRows(rows); }
    qsizetype rowOfItem(const QString& tagID) const override { return m_presenter.rowOfTag(tagID); }
    QHash<QString, ORVDisplayableItemBarItem*> makeBarButtonItems() override;
    bool barItemEnabled(const QString& key, qsizetype selectedCount) const override;

private:
    void registerActions();
    void presentEditor(const QString& name);

    ORVTagSettingsPresenter m_presenter;
    QPointer<ORVTagEditorWindowController> m_editor;
};
