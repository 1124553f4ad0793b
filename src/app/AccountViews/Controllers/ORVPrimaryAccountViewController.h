#pragma once
// The account page: the header of one account (name, note, organisation, connection status), the
// aspect buttons, the search field and the register's filter menu, and one aspect at a time in the
// "aspect-container" of the layout "ORVPrimaryAccount": the register (0), the statements (1) or
// the summary (2, made at the first refresh by the account's type). It reads the account in a
// read-only main-queue context of its window's engine, made at the first refresh; a missing
// account shows the "account-missing" root and an account whose class moved to the asset pages
// the "account-class-changed" root, each checked again at every refresh. The page's commands go
// through the action router; an action the current aspect handles reaches it through the page.
// Per-account display preferences live in the user's settings. Main thread only.
#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerSection.h"
#include "AccountViews/Controllers/ORVStatementEditorWindowController.h"
#include "AccountViews/Presenters/ORVPrimaryAccountFilters.h"
#include "AccountViews/Presenters/ORVPrimaryAccountHeader.h"

#include "ImportExport/Public/ORVCheckPrintingController.h"
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "platform/KeyValueObserving.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ORVApplicationEnvironment;
class ORVCAccountingContext;
class QMenu;
class ORVCAccountingLineItem;
class ORVCAccountingStatement;
class ORVDisplayableItemBarItem;
class ORVLineItemTablePrimitive;
class ORVMLayoutMenuButtonPrimitive;
class ORVMLayoutSearchFieldPrimitive;
class ORVPrimaryAccountAdjustBalanceWindowController;
class ORVStatementEditorWindowController;

// The user-defaults key of the pages' stored preferences (account unique id → settings).
inline const QString ORVPrimaryAccountDisplayableItemApplicationDefaultsKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemApplicationDefaultsKey");
inline const QString ORVPrimaryAccountDisplayableItemResolveGroupingKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemResolveGroupingKey");
inline const QString ORVPrimaryAccountDisplayableItemTimeFilterKey = QStringLiteral("ORVPrimaryAccountDisplayableItemTimeFilterKey");
inline const QString ORVPrimaryAccountDisplayableItemStatusFilterKey = QStringLiteral("ORVPrimaryAccountDisplayableItemStatusFilterKey");
inline const QString ORVPrimaryAccountDisplayableItemAccountStatusFilterKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemAccountStatusFilterKey");
inline const QString ORVPrimaryAccountDisplayableItemSortingSateLineItemsKey =
    QStringLiteral("ORVPrimaryAccountDisplayableItemSortingSateLineItemsKey");

