#pragma once
// The page of an asset account of the classes Automobile, Collectible and Artwork (subtype 1 other
// than plain Asset and Real Estate), on the layout "ORVPrimaryAccountAsset" ("main"; printed from
// "ORVPrimaryAccountAsset-print"): the account's name and note, its value with the date of that
// value, the debt secured by the asset and the equity, a chart of the last 24 months (value and
// secured debt per month; a click on a month opens that month's category spending report of the
// account), the account's register, and the commands "Adjust Balance" and "New Transaction".
//
// Every refresh reads the account in the page's read-only main-queue context (made at the first
// refresh), shows the "account-missing" root for an account that is gone and the
// "account-class-changed" root for one whose class no longer belongs on the page (both checked
// again at every refresh), cancels the value history in progress and starts a new one on the
// window's calculation queue, and reloads the register. Only the current run's results reach the
// page: its final values, and its months once it finished. The real-estate page derives from it.
// Main thread only.
#include "AccountViews/Controllers/ORVPrimaryAccountAssetRegister.h"
#include "AccountViews/Presenters/ORVPrimaryAccountAssetChartAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountHeader.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVApplicationEnvironment;
class ORVBarChartView;
class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVMSheetPresenter;
class ORVPrimaryAccountAdjustRealEstateBalanceWindowController;
class ORVPrimaryAccountValueHistoryOperation;
namespace orv {
class UserDefaults;
}

class ORVPrimaryAccountAssetViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    explicit ORVPrimaryAccountAssetViewController(QObject* parent = nullptr);
    ~ORVPrimaryAccountAssetViewController() override;

    // ---- What the pages read of the application: its clock, settings and sheets ----
    // The account pages' environment (`ORVPrimaryAccountViewController::setEnvironment`).
    static orv::Date now();
    static ORVMSheetPresenter& sheetPresenter();
    static orv::UserDefaults& userDefaults();

    // ---- Layout ----
    QString primtiveFileName() const override { return QStringLiteral("ORVPrimaryAccountAsset"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }
    QString primtiveFileNameForPrint() const override { return QStringLiteral("ORVPrimaryAccountAsset-print"); }
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVPrimaryAccountAssetViewController>& ownerBindings();

    // ---- Item ----
    QString accountID() const;
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- Refresh ----
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    const std::shared_ptr<ORVCAccountingContext>& mainContext() const { return m_mainContext; }
    ORVPrimaryAccountRoot shownRoot() const { return m_shownRoot; }

    // ---- What the page shows ----
    const QString& accountName() const { return m_accountName; }
    const QString& accountNote() const { return m_accountNote; }
    const std::optional<orv::Decimal>& assetValue() const { return m_assetValue; }
    const std::optional<orv::Decimal>& liabilityValue() const { return m_liabilityValue; }
    const std::optional<orv::Decimal>& equityValue() const { return m_equityValue; }
    // "Value on <short date>", or "Value" while the account has no transactions.
    const QString& knownValueLabelString() const { return m_knownValueLabelString; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency() const { return m_currency; }
    // The amount in the account's currency ("" for none).
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    virtual bool canRecordValueChange() const { return true; }
    bool showSelectedLineItemTotal() const { return true; }
    const QString& selectedLineItemsTotalDescription() const { return m_selectedLineItemsTotalDescription; }
    void setSelectedLineItemsTotalDescription(const QString& description);

    // ---- The chart ----
    const QList<ORVPrimaryAccountAssetBarItem>& barItems() const { return m_chart.barItems; }
    const ORVPrimaryAccountAssetChartAnswers& chartAnswers() const { return m_chart; }
    ORVBarChartView* barChartView() const { return m_barChartView; }
    const std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>& currentOperation() const { return m_currentOperation; }
    // The number of the current value history run (each refresh starts the next).
    quint64 currentRun() const { return m_runNumber; }
    // Navigates forward to the category spending report of the month's bar (this account its
    // only source, daily bars); false outside the bars.
    bool openMonthReport(qint64 group);
    // The chart's answers: section colours of the page's charts and the net-value line.
    virtual bool isRealEstatePage() const { return false; }
    virtual bool displayNetValueLine() const { return false; }

    // ---- The register ----
    ORVPrimaryAccountAssetRegister* assetRegister() const { return m_register.get(); }
    void reloadLineItems();
    std::shared_ptr<ORVLineItemTablePrimitive> lineItemTablePrimitive() const { return m_register->lineItemTablePrimitive(); }

    // ---- Commands ----
    // The register starts a new transaction of the account; false while an edit is open.
    bool insertNewTransaction();
    // The real-estate adjust sheet on the page's window for the value on a day; committed on 1
    // (through the document's write bracket: one undo step).
    bool adjustAccountBalance();
    ORVPrimaryAccountAdjustRealEstateBalanceWindowController* adjustBalanceWindowController() const
    {
        return m_adjustBalanceWindowController;
    }
    QWidget* presentationWindow() const;
    void presentError(const orv::Error& error);
    // A sheet's or assistant's context: from the document's door in a document's window, else a
    // writable main-queue context of the window's engine. Only a person's command asks for one:
    // when the document refuses (read-only, or closing) the refusal is shown and none answered.
    std::shared_ptr<ORVCAccountingContext> makeSheetContext();

    // ---- What a value history run hands the page (main thread; other runs' are dropped) ----
    // The final values of the current run.
    void takeFinalValues(quint64 run, const orv::Decimal& assetValue, const std::optional<orv::Decimal>& liabilityValue,
                         const std::optional<orv::Date>& balanceDate);
    // The months of the current run; taken only when it finished.
    void takeBarItems(quint64 run, bool finished, const QList<ORVPrimaryAccountAssetBarItem>& items);

    // ---- Window snapshot ----
    void updateSnapshotLines();

signals:
    // The page refreshed.
    void pageRefreshed();
    // The current value history delivered its final values (`finished` false: cancelled).
    void valueHistoryDelivered(bool finished);

protected:
    // The page observing its table under its own context.
    ORVPrimaryAccountAssetViewController(void* selectionContext, QObject* parent);
    // Whether an account of the subtype and class belongs on this page.
    virtual bool accountBelongsOnPage(quint64 subType, quint64 accountClass) const;
    // Reads what the page adds of the account, in the page's context on its queue, before the
    // name and note are taken (nothing for the asset page).
    virtual void readAccountDetails(ORVCAccountingContext& context, const QString& accountID);
    // Makes the value history run of the refresh and queues it.
    virtual void startValueHistory(quint64 run);
    // After the register reloaded (the real-estate page refreshes its estimate).
    virtual void didRefreshData() {}
    // After the final values of the current run arrived.
    virtual void finalValuesDidChange() {}
    void setCurrentOperation(const std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>& operation) { m_currentOperation = operation; }
    void setOperationConsumer(const std::shared_ptr<void>& consumer) { m_currentConsumer = consumer; }
    // Announces the keys to the layout's bindings.
    void announce(const QStringList& keys);
    // The keys whose values the page's text keys follow (the texts, the amounts).
    virtual QStringList valueKeys() const;
    virtual void appendSnapshotLines(QStringList& lines) const;
    void setAdjustSheet(ORVPrimaryAccountAdjustRealEstateBalanceWindowController* sheet) { m_adjustBalanceWindowController = sheet; }
    // Shows the real-estate adjust sheet for the value on the day; the context is committed on 1.
    bool beginAdjustSheet(const std::optional<orv::Decimal>& value, const orv::Date& onDate);

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void representedObjectDidChange() override;

private:
    class ChartSource;
    void registerCommands();
    void setShownRoot(ORVPrimaryAccountRoot root);
    void attachChart(ORVBarChartView* chart);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<ORVCAccountingContext> m_mainContext;
    std::unique_ptr<ORVPrimaryAccountAssetRegister> m_register;
    std::shared_ptr<ChartSource> m_chartSource;
    ORVPrimaryAccountAssetChartAnswers m_chart;
    QPointer<ORVBarChartView> m_barChartView;
    QList<QPointer<ORVBarChartView>> m_printCharts;
    std::shared_ptr<ORVPrimaryAccountValueHistoryOperation> m_currentOperation;
    std::shared_ptr<void> m_currentConsumer;
    quint64 m_runNumber = 0;
    ORVPrimaryAccountRoot m_shownRoot = ORVPrimaryAccountRoot::Main;
    ORVCLayoutPrimitivePtr m_mainPrimitive;
    ORVCLayoutPrimitivePtr m_accountMissingPrimitive;
    ORVCLayoutPrimitivePtr m_accountClassChangedPrimitive;
    QString m_accountName;
    QString m_accountNote;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    std::optional<orv::Decimal> m_assetValue;
    std::optional<orv::Decimal> m_liabilityValue;
    std::optional<orv::Decimal> m_equityValue;
    QString m_knownValueLabelString;
    QString m_selectedLineItemsTotalDescription;
    QPointer<ORVPrimaryAccountAdjustRealEstateBalanceWindowController> m_adjustBalanceWindowController;
};
