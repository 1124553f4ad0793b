#pragma once
// The securities page: the layout "ORVSecurityList" (root "main": the Add, Edit and Delete buttons,
// "Hide unheld", the search field "search" and the table of securities by symbol with each one's
// type picture, symbol, name, type, risk and note) above the price area, shown while exactly one
// security is selected: the selected security's prices as the scrolling chart with its ruler and
// the day form below it (date, open, close, high, low; a bond's prices in percent of par), with
// Add, Delete, Delete All and the Download menu.
//
// Each refresh rebuilds the list on the window's calculation queue (Presenters/
// ORVSecuritySettingsPresenter) and reads the selected security's price history there as chart
// points; the completions publish them on the main thread, the list keeping its selection by
// unique id (else the first row). The page touches no stored object: securities are added and
// edited in the security sheet on a writing context of the document, prices written through the
// write bracket (Presenters/ORVSecurityPriceEditing), securities and prices deleted by the
// document after its confirmation; every refusal reaches the page's window in words, and the page
// then shows what is stored. Main thread only.
#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Investments/Presenters/ORVSecurityListViewInfo.h"
#include "Investments/Presenters/ORVSecurityPriceChartDataPoint.h"
#include "Investments/Presenters/ORVSecurityPriceEditor.h"
#include "Investments/Views/ORVSecurityPriceChartView.h"
#include "Investments/Views/ORVSecurityPriceHistoryView.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "platform/Error.h"

#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

class ORVCLayoutTablePrimitive;
class ORVDisplayableItemBarItem;
class ORVDocumentAccess;
class ORVFNumberFormatter;
class ORVMSheetPresenter;
class ORVSecuritySettingsTableSource;

inline const QString ORVSecuritySettingsEditBarButtonItemKey = QStringLiteral("ORVSecuritySettingsEditBarButtonItemKey");
inline const QString ORVSecuritySettingsDeleteBarButtonItemKey = QStringLiteral("ORVSecuritySettingsDeleteBarButtonItemKey");

class ORVSecuritySettingsViewController : public ORVLayoutViewController,
                                          public ORVDisplayableItemContentViewController,
                                          public ORVSecurityPriceChartViewDataSource,
                                          public ORVSecurityPriceChartViewDelegate {
    Q_OBJECT
public:
    explicit ORVSecuritySettingsViewController(QObject* parent = nullptr);
    ~ORVSecuritySettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVSecurityList"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }
    // "Edit" and "Delete" by key, made on first use.
    const QHash<QString, ORVDisplayableItemBarItem*>& barButtonItems() const;

    // ---- The list ----
    const QList<ORVSecurityListViewInfoRef>& orderedSecurities() const { return m_orderedSecurities; }
    const std::shared_ptr<ORVCLayoutTablePrimitive>& tablePrimitive() const { return m_tablePrimitive; }
    QList<qsizetype> selectedRows() const;
    // Selects the rows (scrolling the first into view) and follows the selection.
    void selectRows(const QList<qsizetype>& rows);
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& text);
    bool hidesUnheldSecurities() const;
    // Stores the setting (its refusal on the window), then rebuilds the list.
    void setHidesUnheldSecurities(bool hides);
    // Unique id of the one selected security; empty when none or several are selected.
    const QString& selectedSecurityID() const { return m_selectedSecurityID; }
    qint64 refreshCount() const { return m_refreshCount; }

    void insertNewSecurity();
    void editSelectedSecurity();
    void deleteSelectedSecurities();
    void findInSelection();
    // The sheet of the add or edit under way (null between sheets).
    ORVSecurityEditorController* securityEditor() const { return m_securityEditor; }

    // ---- The price area ----
    ORVSecurityPriceHistoryView* priceArea() const { return m_priceArea; }
    ORVSecurityPriceChartView* priceChartView() const { return m_priceChartView; }
    ORVSecurityPriceEditor& securityPriceEditor() { return m_securityPriceEditor; }
    // The day form's field of the tag (1 date, 2 open, 3 close, 4 high, 5 low).
    QLineEdit* priceField(int tag) const;
    QPushButton* addPriceButton() const { return m_addPriceButton; }
    QPushButton* deletePriceButton() const { return m_deletePriceButton; }
    QPushButton* deleteAllPricesButton() const { return m_deleteAllPricesButton; }
    QToolButton* downloadButton() const { return m_downloadButton; }
    QMenu* downloadMenu() const { return m_downloadMenu; }
    // The field's text was edited (its editing ended): the date chooses the day, a price is written.
    void priceFieldDidEndEditing(int tag);
    void addNewSecurityPriceForSelectedDate();
    void deleteSecurityPrices();
    void deleteSelectedSecurityPrice();
    // Behaviours of the document's price update: 0 today's price, 4 the past year, 2 since the
    // newest transaction.
    void downloadSecurityPrices(qint64 behavior);

    // ---- The chart's source and delegate ----
    qsizetype numberOfDataPointsInPriceChart(const ORVSecurityPriceChartView* chart) const override;
    // The security whose price history the chart and the day's form show (empty for none).
    const QString& priceHistorySecurityID() const { return m_dataPointsSecurityID; }
    const ORVSecurityPriceChartViewDataPoint& priceChartDataPointAtIndex(const ORVSecurityPriceChartView* chart,
                                                                         qsizetype index) const override;
    void priceChartDidChangeSelectedDate(ORVSecurityPriceChartView* chart, const std::optional<orv::Date>& date,
                                         const ORVSecurityPriceChartViewDataPoint* dataPoint) override;

    void presentError(const orv::Error& error);

    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVSecuritySettingsViewController>& ownerBindings();
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;

    void selectionDidChange();

