#pragma once
// The presenter factories of the features the sidebar and the window commands lead to: the
// overview pages, accounts, categories, reports, web pages, budgets, the watch list, payments,
// search and the settings pages of securities, tags and transaction templates.
//
// Each answers what the sidebar needs (its registered types, the items of its pages, display names
// from the model objects and icon base names); the module that brings its feature's pages fills
// in the class's page and editor operations (the placeholder page shows only where none did). The
// item makers here are the ones every module uses.
//
// Display names and icon base names read model objects: they are asked on the context's queue.
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "platform/Date.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingBudget;
class ORVCAccountingPrimaryAccount;
class ORVFDateRecurrenceRule;
class ORVCAccountingReportDefinition;

// ---- Item types ----
inline const QString ORVOverviewSummaryDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.overview.summary");
inline const QString ORVAdvisorDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.advisor");
inline const QString ORVWatchListSummaryDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.watchlist.summary");
inline const QString ORVPaymentSummaryDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.payment.summary");
inline const QString ORVSearchDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.search");
inline const QString ORVCategorySettingsDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.settings.category");
inline const QString ORVSecuritySettingsDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.settings.security");
inline const QString ORVTagSettingsDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.settings.tag");
inline const QString ORVTransactionTemplateSettingsDisplayableItemType =
    QStringLiteral("com.orvworks.tallora.displayable.settings.transaction-template");
inline const QString ORVAccountSettingsDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.settings.account");
inline const QString ORVBudgetSummaryDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.budget.summary");
inline const QString ORVBudgetEnvelopeSummaryDisplayableItemType =
    QStringLiteral("com.orvworks.tallora.displayable.budget.envelope.summary");
inline const QString ORVBudgetDetailsDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.transient.budget.details");
// Report items are this prefix followed by the report type name.
inline const QString ORVAccountingReportDisplayableItemTypePrefix = QStringLiteral("com.orvworks.tallora.displayable.report.accounting.");

// ---- Item property keys ----
inline const QString ORVPrimaryAccountDisplayableItemModeKey = QStringLiteral("ORVPrimaryAccountDisplayableItemModeKey");
inline const QString ORVPrimaryAccountDisplayableItemEditingKey = QStringLiteral("ORVPrimaryAccountDisplayableItemEditingKey");
inline const QString ORVPrimaryAccountDisplayableItemSelectedLineItemsKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemSelectedLineItemsKey");
inline const QString ORVPrimaryAccountDisplayableItemExpandedLineItemsKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemExpandedLineItemsKey");
inline const QString ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemAspectTransactionListPropertyiesKey");
inline const QString ORVPrimaryAccountDisplayableItemAspectStatementPropertiesKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemAspectStatementPropertyiesKey");
inline const QString ORVDisplayableItemBudgetDetailsBudgetIDKey = QStringLiteral("ORVDisplayableItemBudgetDetailsBudgetIDKey");
inline const QString ORVDisplayableItemBudgetDetailsAccountIDKey = QStringLiteral("ORVDisplayableItemBudgetDetailsAccountIDKey");
inline const QString ORVDisplayableItemBudgetDetailsStartDateKey = QStringLiteral("ORVDisplayableItemBudgetDetailsStartDateKey");
inline const QString ORVDisplayableItemBudgetDetailsReferenceDateKey = QStringLiteral("ORVDisplayableItemBudgetDetailsReferenceDateKey");
inline const QString ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey =
    QStringLiteral("ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey");
inline const QString ORVReportDisplayableItemConfigurationKey = QStringLiteral("configuration");
inline const QString ORVDisplayableItemSelectedTransactionTemplateIDsKey =
    QStringLiteral("ORVDisplayableItemSelectedTransactionTemplateIDsKey");

// A handler of one fixed page: one type, one item, a fixed name and icon.
class ORVSinglePagePresenterFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    struct Page {
        QString type;
        QString name;
        // Null: no icon of its own.
        QString iconBaseName;
        // Only types conforming to the page's type get a page; otherwise any type asked.
        bool conformingTypesOnly = false;
    };
    explicit ORVSinglePagePresenterFactory(Page page);
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
    QString iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;

protected:
    static void registerPage(const std::shared_ptr<ORVSinglePagePresenterFactory>& handler);

private:
    Page m_page;
};

class ORVSummaryPresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVSummaryPresenterFactory();
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForOverviewSummary();
    static QString iconBaseNameForOverviewSummary();
    static QIcon iconForOverviewSummaryOfKind(qint64 kind);
};

// The advisor's item. Its handler is registered by the dashboards, not by the source list.
class ORVAdvisorPresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVAdvisorPresenterFactory();
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForAdvisor();
    static QString iconBaseNameForAdvisor();
    static QIcon iconForAdvisorOfKind(qint64 kind);
};

class ORVWatchListPresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVWatchListPresenterFactory();
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForWatchListSummary();
};

class ORVPaymentPresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVPaymentPresenterFactory();
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForPaymentSummary();
};

class ORVSearchPresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVSearchPresenterFactory();
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForSearch();
};

class ORVCategoryPresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVCategoryPresenterFactory();
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForCategorySettings();
};

class ORVSecurityPresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVSecurityPresenterFactory();
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForSecuritySettings();
};

class ORVTagPresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVTagPresenterFactory();
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForTagSettings();
};

class ORVTransactionTemplatePresenterFactory : public ORVSinglePagePresenterFactory {
public:
    ORVTransactionTemplatePresenterFactory();
    static void registerPresenterFactory();
    // With ids, the item carries them to select.
    static ORVDisplayableItem makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(const std::optional<QStringList>& ids);
};

// Web pages: named after the URL's host.
class ORVWebItemPresenterFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    static void registerPresenterFactory();
    // None for a URL that is no web URL.
    static std::optional<ORVDisplayableItem> makeDisplayableItemForURL(const QUrl& url, const QUrl& homeSiteURL);
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
    QString iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

class ORVPrimaryAccountPresenterFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    // Page modes of an account item.
    enum Mode : qint64 {
        RememberedMode = 0,
        RegisterMode = 1,
        StatementsMode = 2,
        SummaryMode = 3
    };

    static void registerPresenterFactory();
    static QStringList registeredTypes();
    // Null for classes without an icon.
    static QString iconBaseNameForAccountClass(quint64 accountClass);
    static QIcon iconOfKindForAccountClass(qint64 kind, quint64 accountClass);
    // The item of the account's page: its type by the account's subtype and class, its identifier
    // the account's unique id; the line items to select and expand go by their unique ids. A null
    // item for no account.
    static ORVDisplayableItem makeDisplayableItemForPrimaryAccount(const ORVCAccountingPrimaryAccount* account,
                                                                   qint64 mode = RememberedMode,
                                                                   const std::optional<QStringList>& selectLineItemIDs = std::nullopt,
                                                                   const std::optional<QStringList>& expandLineItemIDs = std::nullopt,
                                                                   bool startEditing = false);
    // The same from the account's unique id and class (what the item is made of), for an account
    // read as stored values.
    static ORVDisplayableItem makeDisplayableItemForPrimaryAccount(const QString& uniqueID, quint64 accountClass,
                                                                   qint64 mode = RememberedMode,
                                                                   const std::optional<QStringList>& selectLineItemIDs = std::nullopt,
                                                                   const std::optional<QStringList>& expandLineItemIDs = std::nullopt,
                                                                   bool startEditing = false);
    // The same for the account found in the context (on its queue); a null item when there is none.
    static ORVDisplayableItem makeDisplayableItemForPrimaryAccountID(const QString& accountID, qint64 mode,
                                                                     const std::optional<QStringList>& selectLineItemIDs,
                                                                     const std::optional<QStringList>& expandLineItemIDs, bool startEditing,
                                                                     const ORVAccountingContextRef& context);
    static ORVDisplayableItem makeDisplayableItemForPrimaryAccountSettings();
    // The identifier of an item of an account type; a null string otherwise.
    static QString primaryAccountIDForDisplayableItem(const ORVDisplayableItem& item);

    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    // The handler's group items are renamed in the group editor, in the context the sidebar makes.
    bool isDisplayableItemEditable(const ORVDisplayableItem& item) override;
    ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                  const ORVAccountingContextRef& context) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
    QString iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

class ORVBudgetPresenterFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    static void registerPresenterFactory();
    static QStringList registeredTypes();
    // An envelope budget's summary for a cash-flow budget, else the budget's summary; a null item
    // for no budget or one without a unique id.
    static ORVDisplayableItem makeDisplayableItemForBudget(const ORVCAccountingBudget* budget);
    static QString budgetIDForDisplayableItem(const ORVDisplayableItem& item);
    // The transient item of one category's budget details, identified by the category's id and
    // carrying both ids, the period's dates and its rule (archived); a null item unless both ids
    // are present and not empty.
    static ORVDisplayableItem makeDisplayableItemForBudgetDetails(const QString& budgetID, const QString& accountID,
                                                                  const orv::Date& referenceDate, const orv::Date& startDate,
                                                                  const ORVFDateRecurrenceRule& recurrenceRule);
    // Whether the item is a budget's (of either budget type or a subtype), not a details item.
    static bool isDisplayableItemBudgetType(const ORVDisplayableItem& item);
    static QIcon iconOfKind(qint64 kind);

    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    // The handler's group items are renamed in the group editor, in the context the sidebar makes.
    bool isDisplayableItemEditable(const ORVDisplayableItem& item) override;
    ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                  const ORVAccountingContextRef& context) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
    QString iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

