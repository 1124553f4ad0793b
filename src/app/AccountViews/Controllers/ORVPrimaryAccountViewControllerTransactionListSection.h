#pragma once
// The register of the account page: the account's line items in the line-item table of the layout
// "ORVPrimaryAccountTransactionListSection" ("main"; "table-header" is the header of the two
// sections while the page groups new and uncleared transactions). While the register shows the
// whole account as it is (no filter, no search, no grouping) a reload counts the account's rows in
// the page's read-only context and the table reads the rows it shows by pages
// (ORVPagedAccountRegister; the page refreshes after every change of the document, and each reload
// drops the pages); anything that needs every row reads them once until the next reload. Otherwise every reload reads the account's line
// items once, keeps those the page's filter and search admit, splits them into "New and Uncleared"
// and "All Other" when grouping. Either way the reload restores the remembered selection and the
// splits to expand by unique id. The selection's total goes to the
// page. Edits and the table's other requests are answered by the page's table answers. For export
// the aspect writes the line items the table's menu commands apply to (one section, "Selected
// Transactions"), as the register's rows with their header row.
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerSection.h"
#include "AccountViews/Presenters/ORVPagedAccountRegister.h"
#include "AccountViews/Presenters/ORVPrimaryAccountTransactionListReads.h"

#include "ImportExport/Public/ORVFileExportSectionNames.h"
#include "SourceList/Public/ORVFileExportControllerDelegate.h"

#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include "platform/Date.h"
#include "platform/KeyValueCoding.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>

class ORVLineItemTablePrimitive;
class ORVMAssistantSession;
class ORVPrimaryAccountTableAnswers;

// The schedule assistant a scheduled transaction made from a register row is edited in.
inline const QString ORVPrimaryAccountScheduleAssistantResource = QStringLiteral("orv-budget-scheduled-transaction-detail");

// The represented object of a section header of the grouped register.
class ORVPrimaryAccountLineItemSectionHeader : public orv::KeyValueCoding {
public:
    ORVPrimaryAccountLineItemSectionHeader(QString title, QColor color) : m_title(std::move(title)), m_color(std::move(color)) {}
    QString className() const override { return QStringLiteral("ORVPrimaryAccountLineItemSectionHeader"); }
    const QString& title() const { return m_title; }
    const QColor& color() const { return m_color; }
    QVariant valueForKey(const QString& key) const override;

private:
    QString m_title;
    QColor m_color;
};

// "section-title": the title of a section header, a label whose text takes the colour bound to its
// "color" key (the header's own colour); without one, its style's. Selected and hovered rows keep
// the label's colours.
class ORVPrimaryAccountSectionTitlePrimitive : public ORVMLayoutLabelPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVPrimaryAccountSectionTitlePrimitive"); }
    const std::optional<QColor>& color() const { return m_color; }
    void setColor(const std::optional<QColor>& color);
    QColor textColorForHighlightStyle(qint32 style) const override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVPrimaryAccountSectionTitlePrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    std::optional<QColor> m_color;
};

class ORVPrimaryAccountSectionTitlePrimitiveBuilder : public ORVMLayoutXMLLabelBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
};

// The named colours of the two section headers.
inline const QString ORVPrimaryAccountNewAndUnclearedHeaderColorName = QStringLiteral("new-and-uncleared-header-color");
inline const QString ORVPrimaryAccountOtherHeaderColorName = QStringLiteral("other-header-color");

