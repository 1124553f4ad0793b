/*
 * Lets the user choose the earlier period a report is compared with, by a switch, a pop-up of two
 * options and a count of periods. Edits go to the presenter first, and showState then copies its
 * state back into the widgets, so a widget is ahead of the presenter only while the count holds
 * unaccepted text. That text is settled by commitCountField when the field is left, before a step
 * and before applyEdits, and a refusal stops the step or the apply.
 */
#include "ReportEditors/Controllers/ORVReportComparisonDateRangeEditorViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks the text up in the translation context "text", not in one named after this class; without
// a translation the English comes back.
QString comparisonText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

QHBoxLayout* comparisonRowLayout(QWidget* section)
{
    auto* row = new QHBoxLayout(section);
    row->setContentsMargins(12, 2, 12, 2);
    row->setSpacing(6);
    return row;
}

} // namespace

ORVReportComparisonDateRangeEditorViewController::ORVReportComparisonDateRangeEditorViewController(
    std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> dateRange,
    std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> periodIndex, const orv::Calendar& calendar, QObject* parent)
    : ORVMViewController(parent), m_presenter(std::make_unique<Presenter>(std::move(dateRange), std::move(periodIndex), calendar))
{
    // The observer is looked up at the time of each edit, so it may be set or replaced after
    // construction, and edits made while there is none are simply not reported.
    m_presenter->setEditedObserver([this] {
        if (m_editedObserver)
            m_editedObserver();
    });
}

ORVReportComparisonDateRangeEditorViewController::~ORVReportComparisonDateRangeEditorViewController() = default;

QString ORVReportComparisonDateRangeEditorViewController::fieldErrorText() const
{
    // A blank error line holds a single space, not an empty text, so trimming is what makes "no
    // error" come back as an empty string. The label does not exist until the view is loaded.
    return m_fieldErrorLabel ? m_fieldErrorLabel->text().trimmed() : QString();
}