class ORVPrimaryAccountViewController : public ORVLayoutViewController,
                                        public ORVDisplayableItemContentViewController,
                                        public ORVDisplayableItemBarItemSource {
    Q_OBJECT
public:
    explicit ORVPrimaryAccountViewController(QObject* parent = nullptr);
    ~ORVPrimaryAccountViewController() override;

    // ---- What the pages read of the application: its clock, defaults and keyboard ----
    // Set by the module from the application's environment; tests set their own. Every account
    // page (the asset and real-estate pages too) reads these.
    static void setEnvironment(const ORVApplicationEnvironment& environment);
    static const ORVApplicationEnvironment& environment();
    static orv::Date now();
    // The sign-in problem of the service account, as the document's status reports it (none until
    // the document status lands; tests set a reader).
    using SignInErrorReader = std::function<std::optional<orv::Error>(ORVPrimaryAccountViewController* page)>;
    static void setSignInErrorReader(SignInErrorReader reader);
    // The document's transaction delete confirmation offered by the statement sheet.
    static void setTransactionDeleteConfirmation(ORVTransactionDeleteConfirmation confirmation);
    static ORVTransactionDeleteConfirmation transactionDeleteConfirmation();

    // ---- Layout ----
    QString primtiveFileName() const override { return QStringLiteral("ORVPrimaryAccount"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }
    QString primtiveFileNameForPrint() const override { return QStringLiteral("ORVPrimaryAccount-print"); }
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVPrimaryAccountViewController>& ownerBindings();
    // The search field's text ("searchString").
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;
    // The keys whose values change with `key` (the page's dependency table), the key itself first.
    static QStringList keysAffectedByKey(const QString& key);

    // ---- Item ----
    QString accountID() const;
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    // The register takes the keyboard first while it is shown (the search field above it takes the
    // focus by click, Tab or Find); any other aspect, the layout's first field.
    bool selectInitialFirstResponder() override;
    // Mode of the page as an item carries it: index + 1 below 3, else 0.
    qint64 mode() const;

    // ---- Refresh ----
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    const std::shared_ptr<ORVCAccountingContext>& mainContext() const { return m_mainContext; }
    const ORVPrimaryAccountHeaderState& header() const { return m_header; }
    ORVPrimaryAccountRoot shownRoot() const { return m_shownRoot; }
    bool firstTimeLoad() const { return m_firstTimeLoad; }

    // ---- Aspects ----
    const QList<ORVPrimaryAccountViewControllerAspect*>& aspects();
    quint64 selectedAspectIndex() const { return m_selectedAspectIndex; }
    void setSelectedAspectIndex(quint64 index);
    ORVPrimaryAccountViewControllerAspect* currentAspect() const;
    std::shared_ptr<ORVCLayoutContainerPrimitive> aspectContainer() const { return m_aspectContainer.lock(); }
    void setAspectContainer(const std::shared_ptr<ORVCLayoutContainerPrimitive>& container);
    static ORVPrimaryAccountSummaryKind summaryKindForAccountClass(quint64 accountClass);
    // The summary of the account's kind: bank, card, loan or investment (any other subtype).
    virtual ORVPrimaryAccountViewControllerAspect* summaryAspectForAccountClass(quint64 accountClass);
    void showRegisterAspect();
    // The register's table on screen (none before the register was shown).
    std::shared_ptr<ORVLineItemTablePrimitive> registerTable() const;
    void showStatementAspect();
    void showSummaryAspect();

    // ---- Filters and search ----
    const ORVPrimaryAccountFilterState& filters() const { return m_filters; }
    quint64 transactionTimeFilter() const { return m_filters.timeFilter; }
    quint64 transactionStatusFilter() const { return m_filters.statusFilter; }
    quint64 lineItemAccountStatusFilter() const { return m_filters.categoryFilter; }
    bool resolveGrouping() const { return m_filters.resolveGrouping; }
    // The filter menu as rebuilt at every refresh, load and filter command.
    const QList<ORVPrimaryAccountFilterMenuItem>& transactionFilterMenu() const { return m_transactionFilterMenu; }
    void refreshTransactionFilterMenu();
    std::shared_ptr<const ORVPrimaryAccountLineItemFilter> lineItemFilterPredicate() const;
    QString transactionFilterDescription() const { return ORVPrimaryAccountFilters::description(m_filters); }
    bool hasTransactionFilters() const { return ORVPrimaryAccountFilters::hasFilters(m_filters); }
    // A choice in the filter menu (its tag and whether the item is on now).
    void transactionFilterChanged(qint64 tag, bool on);
    void toggleResolveGrouping();
    // The filters reset to All for the moment (not stored).
    void clearTransactionFiltersTemporarily();
    void clearTransactionFilters();
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& search);
    bool findInSelection();
    const QString& selectedLineItemsTotalDescription() const { return m_selectedLineItemsTotalDescription; }
    void setSelectedLineItemsTotalDescription(const QString& description);

    // ---- Preferences ----
    void updateDisplayPreferences();
    QVariantMap storedPreferences() const;

    // ---- Status line ----
    QString statusImage() const;
    QString connectionStatusDescription() const;
    std::optional<orv::Error> signInError();
    // Re-announces the status line (the document status changed).
    void documentStatusDidChange();

    // ---- Commands ----
    // A new transaction in the register (shown first when another aspect is), of the type with
    // that unique id or the account's default type.
    bool insertNewTransaction(const QString& transactionTypeID = {});
    // Fills the Transaction menu's submenu with the types the account allows.
    void fillNewTransactionTypeMenu(QMenu* menu);
    bool makeNewStatement();
    bool editExistingStatement(const std::shared_ptr<ORVCAccountingStatement>& statement);
    bool adjustAccountBalance();
    // Opens the check setup sheet for the page's account; its OK saves the setup through the
    // document's write bracket. False while a setup runs or when no context can be made.
    bool configureCheckPrinting();
    bool showWebsite();
    // Navigates forward to the category spending report of the line item's transaction: its
    // categories from this account, or from every source account. False when the line item (or
    // the page's context) is missing.
    bool reportOnCategoryForLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool useAllSourceAccounts);
    // The line item a command's sender stands for, in the page's context (see the action's name).
    std::shared_ptr<ORVCAccountingLineItem> lineItemOfRow(const ORVMRepresentedObjectCommand& row);
    bool performFixUpCostBasis();
    bool importFiles();
    // Downloads the account's transactions through the document's refresh (this account alone),
    // under a progress item of the window's status area; a failure is shown in words. False
    // without a document or an online connection.
    bool downloadTransactions();
    // The account's connection status in the account-connection assistant (the window's).
    bool showAccountStatus();
    ORVStatementEditorWindowController* statementSheet() const { return m_statementSheet; }
    ORVPrimaryAccountAdjustBalanceWindowController* adjustBalanceController() const { return m_adjustBalanceController; }
    // Held while the account's check setup runs.
    ORVCheckPrintingController* checkPrintingController() const { return m_checkPrintingController; }
    QWidget* presentationWindow() const;
    void presentError(const orv::Error& error);
    // A sheet's context from the page's write access, committed through it by `commitSheetContext`
    // (in a document's window one undo step named `actionName`). Only a person's command asks for
    // one: when the document refuses (read-only, or closing) the refusal is shown and none answered.
    std::shared_ptr<ORVCAccountingContext> makeSheetContext();
    [[nodiscard]] static bool commitSheetContext(const QPointer<ORVPrimaryAccountViewController>& page,
                                                 const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName,
                                                 orv::Error* error);

    // ---- Bar ----
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override;
    // "Account": the page's action menu.
    QList<ORVDisplayableItemBarItem*> leadingBarItems() const override;
    QMenu* accountActionMenu() const;

    // ---- Window snapshot ----
    void updateSnapshotLines();

