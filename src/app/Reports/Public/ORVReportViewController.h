#pragma once
// The report frame: the base of every report page. Its represented object is the report
// definition shown (for the layout, behind ORVReportDefinitionValue). It owns the three bar items
// Export, Edit and Save (Save hidden while the shown definition is the state of a saved report),
// the period stepper, the editor popover and the refresh cycle: before every computation the saved
// report is read again in a calculation operation, a period the user stepped to is carried into
// it, and the subclass computes from the outcome (refreshDataForReportRootConfiguration). A saved
// report that has gone empties the page. Subclasses name their layout, compute, and make their
// editor through the report presenter factory.
//
// Observable texts for the layouts (keys of the layout's owner): "reportTitle", "reportSubtitle",
// "startDate", "endDate", "shortDateRangeString", "dateRangeString", "comparisonStartDate",
// "comparisonEndDate", "shortComparisonDateRangeString", "comparisonPeriodText", "persisted".
// Main thread.
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingReportDefinition;
class ORVDisplayableItemBarItem;
class ORVReportDateRangeController;
class ORVReportEditorControllerDelegate;
class ORVReportEditorViewController;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;

class ORVReportViewController : public ORVLayoutViewController,
                                public ORVDisplayableItemContentViewController,
                                public ORVDisplayableItemBarItemSource {
    Q_OBJECT
public:
    using LoadContinuation = std::function<void(const ORVCAccountingReportDefinitionRef& definition)>;

    explicit ORVReportViewController(QObject* parent = nullptr);
    ~ORVReportViewController() override;

    // ---- The shown report ----
    ORVCAccountingReportDefinitionRef reportDefinition() const;
    // Makes the definition the represented object; its configuration reaches the stepper.
    void setReportDefinition(const ORVCAccountingReportDefinitionRef& definition);
    // Whether the shown definition is the state of a saved report (yes when made).
    bool persisted() const { return m_persisted; }
    void setPersisted(bool persisted);
    const QString& displayableItemIdentifier() const { return m_displayableItemIdentifier; }
    void setDisplayableItemIdentifier(const QString& identifier) { m_displayableItemIdentifier = identifier; }
    ORVReportDateRangeController& dateRangeController();
    // The document's calendar (of a context of the window's engine), else the system's.
    orv::Calendar calendar();

    // ---- Bar items (made on first use) ----
    ORVDisplayableItemBarItem* exportReportBarItem();
    ORVDisplayableItemBarItem* editReportBarItem();
    ORVDisplayableItemBarItem* saveReportBarItem();
    QList<ORVDisplayableItemBarItem*> leadingBarItems() const override
    {
        return m_leadingBarItems.value_or(QList<ORVDisplayableItemBarItem*>());
    }
    QList<ORVDisplayableItemBarItem*> centerBarItems() const override
    {
        return m_centerBarItems.value_or(QList<ORVDisplayableItemBarItem*>());
    }
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override
    {
        return m_trailingBarItems.value_or(QList<ORVDisplayableItemBarItem*>());
    }
    void setLeadingBarItems(const QList<ORVDisplayableItemBarItem*>& items);
    void setCenterBarItems(const QList<ORVDisplayableItemBarItem*>& items);
    void setTrailingBarItems(const QList<ORVDisplayableItemBarItem*>& items);

    // ---- Displayable item ----
    // The factory's item of the definition, under this page's identifier while the definition is
    // unsaved or saved under it; the factory's own item when the two identifiers differ.
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- Refresh cycle ----
    void refreshDataForView() override;
    // Reads the saved report again (see the class comment) and hands the outcome to the
    // continuation on the main thread; nothing when the reading operation did not finish.
    void loadReportRootConfigurationContinuation(LoadContinuation continuation);
    // Subclasses compute the report from the definition; the base only logs.
    virtual void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition);

    // ---- Commands ----
    // Export: the base beeps and logs (subclasses export through the file export controller).
    virtual void exportData(QObject* sender);
    // Whether the page can write itself out (it is a file export delegate with a report).
    bool canExport() const;
    // Saves the shown definition as a report of the document; see the class comment.
    void saveReport(QObject* sender);
    // Opens the editor in a popover at the sender (a widget), else at the pointer.
    void editReport(QObject* sender);
    ORVMPopoverViewController* editorPopover() const { return m_editorPopover; }
    // The editor of the shown definition; the base has none.
    virtual ORVReportEditorViewController* makeReportEditorViewController() { return nullptr; }
    // The editor the report presenter factory makes for the shown definition (pages that have one
    // answer the call above with it); none when the factory makes no report editor for it.
    ORVReportEditorViewController* makeFactoryReportEditorViewController();
    // Told after an edit was taken into the definition (the base does nothing).
    virtual void reportEditorViewControllerDidUpdate(ORVReportEditorViewController*) {}
    virtual void reportEditorViewControllerDidCancel(ORVReportEditorViewController*) {}
    // The open editor's answers (its delegate forwards them here).
    void reportEditorDidCommitChanges(ORVReportEditorViewController* editor);
    void reportEditorDidCancelChanges(ORVReportEditorViewController* editor);

    // ---- Period stepping (the stepper, then a refresh that interrupts the running one) ----
    void decrementReportPeriod(QObject* sender);
    void incrementReportPeriod(QObject* sender);
    void decrementComparisonReportPeriod(QObject* sender);
    void incrementComparisonReportPeriod(QObject* sender);

    // ---- Observable texts ----
    const QString& reportTitle() const { return m_reportTitle; }
    const QString& reportSubtitle() const { return m_reportSubtitle; }
    const std::optional<orv::Date>& startDate() const { return m_startDate; }
    const std::optional<orv::Date>& endDate() const { return m_endDate; }
    // The period the report compares with, when a run reported one.
    const std::optional<orv::Date>& comparisonStartDate() const { return m_comparisonStartDate; }
    const std::optional<orv::Date>& comparisonEndDate() const { return m_comparisonEndDate; }
    // The period as short dates (the end excluded, whole months and years compact); null when a
    // date is missing.
    QString shortDateRangeString();
    // Any period in that form, in the page's calendar (a comparison period's, say).
    QString shortDateRangeStringFromDates(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);
    // The period as short dates written out in full (the end excluded); null when a date is missing.
    virtual QString dateRangeString();
    // The comparison period as short dates, compact; null when a date is missing.
    virtual QString shortComparisonDateRangeString();
    // "Compared with" the comparison period; null without one.
    QString comparisonPeriodText();
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVReportViewController>& ownerBindings();
    // Prints through an owner that answers "printing" with YES, so that the layout leaves out
    // what only works on screen (the period arrows, the links to other pages, the sort arrows).
    ORVMLayoutPrintOperation* printOperationWithSettings(QPrinter* printInfo, orv::Error* error) override;

    // The document's main-queue context (a report editor's context); a new main-queue context of
    // the window's engine when the page is in no document window.
    std::shared_ptr<ORVCAccountingContext> mainQueueAccountingContext();

