#pragma once
// The report-setup assistant's last screen: the report's name, and, in a document of several
// currencies, whether the report uses the document's currency or one chosen from a pop-up (usable
// while the box is off). The view tells what the user did; the step writes.
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

class ORVReportNameCurrencyView : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString name;
        // "Use document currency (<code>)".
        QString documentCurrencyDescription;
        QStringList currencyTitles;
        bool showsCurrencyOptions = false;
        bool useDocumentCurrency = true;
        // The pop-up's row; -1 for none.
        int selectedCurrency = -1;
    };

    explicit ORVReportNameCurrencyView(QWidget* parent = nullptr);

    // Tells nobody.
    void setContent(const Content& content);
    void setUseDocumentCurrency(bool use);

    QLineEdit* nameField() const { return m_nameField; }
    QCheckBox* documentCurrencyCheckBox() const { return m_documentCurrency; }
    QComboBox* currencyPopUp() const { return m_currencyPopUp; }

signals:
    void nameEdited(const QString& name);
    void documentCurrencyToggled(bool use);
    void currencyChosen(int row);

private:
    QLineEdit* m_nameField = nullptr;
    QCheckBox* m_documentCurrency = nullptr;
    QComboBox* m_currencyPopUp = nullptr;
};
