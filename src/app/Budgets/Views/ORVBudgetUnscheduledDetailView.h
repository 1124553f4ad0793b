#pragma once
// The unscheduled budget item's screen: an explanation, the category field, the amount field, the
// frequency pop-up (weekly, monthly, quarterly, yearly, or twelve monthly amounts), twelve month
// fields with their labels shown only for twelve amounts, and the sentence of what actually went
// through the category in the period before. Fields carry their tags as the "tag" property
// (1 to 12 for the month fields, 101 to 112 for their labels).
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

class ORVBudgetUnscheduledDetailView : public QWidget {
    Q_OBJECT
public:
    static constexpr int monthCount = 12;
    static constexpr int firstLabelTag = 101;

    explicit ORVBudgetUnscheduledDetailView(QWidget* parent = nullptr);

    void setInformativeText(const QString& text);
    void setEstimateText(const QString& text);
    // The pop-up's item carrying the value becomes current (without a signal).
    void showFrequency(int frequency);
    void setIrregularVisible(bool visible);
    void setMonthLabels(const QStringList& labels);

    QLabel* informativeLabel() const { return m_informative; }
    QLineEdit* categoryTextField() const { return m_category; }
    QLineEdit* amountField() const { return m_amount; }
    QComboBox* frequencyPopUp() const { return m_frequency; }
    QLabel* estimateLabel() const { return m_estimate; }
    QWidget* irregularPanel() const { return m_irregular; }
    // The field or label of the tag; null for another tag.
    QLineEdit* irregularField(int tag) const;
    QLabel* irregularLabel(int tag) const;

signals:
    void frequencyChosen(int frequency);
    void amountEdited(const QString& text);
    void irregularFieldEdited(int tag, const QString& text);

private:
    QLabel* m_informative;
    QLineEdit* m_category;
    QLineEdit* m_amount;
    QComboBox* m_frequency;
    QWidget* m_irregular;
    QList<QLineEdit*> m_fields;
    QList<QLabel*> m_labels;
    QLabel* m_estimate;
};
