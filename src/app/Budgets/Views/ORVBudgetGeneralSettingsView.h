#pragma once
// The budget assistant's name and currency screen: the instruction, the name field with the
// model's refusal under it, the currency pop-up (shown only when the user chooses among two or
// more currencies), the fixed currency's notice and the date an existing budget's revision applies
// from. The step fills it and reads the name and the chosen currency back.
#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;

class ORVBudgetGeneralSettingsView : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString instruction;
        QString name;
        QList<std::pair<QString, QString>> currencies; // code, display name
        QString selectedCurrencyCode;
        bool showsCurrencyPopUp = false;
        QString currencyNotice; // empty: hidden
        QString effectiveDateNotice; // empty: hidden
    };

    explicit ORVBudgetGeneralSettingsView(QWidget* parent = nullptr);
    void setContent(const Content& content);

    QString name() const;
    // The chosen currency's code; empty without the pop-up.
    QString chosenCurrencyCode() const;
    // Empty hides the message.
    void showNameRefusal(const QString& message);

    QLineEdit* nameField() const { return m_name; }
    QComboBox* currencyPopUp() const { return m_currency; }
    QLabel* nameRefusalLabel() const { return m_refusal; }
    QLabel* instructionLabel() const { return m_instruction; }
    QLabel* currencyNoticeLabel() const { return m_currencyNotice; }
    QLabel* effectiveDateNoticeLabel() const { return m_effectiveDateNotice; }

private:
    QLabel* m_instruction;
    QLineEdit* m_name;
    QLabel* m_refusal;
    QLabel* m_currencyTitle;
    QComboBox* m_currency;
    QLabel* m_currencyNotice;
    QLabel* m_effectiveDateNotice;
};
