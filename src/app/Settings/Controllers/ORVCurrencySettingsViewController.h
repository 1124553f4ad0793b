#pragma once
// The currency settings page: the layout "ORVCurrencySettings" (root "main"; the display-currency
// popup sending `selectDefaultCurrency:`, the table of currencies, and in each row a line per other
// currency with its "edit-exchange-rate-button" carrying the line). The user picks the document's
// display currency, adds, edits and deletes currencies in the currency sheet, edits one pair's rate
// in the rate sheet and downloads current rates. Every commit is checked: a failure is shown on the
// page's window and leaves nothing pending. Edit works on one selected row; Delete on a selection
// that leaves at least one currency. Main thread only.
#include "Settings/Presenters/ORVCurrencySettingsPresenter.h"

#include "Settings/Controllers/ORVSettingsPageTable.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

class ORVCLayoutTablePrimitive;
class ORVCurrencyEditorController;
class ORVCurrencyExchangeRateEditorController;
class ORVDisplayableItemBarItem;
class ORVMCommand;
class ORVMSheetPresenter;
class ORVCurrencySettingsTableSource;

inline const QString ORVCurrencySettingsEditBarButtonItemKey = QStringLiteral("ORVCurrencySettingsEditBarButtonItemKey");
inline const QString ORVCurrencySettingsDeleteBarButtonItemKey = QStringLiteral("ORVCurrencySettingsDeleteBarButtonItemKey");

class ORVCurrencySettingsViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    inline static const QString editExchangeRateButtonIdentifier = QStringLiteral("edit-exchange-rate-button");

    explicit ORVCurrencySettingsViewController(QObject* parent = nullptr);
    ~ORVCurrencySettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVCurrencySettings"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }
    // The two bar items by key, made on first use.
    const QHash<QString, ORVDisplayableItemBarItem*>& barButtonItems() const;

    ORVCurrencySettingsPresenter& presenter() { return m_presenter; }
    const QList<ORVCurrencySettingsViewInfoRef>& orderedCurrencies() const { return m_presenter.rows(); }
    const std::shared_ptr<ORVCLayoutTablePrimitive>& tablePrimitive() const { return m_table.primitive(); }
    QList<qsizetype> selectedRows() const;
    void selectRows(const QList<qsizetype>& rows);
    qint64 refreshCount() const { return m_refreshCount; }

    // The popup's choice: the currency of that row becomes the document's display currency.
    void selectDefaultCurrency(const ORVMCommand& command);
    void selectDefaultCurrencyAtIndex(qint64 index);
    void insertNewCurrency();
    void editSelectedCurrency();
    void deleteSelectedCurrencies();
    void updateExchangeRates();
    // The line whose button sent the command opens the rate sheet of its pair.
    void updateExchangeRateForCurrencyTakenFromSender(const ORVMCommand& command);
    void editExchangeRate(const ORVExchangeRateInfo& line);
    // The sheets under way (null between sheets).
    ORVCurrencyEditorController* currencyEditor() const;
    ORVCurrencyExchangeRateEditorController* exchangeRateEditor() const;

    void presentError(const orv::Error& error);

    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;

    void selectionDidChange();
    // The keyboard's way to a pair's rate in the one selected row: Right moves onto the row's
    // first line and on to the next, Left back to the previous line and off the lines, Escape off
    // them, Return on a line opens that pair's rate sheet. False for a key the page leaves to the
    // table (Return off the lines edits the currency).
    bool handleTableKey(int key);
    // The line of the selected row the keyboard stands on; none off the lines.
    std::optional<qsizetype> keyboardRateLine() const;

signals:
    void refreshed();

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void registerActions();
    std::shared_ptr<ORVCAccountingContext> mainContext();
    void presentCurrencyEditor(const QString& code);
    // Commits what a sheet changed; false after showing the failure.
    bool commitOrShowError();
    void selectCurrencyAfterRefresh(const QString& currencyID);
    void requestExchangeRates();
    void updateBarItems();
    void changed(const QStringList& keys);
    void updateSnapshotLines();
    ORVMSheetPresenter& sheetPresenter();
    QWidget* presentationWindow() const;

    ORVCurrencySettingsPresenter m_presenter;
    std::shared_ptr<ORVCurrencySettingsTableSource> m_tableSource;
    ORVSettingsPageTable m_table;
    mutable QHash<QString, ORVDisplayableItemBarItem*> m_barButtonItems;
    // Guarded pointers to the sheets' controllers (children of the page).
    QPointer<QObject> m_currencyEditor;
    QPointer<QObject> m_rateEditor;
    std::optional<qint64> m_chosenDisplayCurrencyIndex;
    bool m_selectsInitialRow = false;
    qint64 m_refreshCount = 0;
};
