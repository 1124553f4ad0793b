#pragma once
// The page of payees, import rules and scheduled transactions (the settings item of the template
// lists): the layout "transaction-template-settings" (root "main", search field "search") around
// one template table, whose data source it is. It lists one of three lists at the list date (the
// first day of the current month): every active template (payees), those with import rules, or
// the scheduled transactions in force; filters them by the search text; serves the selection the
// item asks for; deletes through the document with its confirmation; and saves what the table's
// edits commit into the page's own editing context. Main thread only.
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "platform/Date.h"

#include <QSet>

#include <optional>

class ORVApplicationEnvironment;
class ORVMAssistantSession;
class ORVMSheetPresenter;
class ORVTransactionTemplateSettingsTableSource;

class ORVTransactionTemplateSettingsViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    explicit ORVTransactionTemplateSettingsViewController(QObject* parent = nullptr);
    ~ORVTransactionTemplateSettingsViewController() override;

    // The clock of every page made from now on (the environment's, set by the door).
    static void setEnvironment(const ORVApplicationEnvironment& environment);
    void setClock(std::function<orv::Date()> clock) { m_clock = std::move(clock); }
    orv::Date now() const;
    // The first day of the current month in the main context's calendar.
    orv::Date listDate();

    QString primtiveFileName() const override { return QStringLiteral("transaction-template-settings"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    // ---- Displayable item ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- Lists ----
    // The read-only context the lists are read in; made on first use, none without an environment.
    std::shared_ptr<ORVCAccountingContext> mainContext();
    // The writable context the table's edits are made in, made on first use: in a document's window
    // a context of the document's write bracket (each save is one undo step), else a root context
    // of the environment.
    std::shared_ptr<ORVCAccountingContext> editingContext();
    ORVTransactionTemplateList transactionTemplatesForType(qint64 type);
    const ORVTransactionTemplateList& orderedTransactionTemplates() const { return m_orderedTransactionTemplates; }
    std::shared_ptr<ORVTransactionTemplateTablePrimitive> tablePrimitive() const { return m_tablePrimitive; }
    qint64 tableContentType() const;
    void updateTableContentType(qint64 type);
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& text);
    bool shouldAllowSearch() const { return m_shouldAllowSearch; }
    bool shouldAllowInsert() const { return tableContentType() != ORVTransactionTemplateTableContentImportRules; }
    // Whether New does something now: the scheduled list's needs the schedule assistant's resources,
    // the payee list's the table.
    bool canInsertNewTransactionTemplate() const;
    // New: a scheduled transaction made in the schedule assistant, in a context of its own that is
    // saved when the assistant reaches its end (the new template then selected alone) and dropped
    // otherwise; a payee in the table's editor row.
    void insertNewTransactionTemplate();
    // Runs the schedule assistant; the window-modal assistant of the window unless replaced (tests).
    using ScheduleAssistantRunner =
        std::function<void(ORVTransactionTemplateSettingsViewController* page, const std::shared_ptr<ORVMAssistantSession>& session,
                           std::function<void(int)> ended)>;
    static void setScheduleAssistantRunner(ScheduleAssistantRunner runner);
    // The Find command's title: Find in "Payees" (or "Import Rules", "Scheduled Transactions").
    QString findInSelectionTitle() const;
    void findInSelection();
    // How many refreshes ran (for tests of what starts one).
    qint64 refreshCount() const { return m_refreshCount; }

    // ---- Table answers ----
    void deleteTransactionTemplates(const ORVTransactionTemplateList& templates, const ORVTransactionTemplateTableCompletion& completion);
    void didCommitChanges(bool changed, const std::shared_ptr<ORVCAccountingContext>& context,
                          const ORVTransactionTemplateTableCompletion& completion);
    // The error as a sheet on the page's window (nothing for a declined confirmation).
    void presentError(const orv::Error& error);
    // The document's presenter in a document window, else the shared one.
    ORVMSheetPresenter& sheetPresenter();

    // ---- Calculation container ----
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;

    // ---- Layout ----
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVTransactionTemplateSettingsViewController>& ownerBindings();
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;

signals:
    // A refresh ended (the list and selection are up to date).
    void refreshed();

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void registerActions();
    // Refreshes now and selects the template alone (a new scheduled transaction just saved).
    void showSavedTransactionTemplate(const QString& uniqueID);
    void changed(const QStringList& keys);
    // Whether the list last read is that of the shown table and month, with no refresh pending.
    bool holdsCurrentReadList();
    // The list last read, narrowed by the search, into the table (selection and snapshot lines too).
    void showReadTransactionTemplates();
    void updateSnapshotLines();
    QWidget* presentationWindow() const;

    std::shared_ptr<ORVTransactionTemplateSettingsTableSource> m_tableSource;
    std::shared_ptr<ORVCAccountingContext> m_mainContext;
    std::shared_ptr<ORVCAccountingContext> m_editingContext;
    std::shared_ptr<ORVTransactionTemplateTablePrimitive> m_tablePrimitive;
    // The list as the last refresh read it, before the search narrows it.
    struct ReadTransactionTemplates {
        ORVTransactionTemplateList templates;
        qint64 contentType = 0;
        orv::Date listDate;
    };
    std::optional<ReadTransactionTemplates> m_readList;
    ORVTransactionTemplateList m_orderedTransactionTemplates;
    QSet<QString> m_selectsTransactionTemplateIDs;
    bool m_selectsInitialRow = true;
    QString m_searchString;
    bool m_shouldAllowSearch = false;
    qint64 m_refreshCount = 0;
    bool m_refreshWaitsForTable = false;
    std::function<orv::Date()> m_clock;
};
