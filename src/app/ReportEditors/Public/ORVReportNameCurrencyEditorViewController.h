#pragma once
// The header of the report editor: the report's name in a text field and its currency in a pop-up
// listing the document's active currencies after an entry for the document currency (no currency
// of the report's own). `edited` turns true when the name is typed in or a currency is chosen.
// Main thread.
#include "MacOSSupport/Controllers/ORVMViewController.h"

#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingCurrencyInfo;
class QComboBox;
class QLineEdit;

class ORVReportNameCurrencyEditorViewController : public ORVMViewController {
    Q_OBJECT
public:
    using CurrencyInfos = QList<std::shared_ptr<ORVCAccountingCurrencyInfo>>;

    // `documentCurrencyID` is the display currency of the document (what the first entry names).
    ORVReportNameCurrencyEditorViewController(const QString& reportName, const QString& currencyID, CurrencyInfos currencyInfos,
                                              const QString& documentCurrencyID, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    // Null for the document currency.
    const QString& currencyID() const { return m_currencyID; }
    const CurrencyInfos& currencyInfos() const { return m_currencyInfos; }
    // The chosen currency; null for the document currency entry. Setting it sets `currencyID`.
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& selectedCurrencyInfo() const { return m_selectedCurrencyInfo; }
    void setSelectedCurrencyInfo(const std::shared_ptr<ORVCAccountingCurrencyInfo>& info);
    const QString& documentCurrencyID() const { return m_documentCurrencyID; }
    // "Document Currency (<code> <symbol>)"; the code alone names it when the document's currency
    // is not in the list.
    QString documentCurrencyTitle() const;

    bool edited() const { return m_edited; }
    // Called once, when `edited` first turns true.
    void setEditedObserver(std::function<void()> observer) { m_editedObserver = std::move(observer); }

    // The view's controls (null until it is loaded).
    QLineEdit* nameField() const { return m_nameField; }
    QComboBox* currencyPopUpButton() const { return m_currencyPopUpButton; }

protected:
    QWidget* loadView() override;

private:
    void markEdited();

    QString m_name;
    QString m_currencyID;
    CurrencyInfos m_currencyInfos;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_selectedCurrencyInfo;
    QString m_documentCurrencyID;
    bool m_edited = false;
    std::function<void()> m_editedObserver;
    QLineEdit* m_nameField = nullptr;
    QComboBox* m_currencyPopUpButton = nullptr;
};