signals:
    void persistedChanged(bool persisted);
    void reportTextsChanged();

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void representedObjectDidChange() override;

    void setReportTitle(const QString& title);
    void setReportSubtitle(const QString& subtitle);
    void setReportPeriod(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);
    void setComparisonReportPeriod(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);
    // A period a run reported: the comparison period's, else the report period's.
    void takeReportPeriod(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate, bool comparison);
    // Any period as short dates, the end excluded, compact or written out; null when a date is missing.
    QString dateRangeStringFromDates(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate, bool compact);
    // Tells the layout's bindings that the owner's values for the keys changed.
    void ownerValuesDidChange(const QStringList& keys);
    // The window to present errors on (none while the view is in no window).
    QWidget* presentationWindow();
    void presentError(const orv::Error& error);
    // Opens the report of the definition as the next page of the chain this page is in (a narrower
    // report a row, a bar or a slice leads to); nothing without a definition.
    void openReport(const ORVCAccountingReportDefinitionRef& definition);

private:
    void reportDefinitionConfigurationDidChange();
    void closeEditorPopover();
    void updateBarItemAvailability();
    void setBarItems(std::optional<QList<ORVDisplayableItemBarItem*>>& field, const QList<ORVDisplayableItemBarItem*>& items);
    void markForInterruptingRefresh();

    bool m_persisted = true;
    QPointer<ORVDisplayableItemBarItem> m_saveReportBarItem;
    QPointer<ORVDisplayableItemBarItem> m_editReportBarItem;
    QPointer<ORVDisplayableItemBarItem> m_exportReportBarItem;
    std::optional<QList<ORVDisplayableItemBarItem*>> m_leadingBarItems;
    std::optional<QList<ORVDisplayableItemBarItem*>> m_centerBarItems;
    std::optional<QList<ORVDisplayableItemBarItem*>> m_trailingBarItems;
    std::unique_ptr<ORVReportDateRangeController> m_dateRangeController;
    std::unique_ptr<ORVReportEditorControllerDelegate> m_editorDelegate; // the open editor's, forwarding to the page
    QString m_displayableItemIdentifier;
    QPointer<ORVMPopoverViewController> m_editorPopover;
    QPointer<ORVReportEditorViewController> m_editor;
    std::shared_ptr<ORVCAccountingContext> m_mainQueueContext;

    QString m_reportTitle;
    QString m_reportSubtitle;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    std::optional<orv::Date> m_comparisonStartDate;
    std::optional<orv::Date> m_comparisonEndDate;
};
