#pragma once
// The small forms the account-setup screens place in their placeholders: the account's name, kind
// and currency; its opening balance and the date of that balance; the link-to-asset question; and a
// property's postal address. Plain widgets: the steps fill and read them.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

class ORVAccountManualInfoView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountManualInfoView(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_nameField; }
    QComboBox* classPopup() const { return m_classPopup; }
    QComboBox* currencyPopup() const { return m_currencyPopup; }

private:
    QLineEdit* m_nameField;
    QComboBox* m_classPopup;
    QComboBox* m_currencyPopup;
};

class ORVAccountManualBalanceView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountManualBalanceView(QWidget* parent = nullptr);
    QLineEdit* balanceField() const { return m_balanceField; }
    QLineEdit* dateField() const { return m_dateField; }

private:
    QLineEdit* m_balanceField;
    QLineEdit* m_dateField;
};

class ORVAccountLinkToAssetView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountLinkToAssetView(QWidget* parent = nullptr);
    void setTexts(const QString& question, const QString& explanation);
    QLabel* questionLabel() const { return m_question; }
    QLabel* explanationLabel() const { return m_explanation; }

private:
    QLabel* m_question;
    QLabel* m_explanation;
};

class ORVAccountAddressView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountAddressView(QWidget* parent = nullptr);
    QLineEdit* streetField() const { return m_street; }
    QLineEdit* cityField() const { return m_city; }
    QLineEdit* stateField() const { return m_state; }
    QLineEdit* postalCodeField() const { return m_postalCode; }
    QComboBox* countryPopup() const { return m_country; }
    QLabel* stateLabel() const { return m_stateLabel; }
    QLabel* postalCodeLabel() const { return m_postalCodeLabel; }

private:
    QLineEdit* m_street;
    QLineEdit* m_city;
    QLineEdit* m_state;
    QLineEdit* m_postalCode;
    QComboBox* m_country;
    QLabel* m_stateLabel;
    QLabel* m_postalCodeLabel;
};
