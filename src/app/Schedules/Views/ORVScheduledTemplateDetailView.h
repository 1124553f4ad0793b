#pragma once
// The body of the scheduled-transaction assistant's detail screen: the payee, the account it is drawn
// from, the transaction type, the amount, the category of the one line (or the sentence of its splits
// with "Edit..."), the first date and the repeat pattern (a pop-up of the seven standard patterns, each
// item's data its tag 0 to 6, or the custom page), "Options..." for the schedules and the sentence of
// how long it repeats. The step fills it and listens to its signals; the view holds no model.
#include <QWidget>

class ORVMAutoCompleteTextField;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class ORVScheduledTemplateDetailView : public QWidget {
    Q_OBJECT
public:
    // The pages of the two stacks, by their names.
    static inline const QString standardSchedulesPage = QStringLiteral("standardSchedules");
    static inline const QString customSchedulesPage = QStringLiteral("customSchedules");
    static inline const QString mainLineItemPage = QStringLiteral("mainLineItem");
    static inline const QString splitsPage = QStringLiteral("splits");
    static constexpr int customPattern = 7;

    explicit ORVScheduledTemplateDetailView(QWidget* parent = nullptr);

    QLabel* payeeLabel() const { return m_payeeLabel; }
    ORVMAutoCompleteTextField* payeeField() const { return m_payeeField; }
    QComboBox* sourceAccountPopUp() const { return m_sourceAccountPopUp; }
    QComboBox* transactionTypePopUp() const { return m_transactionTypePopUp; }
    QLineEdit* amountField() const { return m_amountField; }
    QLineEdit* categoryField() const { return m_categoryField; }
    QLabel* splitsDescriptionLabel() const { return m_splitsDescription; }
    QPushButton* splitsButton() const { return m_splitsButton; }
    QDateEdit* dateField() const { return m_dateField; }
    QComboBox* repeatPopUp() const { return m_repeatPopUp; }
    QPushButton* scheduleOptionsButton() const { return m_scheduleOptionsButton; }
    QLabel* endEffectiveDateLabel() const { return m_endEffectiveDate; }

    // A pattern 0 to 6 selects its item on the standard page; 7 (custom) shows the custom page.
    void showRepeatPattern(int pattern);
    int shownRepeatPattern() const;
    QString shownSchedulesPage() const;
    // Splits: the sentence and "Edit..."; one line: the category field and "Split...".
    void showSplits(const QString& description);
    void showMainLineItem();
    QString shownSplitsPage() const;

signals:
    // The user picked a standard pattern (its tag).
    void repeatIntervalChanged(int pattern);
    void showMoreSchedules();
    void showMoreLineItems();
    void selectedAccountChanged(int index);

private:
    QWidget* makeSchedulePages();
    QWidget* makeCategoryPages();

    QLabel* m_payeeLabel = nullptr;
    ORVMAutoCompleteTextField* m_payeeField = nullptr;
    QComboBox* m_sourceAccountPopUp = nullptr;
    QComboBox* m_transactionTypePopUp = nullptr;
    QLineEdit* m_amountField = nullptr;
    QStackedWidget* m_categoryPages = nullptr;
    QLineEdit* m_categoryField = nullptr;
    QLabel* m_splitsDescription = nullptr;
    QPushButton* m_splitsButton = nullptr;
    QDateEdit* m_dateField = nullptr;
    QStackedWidget* m_schedulePages = nullptr;
    QComboBox* m_repeatPopUp = nullptr;
    QPushButton* m_scheduleOptionsButton = nullptr;
    QLabel* m_endEffectiveDate = nullptr;
};
