/*
 * Lays out the form and switches two of its rows between two stacked pages each: the category
 * field or the splits sentence, the repeat pop-up or the custom sentence. The stacks themselves
 * are the state: the show methods turn a page and the shown methods read it back, so no separate
 * flag has to be kept in step. User actions leave as signals and turn no page here; whoever
 * listens calls the show methods. Both stacks must be built before the constructor connects their
 * controls and sets the starting pages.
 */
#include "Schedules/Views/ORVScheduledTemplateDetailView.h"

#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString detailViewText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetScheduledTemplateDetailStep", text);
}

// The pop-up's items in tag order.
const char* const detailViewPatternTitles[] = {"Weekly",           "Every two weeks", "Twice a month", "Monthly",
                                               "Every six months", "Quarterly",       "Yearly"};

// A field and its button: the field takes the room, the button stands at the row's right edge as
// wide as the widest of its titles, so that it keeps its place whichever it shows and however long
// the field's text.
QWidget* detailViewRow(QWidget* field, QPushButton* button, const QStringList& titles)
{
    // The size hint follows the text of the moment, so each title is put on the button in turn and
    // the one it had is put back afterwards. With hints of 70 and 64 the minimum width becomes 70
    // for both titles.
    const QString shown = button->text();
    int width = 0;
    for (const QString& title : titles) {
        button->setText(title);
        width = std::max(width, button->sizeHint().width());
    }
    button->setText(shown);
    button->setMinimumWidth(width);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

} // namespace

ORVScheduledTemplateDetailView::ORVScheduledTemplateDetailView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scheduled-template-detail"));
    m_payeeLabel = new QLabel(detailViewText("Payee:"));
    m_payeeField = new ORVMAutoCompleteTextField;
    m_payeeField->setObjectName(QStringLiteral("payee"));
    // The form sets a buddy only for labels it makes from a string. This label is handed over as a
    // widget, so its buddy is set by hand.
    m_payeeLabel->setBuddy(m_payeeField);
    m_sourceAccountPopUp = new QComboBox;
    m_sourceAccountPopUp->setObjectName(QStringLiteral("sourceAccount"));
    m_transactionTypePopUp = new QComboBox;
    m_transactionTypePopUp->setObjectName(QStringLiteral("transactionType"));
    m_amountField = new QLineEdit;
    m_amountField->setObjectName(QStringLiteral("amount"));
    m_amountField->setAlignment(Qt::AlignRight);
    m_dateField = new QDateEdit;
    m_dateField->setObjectName(QStringLiteral("date"));
    m_dateField->setCalendarPopup(true);
    m_endEffectiveDate = new QLabel;
    m_endEffectiveDate->setObjectName(QStringLiteral("endEffectiveDateDescription"));
    m_endEffectiveDate->setWordWrap(true);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(m_payeeLabel, m_payeeField);
    form->addRow(detailViewText("&Account:"), m_sourceAccountPopUp);
    form->addRow(detailViewText("&Type:"), m_transactionTypePopUp);
    form->addRow(detailViewText("A&mount:"), m_amountField);
    form->addRow(detailViewText("&Category:"), makeCategoryPages());
    form->addRow(detailViewText("&First date:"), m_dateField);
    form->addRow(detailViewText("&Repeats:"), makeSchedulePages());
    // The widgets above were made without a parent. They become children of this view once the
    // form joins its layout, and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_endEffectiveDate);
    layout->addStretch(1);

    connect(m_sourceAccountPopUp, &QComboBox::activated, this, &ORVScheduledTemplateDetailView::selectedAccountChanged);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so
    // showRepeatPattern can select an item without sending repeatIntervalChanged back to the
    // caller. The signal carries the item's tag rather than its position.
    connect(m_repeatPopUp, &QComboBox::activated, this,
            [this](int index) { emit repeatIntervalChanged(m_repeatPopUp->itemData(index).toInt()); });
    connect(m_scheduleOptionsButton, &QPushButton::clicked, this, &ORVScheduledTemplateDetailView::showMoreSchedules);
    connect(m_splitsButton, &QPushButton::clicked, this, &ORVScheduledTemplateDetailView::showMoreLineItems);
    // The splits button was built without a title and gets its first one here. Pattern 3 is the
    // tag of "Monthly".
    showMainLineItem();
    showRepeatPattern(3);
}