// The report handler: reports are shown, listed, named, given an icon and edited through items
// whose type is the report item prefix followed by the report type and whose "configuration"
// carries the report definition. Which page and which editor each report type gets is the table
// of the report types (by class name); the modules that bring those classes register their makers
// at start-up; until a page's maker is registered its type shows the placeholder page, and a type
// without a registered editor has none.
class ORVReportPresenterFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    // A new page for a report item.
    using ReportPageMaker = std::function<ORVViewController*()>;
    // A new editor for the definition, its accounting context set (the context may be null in
    // tests); the interval spending report's editor hides its comparison option.
    using ReportEditorMaker = std::function<ORVViewController*(const std::shared_ptr<ORVCAccountingReportDefinition>& definition,
                                                               const ORVAccountingContextRef& context, bool suppressDateComparisonOption)>;

    static void registerPresenterFactory();
    // The seventeen report types, then the report group type.
    static QStringList registeredTypes();
    // The seventeen report types in the table's order.
    static QStringList reportTypes();
    // The item type of a report type; null for an empty type.
    static QString displayableItemTypeForAccountingReportType(const QString& reportType);
    // An item of the report type's displayable type, identified by the report's unique id (a new
    // one when the definition has none), carrying the definition under "configuration". A null
    // item for no definition.
    static ORVDisplayableItem makeDisplayableItemForReportConfiguration(const std::shared_ptr<ORVCAccountingReportDefinition>& definition);
    // Decoded only through the reports model's strict factory: missing or damaged data gives none.
    static std::shared_ptr<ORVCAccountingReportDefinition> reportConfigurationFromDisplayableItem(const ORVDisplayableItem& item);
    // Whether the item is a report item (of the report types or the report test type).
    static bool isDisplayableItemReportType(const ORVDisplayableItem& item);
    // The saved report's unique id in the item's configuration; a null string otherwise.
    static QString reportIDForDisplayableItem(const ORVDisplayableItem& item);

    // ---- The table of the report types ----
    // The class names of a report type's page and editor; null for a type not in the table.
    static QString viewControllerClassNameForReportType(const QString& reportType);
    static QString editorClassNameForReportType(const QString& reportType);
    // The icon base name of a report type; "report-adhoc" for a type not in the table.
    static QString iconBaseNameForReportType(const QString& reportType);
    static QString iconBaseNameForReportDefinition(const std::shared_ptr<ORVCAccountingReportDefinition>& definition);
    static QIcon iconOfKindForReportDefinition(qint64 kind, const std::shared_ptr<ORVCAccountingReportDefinition>& definition);
    // The title a report's page and window show: its name; an unsaved one without a name is
    // "Untitled Report".
    static QString titleForReportDefinition(const std::shared_ptr<ORVCAccountingReportDefinition>& definition);
    // Makers by class name, filled at start-up by the modules that bring the classes (a later
    // registration replaces an earlier one; an empty maker removes it).
    static void registerReportPageMaker(const QString& className, ReportPageMaker maker);
    static void registerReportEditorMaker(const QString& className, ReportEditorMaker maker);
    // Whether an editor maker is registered for the report type's editor class.
    static bool hasReportEditorForReportType(const QString& reportType);
    // The editor of the definition's report type (exact type), its context set; none without a
    // registered editor.
    static ORVViewController*
    makeReportEditorViewControllerForReportDefinition(const std::shared_ptr<ORVCAccountingReportDefinition>& definition,
                                                      const ORVAccountingContextRef& context);

    // ---- Handler ----
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
    bool isDisplayableItemEditable(const ORVDisplayableItem& item) override;
    ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                  const ORVAccountingContextRef& context) override;
    QString iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

// Every icon base name the handlers above and the source list's own handlers answer, plus the
// sidebar's own ("account-real-estate"); each wants the images "item-<base>-24" and "item-<base>-36".
QStringList orvSourceListIconBaseNames();

// The name the registry shows for a group item when the group it stands for is at hand (the tree's
// build holds every group it shows): the group's name, "Unknown Item" when it has none. Only for
// the account, budget and report handlers themselves (not classes derived from them, which may name
// groups otherwise) and items of their group types; nullopt otherwise, and the registry is asked.
std::optional<QString> orvFeatureGroupItemDisplayName(const ORVDisplayableItemPresenterFactoryHandler& handler,
                                                      const ORVDisplayableItem& item, const QString& groupName);
