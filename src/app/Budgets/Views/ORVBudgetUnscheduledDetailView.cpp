/*
 * Builds the editing screen for one unscheduled budget item and turns the user's edits into
 * signals; amounts pass through as plain text and are not checked here. The constructor creates
 * and connects the widgets, and the setters then push in texts, the current frequency and the
 * month labels. Choosing a frequency does not itself show or hide the month panel; that takes a
 * call to setIrregularVisible. Month fields and labels sit in two parallel lists and are reached
 * by tag.
 */
#include "Budgets/Views/ORVBudgetUnscheduledDetailView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ORVBudgetUnscheduledDetailView::ORVBudgetUnscheduledDetailView(QWidget* parent)
    : QWidget(parent), m_informative(new QLabel(this)), m_category(new QLineEdit(this)), m_amount(new QLineEdit(this)),
      m_frequency(new QComboBox(this)), m_irregular(new QWidget(this)), m_estimate(new QLabel(this))
{
    m_informative->setWordWrap(true);
    m_estimate->setWordWrap(true);
    m_category->setObjectName(QStringLiteral("categoryTextField"));
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setAlignment(Qt::AlignRight);
    m_frequency->setObjectName(QStringLiteral("frequencyPopUp"));
    // The item data, not the position, is what frequencyChosen reports and showFrequency looks up,
    // so items may be reordered but their values must stay distinct.
    m_frequency->addItem(tr("Weekly"), 1);
    m_frequency->addItem(tr("Monthly"), 2);
    m_frequency->addItem(tr("Quarterly"), 3);
    m_frequency->addItem(tr("Yearly"), 4);
    m_frequency->addItem(tr("Monthly, a different amount each month"), -1);

    auto* form = new QFormLayout;
    form->addRow(tr("Category:"), m_category);
    form->addRow(tr("Amount:"), m_amount);
    form->addRow(tr("How often:"), m_frequency);

    auto* grid = new QGridLayout(m_irregular);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int index = 0; index < monthCount; ++index) {
        auto* label = new QLabel(m_irregular);
        label->setProperty("tag", firstLabelTag + index);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* field = new QLineEdit(m_irregular);
        field->setProperty("tag", index + 1);
        field->setAlignment(Qt::AlignRight);
        field->setMinimumWidth(70);
        // Three columns of four months.
        const int row = index % 4;
        // Each block of four months takes two grid columns, label then field. Index 5 lands in row
        // 1, columns 2 and 3, with field tag 6 and label tag 106.
        const int column = (index / 4) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
        m_labels.append(label);
        m_fields.append(field);
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { emit irregularFieldEdited(field->property("tag").toInt(), field->text()); });
    }
    m_irregular->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_informative);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addWidget(m_irregular);
    layout->addSpacing(6);
    layout->addWidget(m_estimate);
    layout->addStretch();

    // activated fires for the user's choice only, so showFrequency does not echo back as
    // frequencyChosen.
    connect(m_frequency, &QComboBox::activated, this, [this](int index) { emit frequencyChosen(m_frequency->itemData(index).toInt()); });
    connect(m_amount, &QLineEdit::editingFinished, this, [this] { emit amountEdited(m_amount->text()); });
}

void ORVBudgetUnscheduledDetailView::setInformativeText(const QString& text)
{
    m_informative->setText(text);
}

void ORVBudgetUnscheduledDetailView::setEstimateText(const QString& text)
{
    m_estimate->setText(text);
    // An empty sentence hides the label, so it takes no height in the layout.
    m_estimate->setVisible(!text.isEmpty());
}

void ORVBudgetUnscheduledDetailView::showFrequency(int frequency)
{
    // A value that no item carries gives -1, and the current choice then stays as it was.
    const int index = m_frequency->findData(frequency);
    if (index >= 0)
        m_frequency->setCurrentIndex(index);
}

void ORVBudgetUnscheduledDetailView::setIrregularVisible(bool visible)
{
    m_irregular->setVisible(visible);
}

void ORVBudgetUnscheduledDetailView::setMonthLabels(const QStringList& labels)
{
    // value() yields an empty string past the end, so a short list blanks the remaining labels and
    // surplus entries are ignored.
    for (int index = 0; index < m_labels.size(); ++index)
        m_labels.at(index)->setText(labels.value(index));
}

QLineEdit* ORVBudgetUnscheduledDetailView::irregularField(int tag) const
{
    return tag >= 1 && tag <= monthCount ? m_fields.at(tag - 1) : nullptr;
}

QLabel* ORVBudgetUnscheduledDetailView::irregularLabel(int tag) const
{
    // Tag 101 gives index 0 and tag 112 gives index 11.
    const int index = tag - firstLabelTag;
    return index >= 0 && index < monthCount ? m_labels.at(index) : nullptr;
}