QWidget* ORVReportComparisonDateRangeEditorViewController::loadView()
{
    auto* view = new QWidget;
    auto* stackView = new QVBoxLayout(view);
    m_stackView = stackView;
    stackView->setContentsMargins(0, 4, 0, 4);
    stackView->setSpacing(2);

    m_periodSelectionView = new QWidget(view);
    auto* selection = comparisonRowLayout(m_periodSelectionView);
    m_comparisonSwitch = new QCheckBox(comparisonText("&Compare with"), m_periodSelectionView);
    m_comparisonSwitch->setObjectName(QStringLiteral("comparisonSwitch"));
    m_periodOptionPopUpButton = new QComboBox(m_periodSelectionView);
    m_periodOptionPopUpButton->setObjectName(QStringLiteral("comparisonPeriodOptionPopUpButton"));
    // The option is stored as a qint64 because the handler below reads it with toLongLong and
    // showState finds the item by the same value.
    m_periodOptionPopUpButton->addItem(comparisonText("the Previous Period"), QVariant::fromValue<qint64>(Presenter::PreviousPeriod));
    m_periodOptionPopUpButton->addItem(comparisonText("an Earlier Period"), QVariant::fromValue<qint64>(Presenter::PeriodsAgo));
    selection->addWidget(m_comparisonSwitch);
    selection->addWidget(m_periodOptionPopUpButton);
    selection->addStretch();

    m_customPeriodView = new QWidget(view);
    auto* custom = comparisonRowLayout(m_customPeriodView);
    m_countField = new QLineEdit(m_customPeriodView);
    m_countField->setObjectName(QStringLiteral("comparisonCountField"));
    m_countField->setAlignment(Qt::AlignRight);
    m_countField->setFixedWidth(m_countField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_countField->installEventFilter(this);
    m_stepUp = new QToolButton(m_customPeriodView);
    m_stepUp->setObjectName(QStringLiteral("comparisonStepUp"));
    m_stepUp->setArrowType(Qt::UpArrow);
    m_stepUp->setToolTip(comparisonText("One period further back"));
    m_stepDown = new QToolButton(m_customPeriodView);
    m_stepDown->setObjectName(QStringLiteral("comparisonStepDown"));
    m_stepDown->setArrowType(Qt::DownArrow);
    m_stepDown->setToolTip(comparisonText("One period nearer"));
    m_frequencySuffixField = new QLabel(m_customPeriodView);
    m_frequencySuffixField->setObjectName(QStringLiteral("comparisonSuffixField"));
    // Measured on a long suffix, so that a shorter one does not narrow the label.
    m_frequencySuffixField->setMinimumWidth(m_frequencySuffixField->fontMetrics().horizontalAdvance(comparisonText("quarters ago")) + 4);
    auto* countLabel = new QLabel(comparisonText("C&ount:"), m_customPeriodView);
    countLabel->setBuddy(m_countField);
    custom->addWidget(countLabel);
    custom->addWidget(m_countField);
    custom->addWidget(m_stepUp);
    custom->addWidget(m_stepDown);
    custom->addWidget(m_frequencySuffixField);
    custom->addStretch();

    auto* result = new QWidget(view);
    auto* resultColumn = new QVBoxLayout(result);
    resultColumn->setContentsMargins(12, 2, 12, 2);
    resultColumn->setSpacing(2);
    m_currentRangeLabel = new QLabel(result);
    m_currentRangeLabel->setObjectName(QStringLiteral("comparisonRangeLabel"));
    m_fieldErrorLabel = new QLabel(QStringLiteral(" "), result);
    m_fieldErrorLabel->setObjectName(QStringLiteral("comparisonErrorLabel"));
    m_fieldErrorLabel->setStyleSheet(QStringLiteral("color: #c0392b;"));
    // The range label is still empty here. One line of minimum height makes the size hint taken
    // below count it, since the section's height is then fixed.
    m_currentRangeLabel->setMinimumHeight(m_currentRangeLabel->fontMetrics().lineSpacing());
    m_fieldErrorLabel->setMinimumHeight(m_fieldErrorLabel->fontMetrics().lineSpacing());
    resultColumn->addWidget(m_currentRangeLabel);
    resultColumn->addWidget(m_fieldErrorLabel);

    stackView->addWidget(m_periodSelectionView);
    stackView->addWidget(m_customPeriodView);
    stackView->addWidget(result);
    for (QWidget* section : {m_periodSelectionView.data(), m_customPeriodView.data(), result})
        section->setFixedHeight(section->sizeHint().height());
    // Room for the count's section while it is hidden, so the popover keeps its size.
    view->setMinimumHeight(view->sizeHint().height());
    // Takes up the space left when the count's section is hidden, so the remaining sections stay
    // together at the top. It is added after the minimum height is measured.
    stackView->addStretch(1);

    // The signals clicked, activated and textEdited come from user actions only, so the values
    // showState puts into these controls do not return as edits.
    connect(m_comparisonSwitch, &QCheckBox::clicked, this, [this](bool on) {
        m_presenter->setCalculateComparisonData(on);
        showState();
    });
    connect(m_periodOptionPopUpButton, &QComboBox::activated, this, [this] {
        m_presenter->setComparisonPeriodOption(m_periodOptionPopUpButton->currentData().toLongLong());
        showState();
    });
    // Each accepted keystroke reaches the presenter and updates the range at once. A refusal is
    // passed over here, because a number may be half typed; it is reported when the field is
    // committed.
    connect(m_countField, &QLineEdit::textEdited, this, [this](const QString& typed) {
        orv::Error ignored;
        if (m_presenter->setComparisonIndexValue(typed, &ignored))
            m_currentRangeLabel->setText(comparisonText("Compared with %1").arg(m_presenter->currentRange()));
    });
    // The error needs no handling here, as commitCountField has already written it under the
    // field.
    connect(m_countField, &QLineEdit::editingFinished, this, [this] {
        orv::Error error;
        (void)commitCountField(&error);
    });
    connect(m_stepUp, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_stepDown, &QToolButton::clicked, this, [this] { step(-1); });

    // The presenter must be loaded before showState reads it, and showState needs all the widgets
    // built above.
    m_presenter->load();
    showState();
    return view;
}

bool ORVReportComparisonDateRangeEditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow keys in the count field are its stepper.
    if (watched == m_countField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // Consumed, so the line edit does not handle the arrow as well.
            return true;
        }
    }
    return ORVMViewController::eventFilter(watched, event);
}