QWidget* ORVScheduledTemplateDetailView::makeCategoryPages()
{
    // Each page is named after its stack item.
    m_categoryField = new QLineEdit;
    m_categoryField->setObjectName(mainLineItemPage);
    // A long sentence wraps under itself rather than pushing the button aside.
    m_splitsDescription = new QLabel;
    m_splitsDescription->setObjectName(splitsPage);
    m_splitsDescription->setWordWrap(true);
    m_categoryPages = new QStackedWidget;
    // The order of adding fixes the page numbers: showMainLineItem turns to 0, the field, and
    // showSplits to 1, the sentence.
    m_categoryPages->addWidget(m_categoryField);
    m_categoryPages->addWidget(m_splitsDescription);
    // The row may widen freely, but its height does not shrink below the size hint.
    m_categoryPages->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_splitsButton = new QPushButton;
    m_splitsButton->setObjectName(QStringLiteral("splitsButton"));
    return detailViewRow(m_categoryPages, m_splitsButton, {detailViewText("Split..."), detailViewText("Edit...")});
}

QWidget* ORVScheduledTemplateDetailView::makeSchedulePages()
{
    m_repeatPopUp = new QComboBox;
    m_repeatPopUp->setObjectName(standardSchedulesPage);
    // Tags run from 0 to 6 and index the titles directly, so customPattern must equal the number
    // of titles: a smaller value would drop the last ones from the pop-up, a larger one would read
    // past the array.
    for (int tag = 0; tag < customPattern; ++tag)
        m_repeatPopUp->addItem(detailViewText(detailViewPatternTitles[tag]), tag);
    auto* custom = new QLabel(detailViewText("Repeats on its own schedules."));
    custom->setObjectName(customSchedulesPage);
    custom->setWordWrap(true);
    m_schedulePages = new QStackedWidget;
    // Page 0 is the pop-up and page 1 the custom sentence; showRepeatPattern and
    // shownRepeatPattern rely on these numbers.
    m_schedulePages->addWidget(m_repeatPopUp);
    m_schedulePages->addWidget(custom);
    m_schedulePages->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_scheduleOptionsButton = new QPushButton(detailViewText("Options..."));
    m_scheduleOptionsButton->setObjectName(QStringLiteral("scheduleOptionsButton"));
    return detailViewRow(m_schedulePages, m_scheduleOptionsButton, {detailViewText("Options...")});
}

void ORVScheduledTemplateDetailView::showRepeatPattern(int pattern)
{
    // The search is by tag: 4 finds "Every six months". Pattern 7 has no item, so findData gives
    // -1 and the custom page comes up, as it does for any other unknown number. The pop-up then
    // keeps its earlier choice.
    const int index = m_repeatPopUp->findData(pattern);
    if (index < 0) {
        m_schedulePages->setCurrentIndex(1);
        return;
    }
    m_repeatPopUp->setCurrentIndex(index);
    m_schedulePages->setCurrentIndex(0);
}

int ORVScheduledTemplateDetailView::shownRepeatPattern() const
{
    // The page is asked first because the hidden pop-up still holds its last standard choice:
    // after showRepeatPattern(5) and then showRepeatPattern(7) the answer is 7, not 5.
    return m_schedulePages->currentIndex() == 0 ? m_repeatPopUp->currentData().toInt() : customPattern;
}

QString ORVScheduledTemplateDetailView::shownSchedulesPage() const
{
    return m_schedulePages->currentWidget()->objectName();
}

void ORVScheduledTemplateDetailView::showSplits(const QString& description)
{
    // The category field keeps its text while hidden, so showMainLineItem brings it back as it
    // was.
    m_splitsDescription->setText(description);
    m_categoryPages->setCurrentIndex(1);
    m_splitsButton->setText(detailViewText("Edit..."));
}

void ORVScheduledTemplateDetailView::showMainLineItem()
{
    m_categoryPages->setCurrentIndex(0);
    m_splitsButton->setText(detailViewText("Split..."));
}

QString ORVScheduledTemplateDetailView::shownSplitsPage() const
{
    return m_categoryPages->currentWidget()->objectName();
}