class ORVPrimaryAccountViewControllerTransactionListAspect : public ORVPrimaryAccountViewControllerAspect,
                                                             public ORVFileExportControllerDelegate,
                                                             public ORVFileExportSectionNames {
    Q_OBJECT
public:
    using LineItems = ORVLineItemTableLineItems;

    explicit ORVPrimaryAccountViewControllerTransactionListAspect(QObject* parent = nullptr);
    ~ORVPrimaryAccountViewControllerTransactionListAspect() override;
    // The aspect layout's own elements ("section-title") and the two header colours.
    static void registerLayoutElements();

    bool insertNewTransaction(const QString& transactionTypeID) override;
    QString displayableItemAspectPropertiesKey() const override;
    void configureFromDisplayableItemAspectProperties(const std::optional<QVariantMap>& properties) override;
    std::optional<QVariantMap> displayableItemAspectProperties() override;
    void refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;
    void setAccountViewController(ORVPrimaryAccountViewController* page) override;
    std::shared_ptr<ORVCLayoutPrimitive> aspectPrimitive() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void setLineItemPredicate(const std::shared_ptr<const ORVPrimaryAccountLineItemFilter>& filter) override;
    void setShowResolveGrouping(bool show) override;
    // Writes the selected rows to a file the user names (the register's Export command).
    void exportSelectedLineItems();
    // Make Scheduled Transaction: a schedule set made from the selected row in a writable context
    // of its own, edited in the schedule assistant; committed when the assistant finishes (end
    // code 2), discarded at any other end. Off while the assistant's resources are missing.
    bool canMakeScheduledTransactionFromSelection() const;
    void makeScheduledTransactionFromSelection();
    // Shows the schedule assistant and reports its end code: by default window-modally over the
    // page's window (the window controller presents it; a sheet of the window when none takes the
    // request). Tests replace it.
    using ScheduleAssistantRunner = std::function<void(
        ORVPrimaryAccountViewController* page, const std::shared_ptr<ORVMAssistantSession>& session, std::function<void(int)> done)>;
    static void setScheduleAssistantRunner(ScheduleAssistantRunner runner);
    QStringList snapshotLines() override;

    // ---- What the register shows ----
    const std::shared_ptr<const ORVPrimaryAccountLineItemFilter>& lineItemPredicate() const { return m_lineItemPredicate; }
    bool showResolveGrouping() const { return m_showResolveGrouping; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    // The rows of the (only or second) section in register order; every row of the account is read
    // first while the register reads pages.
    const LineItems& lineItems();
    const std::optional<LineItems>& emphasizedLineItems() const { return m_emphasizedLineItems; }
    const std::shared_ptr<ORVLineItemTablePrimitive>& lineItemTablePrimitive() const { return m_table.table(); }
    const std::shared_ptr<ORVCLayoutPrimitive>& tableHeader() const { return m_tableHeader; }
    const std::optional<QStringList>& lineItemIDsToSelect() const { return m_lineItemIDsToSelect; }
    const std::optional<QStringList>& lineItemIDsToExpand() const { return m_lineItemIDsToExpand; }
    const std::optional<QVariantMap>& lineItemSortingState() const { return m_lineItemSortingState; }
    const std::shared_ptr<ORVPrimaryAccountLineItemSectionHeader>& emphasizedHeader() const { return m_emphasizedHeader; }
    const std::shared_ptr<ORVPrimaryAccountLineItemSectionHeader>& normalHeader() const { return m_normalHeader; }
    bool isReloading() const { return m_isReloading; }
    bool makeSelectedLineItemsVisible() const { return m_makeSelectedLineItemsVisible; }
    // The text the table shows over an empty register.
    const QString& emptySectionDescription() const { return m_emptySectionDescription; }
    // The table's data source (the sections above; the answers for edits).
    std::shared_ptr<ORVLineItemTableModel> dataSource() const;
    // How often the register read the account (tests).
    int reloadCount() const { return m_reloadCount; }
    // Whether the table reads the rows by pages now; how often every row of the account was read,
    // and how many pages (tests).
    bool readsByPages() const { return m_pagedRows.isOpen(); }
    int wholeReadCount() const { return m_wholeReadCount + m_pagedRows.wholeReadCount(); }
    int pageReadCount() const { return m_pagedRows.pageReadCount(); }

    // ---- Export (CSV and tab-delimited, one section of the selected line items) ----
    QList<qint64> fileExportControllerSupportedExportTypes(QObject* controller) const override;
    QVariantList fileExportControllerSectionIDsForType(QObject* controller, qint64 exportType) const override;
    QString fileExportControllerNameForSectionID(QObject* controller, const QVariant& sectionID) const override;
    // The header row, then the rows of the line items the table's menu commands apply to.
    void fileExportControllerWriteSection(QObject* controller, const QVariant& sectionID, qint64 exportType,
                                          ORVFTabularDataWriter& writer) const override;

    void reloadLineItems();
    // The table's selection changed (outside a reload it becomes the remembered selection).
    void selectionDidChange();

private:
    class Source;
    friend class Source;
    void applySectionHeader();
    // After a reload: the table shows the rows, selects and expands the remembered ones and, when
    // asked, scrolls the selection into view.
    void showReloadedLineItems(const LineItems& toSelect, const LineItems& toExpand, bool makeVisible);
    QString accountID() const;
    // Whether the register shows every row of the account as it is: no filter, search or grouping.
    bool showsWholeAccount() const;
    // Leaves the pages for every row of the account, held until the next reload.
    bool readWholeRegister();
    // The rows of the account with those ids among those shown.
    LineItems shownLineItemsWithIDs(const QStringList& ids) const;
    qint64 shownLineItemCount() const;
    // The row the register scrolls to on opening when nothing is selected: the newest shown.
    std::shared_ptr<ORVCAccountingLineItem> newestShownLineItem();

    std::shared_ptr<Source> m_source;
    ORVLineItemTableAttachment m_table;
    std::shared_ptr<ORVPrimaryAccountTableAnswers> m_answers;
    std::shared_ptr<const ORVPrimaryAccountLineItemFilter> m_lineItemPredicate;
    bool m_showResolveGrouping = false;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    LineItems m_lineItems;
    std::optional<LineItems> m_emphasizedLineItems;
    // The rows read by pages while the register shows the whole account.
    ORVPagedAccountRegister m_pagedRows;
    int m_wholeReadCount = 0;
    // The last register fetch: its transactions and currencies stay loaded while shown.
    std::shared_ptr<const void> m_heldRows;
    // The rows' import sources, read in one go for the grouping.
    QList<orv::ManagedObjectRef> m_heldSources;
    std::shared_ptr<ORVCLayoutPrimitive> m_tableHeader;
    bool m_primitivesBuilt = false;
    std::optional<QStringList> m_lineItemIDsToSelect;
    // The item asked for the selected line item's editor (once, when that line item is shown).
    bool m_editSelectionWhenShown = false;
    std::optional<QStringList> m_lineItemIDsToExpand;
    std::optional<QVariantMap> m_lineItemSortingState;
    std::shared_ptr<ORVPrimaryAccountLineItemSectionHeader> m_emphasizedHeader;
    std::shared_ptr<ORVPrimaryAccountLineItemSectionHeader> m_normalHeader;
    bool m_isReloading = false;
    bool m_makeSelectedLineItemsVisible = false;
    QString m_emptySectionDescription;
    int m_reloadCount = 0;
};