void ORVReportComparisonDateRangeEditorViewController::step(qint64 delta)
{
    orv::Error error;
    // The typed text is settled before the step, and a refused one ends it here with the refusal
    // on display.
    if (!commitCountField(&error))
        return;
    m_presenter->stepComparisonIndex(delta);
    showState();
}

void ORVReportComparisonDateRangeEditorViewController::dateRangeDidChange()
{
    // Before the view is loaded there is nothing to refresh; loadView calls showState itself.
    if (isViewLoaded())
        showState();
}

void ORVReportComparisonDateRangeEditorViewController::showState()
{
    if (!m_periodSelectionView)
        return;
    const QSignalBlocker option(m_periodOptionPopUpButton);
    m_comparisonSwitch->setChecked(m_presenter->calculateComparisonData());
    m_periodOptionPopUpButton->setCurrentIndex(
        m_periodOptionPopUpButton->findData(QVariant::fromValue(m_presenter->comparisonPeriodOption())));
    m_periodOptionPopUpButton->setEnabled(m_presenter->calculateComparisonData());
    // The pop-up's option decides whether the count's section is shown, while the switch decides
    // only whether it is enabled. With the comparison off and an earlier period chosen, the count
    // stays visible but greyed.
    m_customPeriodView->setVisible(m_presenter->comparisonPeriodOption() == Presenter::PeriodsAgo);
    m_customPeriodView->setEnabled(m_presenter->calculateComparisonData());
    if (!m_countField->hasFocus())
        m_countField->setText(QString::number(m_presenter->comparisonIndex()));
    m_frequencySuffixField->setText(m_presenter->frequencySuffix());
    m_currentRangeLabel->setText(comparisonText("Compared with %1").arg(m_presenter->currentRange()));
    m_currentRangeLabel->setEnabled(m_presenter->calculateComparisonData());
    // Lays the sections out at once after the visibility change, without waiting for the next
    // layout event.
    if (m_stackView)
        m_stackView->activate();
}

// Returns true when the field's text agrees with the presenter or has just been accepted by it,
// and also when there is no field yet. The error pointer may be null.
bool ORVReportComparisonDateRangeEditorViewController::commitCountField(orv::Error* error)
{
    if (!m_countField)
        return true;
    const QString typed = m_countField->text().trimmed();
    // The usual case after typing: an accepted "12" was already set by textEdited, so it equals
    // the index here and is not set again. Going back to the current number also clears an earlier
    // refusal.
    if (typed == QString::number(m_presenter->comparisonIndex())) {
        m_fieldErrorLabel->setText(QStringLiteral(" "));
        return true;
    }
    // Kept in a local so the label can show the refusal even when the caller passes no error.
    orv::Error refusal;
    if (!m_presenter->setComparisonIndexValue(typed, &refusal)) {
        // The refused text stays, with the refusal under it, so a Save refuses it too.
        m_fieldErrorLabel->setText(refusal.localizedDescription());
        m_fieldErrorLabel->setToolTip(refusal.localizedRecoverySuggestion());
        if (error)
            *error = refusal;
        return false;
    }
    m_fieldErrorLabel->setText(QStringLiteral(" "));
    showState();
    return true;
}

bool ORVReportComparisonDateRangeEditorViewController::applyEdits(orv::Error* error)
{
    // The count is checked only if its section is shown, so refused text left in a hidden section
    // does not block the apply. isVisibleTo asks about the section within the view, and so holds
    // even when the view itself is not on screen.
    if (isViewLoaded() && m_customPeriodView->isVisibleTo(view()) && !commitCountField(error))
        return false;
    return m_presenter->applyEdits(error);
}
