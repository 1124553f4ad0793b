#pragma once
// The currency settings page: the layout "ORVCurrencySettings" (root "main"; the display-currency
// popup sending `selectDefaultCurrency:`, the table of currencies, and in each row a line per other
// currency with its "edit-exchange-rate-button" carrying the line). The user picks the document's
// display currency, adds, edits and deletes currencies in the currency sheet, edits one pair's rate
// in the rate sheet and downloads current rates. Every commit is checked: a failure is shown on the
// page's window and leaves nothing pending. Edit works on one selected row; Delete on a selection
// that leaves at least one currency. Main thread only.
#include "Settings/Presenters/ORVCurrencySettingsPresenter.h"

#include "Settings/Controllers/ORVSettingsPage.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVCurrencyEditorController;
class ORVCurrencyExchangeRateEditorController;
class ORVMCommand;
struct ORVMRepresentedObjectCommand;
class ORVCurrencySettingsTableSource;

inline const QString ORVCurrencySettingsEditBarButtonItemKey = QStringLiteral("ORVCurrencySettingsEditBarButtonItemKey");
inline const QString ORVCurrencySettingsDeleteBarButtonItemKey = QStringLiteral("ORVCurrencySettingsDeleteBarButtonItemKey");

class ORVCurrencySettingsViewController : public ORVSettingsSelectionPage {
    Q_OBJECT
public:
    inline static const QString editExchangeRateButtonIdentifier = QStringLiteral("edit-exchange-rate-button");

    explicit ORVCurrencySettingsViewController(QObject* parent = nullptr);
    ~ORVCurrencySettingsViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVCurrencySettings"); }

    ORVCurrencySettingsPresenter& presenter() { return m_presenter; }
    const QList<ORVCurrencySettingsViewInfoRef>& orderedCurrencies() const { return m_presenter.rows(); }

    // The popup's choice: the currency of that row becomes the document's display currency.
    void selectDefaultCurrency(const ORVMCommand& command);
    void selectDefaultCurrencyAtIndex(qint64 index);
    void insertNewCurrency();
    void editSelectedCurrency();
    void deleteSelectedCurrencies();
    void updateExchangeRates();
    // The line whose button sent the command opens the rate sheet of its pair.
    void updateExchangeRateForCurrencyTakenFromSender(const ORVMRepresentedObjectCommand& command);
    void editExchangeRate(const ORVExchangeRateInfo& line);
    // The sheets under way (null between sheets).
    ORVCurrencyEditorController* currencyEditor() const;
    ORVCurrencyExchangeRateEditorController* exchangeRateEditor() const;

    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVCurrencySettingsViewController>& ownerBindings();
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;

    void selectionDidChange() override;
    // The keyboard's way to a pair's rate in the one selected row: Right moves onto the row's
    // first line and on to the next, Left back to the previous line and off the lines, Escape off
    // them, Return on a line opens that pair's rate sheet. False for a key the page leaves to the
    // table (Return off the lines edits the currency).
    bool handleTableKey(int key);
    // The line of the selected row the keyboard stands on; none off the lines.
    std::optional<qsizetype> keyboardRateLine() const;

protected:
    std::shared_ptr<ORVCAccountingContext> presenterMainContext() const override { return m_presenter.mainContext(); }
    void setPresenterMainContext(const std::shared_ptr<ORVCAccountingContext>& context, ORVDocument* document) override
    {
        m_presenter.setMainContext(context, document);
    }
    void readRows() override;
    QStringList snapshotLines() const override;
    qsizetype rowCount() const override { return orderedCurrencies().size(); }
    QStringList itemIDsOfRows(const QList<qsizetype>& rows) const override { return m_presenter.currencyIDsOfRows(rows); }
    qsizetype rowOfItem(const QString& currencyID) const override { return m_presenter.rowOfCurrency(currencyID); }
    bool editEnabled(qsizetype selectedCount) const override { return ORVCurrencySettingsPresenter::editEnabled(selectedCount); }
    bool deleteEnabled(qsizetype selectedCount) const override { return m_presenter.deleteEnabled(selectedCount); }
    std::optional<qsizetype> rowToSelectAfterDeleting(qsizetype firstDeletedRow) const override
    {
        return m_presenter.rowToSelectAfterDeletingFrom(firstDeletedRow);
    }
    QHash<QString, ORVDisplayableItemBarItem*> makeBarButtonItems() override;
    bool barItemEnabled(const QString& key, qsizetype selectedCount) const override;

private:
    void registerActions();
    void presentCurrencyEditor(const QString& code);
    // Commits what a sheet changed; false after showing the failure.
    bool commitOrShowError();
    void requestExchangeRates();

    ORVCurrencySettingsPresenter m_presenter;
    // Guarded pointers to the sheets' controllers (children of the page).
    QPointer<QObject> m_currencyEditor;
    QPointer<QObject> m_rateEditor;
    std::optional<qint64> m_chosenDisplayCurrencyIndex;
};