signals:
    // The list was published (after its selection was restored).
    void refreshed();
    // The chart reloaded the selected security's prices.
    void priceHistoryReloaded();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void registerActions();
    QWidget* makePriceArea();
    QWidget* makeDayForm();
    void refreshSecuritiesList();
    void refreshPriceHistory();
    // The chart shows these points (of that security) from now on.
    void showDataPoints(QList<ORVSecurityPriceChartDataPoint> points, const QString& securityID);
    void publishRows(const QList<ORVSecurityListViewInfoRef>& rows, const QStringList& rememberedIDs);
    void setSelectedSecurityID(const QString& securityID);
    void selectionRefreshDidFinish(const QString& securityID, bool done);
    // A read of the selected security's prices finished and the chart shows them.
    void selectedSecurityPricesDidArrive(const QString& securityID);
    // The day form edits the security's prices from now on (its formatter, context and security).
    void prepareDayFormForSecurity(const QString& securityID);
    // Chooses the newest day of the shown prices while the security, newly selected, has none chosen.
    void chooseNewestDayIfPending(const QString& securityID);
    void selectSecurityAfterRefresh(const QString& securityID);
    void chooseDay(const std::optional<orv::Date>& date);
    // The price a field's text holds (none for an empty text); false, with the refusal shown, for a
    // text that is no price.
    bool readPrice(const QString& text, std::optional<orv::Decimal>* price);
    void showDayForm();
    void presentSecurityEditor(const QString& securityID);
    void securityEditorDidEnd(const std::shared_ptr<class ORVCAccountingContext>& context, const QString& securityID, bool saved);
    ORVDocumentAccess documentAccess() const;
    orv::Date now() const;
    void changed(const QStringList& keys);
    void updateBarItems();
    void updateSnapshotLines();
    ORVMSheetPresenter& sheetPresenter();
    QWidget* presentationWindow() const;

    std::shared_ptr<ORVSecuritySettingsTableSource> m_tableSource;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_tablePrimitive;
    QList<ORVSecurityListViewInfoRef> m_orderedSecurities;
    QString m_searchString;
    QString m_selectedSecurityID;
    mutable QHash<QString, ORVDisplayableItemBarItem*> m_barButtonItems;
    ORVSecurityPriceEditor m_securityPriceEditor;
    QList<ORVSecurityPriceChartDataPoint> m_dataPoints;
    std::shared_ptr<ORVFNumberFormatter> m_priceFormatter;
    QPointer<ORVSecurityEditorController> m_securityEditor;
    QPointer<QWidget> m_pageView;
    QPointer<ORVSecurityPriceHistoryView> m_priceArea;
    QPointer<ORVSecurityPriceChartScrollArea> m_priceScrollArea;
    QPointer<ORVSecurityPriceChartView> m_priceChartView;
    QList<QPointer<QLineEdit>> m_priceFields;
    QPointer<QPushButton> m_addPriceButton;
    QPointer<QPushButton> m_deletePriceButton;
    QPointer<QPushButton> m_deleteAllPricesButton;
    QPointer<QToolButton> m_downloadButton;
    QPointer<QMenu> m_downloadMenu;
    qint64 m_refreshCount = 0;
    // Which history the chart shows (a refresh for another security drops it).
    QString m_dataPointsSecurityID;
    // The security selected last, until a day of it is chosen: the newest day is chosen when its
    // prices arrive, by the selection's own refresh or, when a later change of the document cut
    // that one short, by the refresh that follows.
    QString m_newestDayPendingSecurityID;
    // The chart is reloading: its selection changes are not the user's.
    bool m_reloadingChart = false;
};