signals:
    // The page refreshed (after the current aspect did).
    void pageRefreshed();

protected:
    // The aspects a page makes; tests put recording aspects in.
    virtual ORVPrimaryAccountViewControllerAspect* makeTransactionListAspect();
    virtual ORVPrimaryAccountViewControllerAspect* makeStatementListAspect();
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;
    void representedObjectDidChange() override;
    ORVMResponder* forwardingResponder() const override { return currentAspect(); }

private:
    // Outside a document's window: a writable main-queue context of the window's engine.
    void registerCommands();
    void registerNewTransactionCommands();
    void announce(const QStringList& keys);
    void installAspect(quint64 index, bool sideEffects);
    void applyFiltersToRegister();
    void syncAspectButtons();
    void setShownRoot(ORVPrimaryAccountRoot root);
    void setFilters(const ORVPrimaryAccountFilterState& filters);
    void beginStatementSheet(const std::shared_ptr<ORVCAccountingContext>& context,
                             const std::shared_ptr<ORVCAccountingStatement>& statement);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QList<ORVPrimaryAccountViewControllerAspect*> m_aspects;
    quint64 m_selectedAspectIndex = 0;
    std::weak_ptr<ORVCLayoutContainerPrimitive> m_aspectContainer;
    std::shared_ptr<ORVCAccountingContext> m_mainContext;
    bool m_summaryMade = false;
    ORVPrimaryAccountHeaderState m_header;
    ORVPrimaryAccountRoot m_shownRoot = ORVPrimaryAccountRoot::Main;
    ORVPrimaryAccountFilterState m_filters;
    QList<ORVPrimaryAccountFilterMenuItem> m_transactionFilterMenu;
    QString m_searchString;
    QString m_selectedLineItemsTotalDescription;
    bool m_firstTimeLoad = false;
    bool m_loadingItem = false;
    ORVCLayoutPrimitivePtr m_mainPrimitive;
    ORVCLayoutPrimitivePtr m_accountMissingPrimitive;
    ORVCLayoutPrimitivePtr m_accountClassChangedPrimitive;
    ORVCLayoutPrimitivePtr m_statementAspectRoot;
    ORVCLayoutPrimitivePtr m_summaryPlaceholder;
    std::weak_ptr<ORVMLayoutMenuButtonPrimitive> m_filterButton;
    QPointer<ORVStatementEditorWindowController> m_statementSheet;
    QPointer<ORVPrimaryAccountAdjustBalanceWindowController> m_adjustBalanceController;
    QPointer<ORVCheckPrintingController> m_checkPrintingController;
    QList<ORVPrimaryAccountViewControllerAspect*> m_printAspects;
    mutable QList<ORVDisplayableItemBarItem*> m_trailingBarItems;
    mutable QList<ORVDisplayableItemBarItem*> m_leadingBarItems;
    mutable QPointer<QMenu> m_accountActionMenu;
};
