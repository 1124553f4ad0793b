#pragma once
// The views of the setup assistant's screens: a prompt over a column of large choice buttons (the
// source of the new document, the kind of older data, the category list, the latter with the
// currency and fiscal-year pop-ups above), the radio group of the kinds of import file, the
// choose-file screen's prompt and button, and the last screen's text. The steps fill them and
// hear the user's changes through their signals.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

class ORVAssistantActionButtonView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// A prompt and the given number of choice buttons under it; a choice goes on at once.
class ORVDocumentSetupChoiceView : public QWidget {
    Q_OBJECT
public:
    ORVDocumentSetupChoiceView(const QString& prompt, const QStringList& buttonNames, QWidget* parent = nullptr);
    // By position, as made.
    ORVAssistantActionButtonView* button(int index) const { return m_buttons.value(index); }
    QList<ORVAssistantActionButtonView*> buttons() const { return m_buttons; }

protected:
    // Above the prompt and the buttons (the category screen's pop-ups).
    void addHeader(QWidget* header);

private:
    QList<ORVAssistantActionButtonView*> m_buttons;
};

// The two category lists, the currency pop-up and the fiscal year's month and day pop-ups.
class ORVDocumentCategorySelectionView : public ORVDocumentSetupChoiceView {
    Q_OBJECT
public:
    explicit ORVDocumentCategorySelectionView(QWidget* parent = nullptr);
    ORVAssistantActionButtonView* homeCategoriesButton() const { return button(0); }
    ORVAssistantActionButtonView* businessCategoriesButton() const { return button(1); }
    QComboBox* currencyPopUp() const { return m_currency; }
    QComboBox* monthPopUp() const { return m_month; }
    QComboBox* dayPopUp() const { return m_day; }

    // The rows "<name> (<code>)" tagged with the codes, and the one selected; without telling.
    void setCurrencies(const QList<std::pair<QString, QString>>& codesAndNames, const QString& selectedCode);
    // The month (1...12) and day selected, the day pop-up listing that month's days; without telling.
    void setFiscalYearStart(unsigned month, unsigned day, unsigned daysInMonth);

signals:
    void currencyChosen(const QString& code);
    void fiscalYearStartChosen(unsigned month, unsigned day);

private:
    void tellFiscalYearStart();

    QComboBox* m_currency;
    QComboBox* m_month;
    QComboBox* m_day;
    bool m_filling = false;
};

// The kinds of import file as radio buttons, each tagged with its value.
class ORVDocumentImportSoftwareView : public QWidget {
    Q_OBJECT
public:
    explicit ORVDocumentImportSoftwareView(const QList<std::pair<quint64, QString>>& choices, QWidget* parent = nullptr);
    void setChosen(quint64 value);
    quint64 chosen() const;
    QButtonGroup* group() const { return m_group; }

signals:
    void choiceChanged(quint64 value);

private:
    QButtonGroup* m_group;
};

// A text and one button (the choose-file screen's "Choose…").
class ORVDocumentSetupMessageView : public QWidget {
    Q_OBJECT
public:
    ORVDocumentSetupMessageView(const QString& message, const QString& buttonTitle, QWidget* parent = nullptr);
    QLabel* messageField() const { return m_message; }
    // None without a button title.
    QPushButton* button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QLabel* m_message;
    QPushButton* m_button = nullptr;
};

// The offer of the standard reports: a check box and the text of what it means.
class ORVDocumentCreateReportsView : public QWidget {
    Q_OBJECT
public:
    explicit ORVDocumentCreateReportsView(QWidget* parent = nullptr);
    // Shows the choice and its text without telling.
    void setChoice(bool createReports, const QString& description);
    QCheckBox* checkBox() const { return m_checkBox; }
    QLabel* descriptionField() const { return m_description; }

signals:
    void choiceChanged(bool createReports);

private:
    QCheckBox* m_checkBox;
    QLabel* m_description;
};

// The accounts and their class pop-ups, one row each.
class ORVDocumentAccountClassesView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString name;
        QList<std::pair<quint64, QString>> choices; // class code, display name
        quint64 selected = 0;
    };
    explicit ORVDocumentAccountClassesView(QWidget* parent = nullptr);
    // Shows the rows without telling.
    void setRows(const QList<Row>& rows);
    QTableWidget* table() const { return m_table; }
    // The class pop-up of a row; none outside the rows.
    QComboBox* classPopUp(int row) const;

signals:
    void classChosen(int row, quint64 accountClass);

private:
    QTableWidget* m_table;
};
