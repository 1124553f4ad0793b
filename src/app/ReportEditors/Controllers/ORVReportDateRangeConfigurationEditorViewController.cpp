/*
 * Builds the column of date sections in code and keeps it in step with the presenter, which holds
 * the state. A control's signal goes to a presenter setter, and showState then reads the presenter
 * back into the controls, so one choice can change what other sections show. Refreshing sets the
 * same controls that listen for edits, so signal blockers and m_showingState keep a refresh from
 * being taken for an edit. loadView must build the sections before it connects them, loads the
 * presenter and shows its state. The interval, date and offset fields have their own commit
 * methods, which applyEdits runs before the presenter's commit.
 */
#include "ReportEditors/Controllers/ORVReportDateRangeConfigurationEditorViewController.h"

#include "ReportEditors/Presenters/ORVNegateIntegerNumberTransformer.h"
#include "ReportEditors/Presenters/ORVReportSemanticDateType.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using Presenter = ORVReportDateRangeConfigurationEditorPresenter;
using Summary = ORVReportDateRangeCustomIntervalSummary;

// Looks the text up under the context "text"; where no translation is installed, Qt gives back the
// English source itself.
QString editorText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

// Each value is a single bit of the presenter's visibleSections() mask. A section left out of this
// list would get no fixed height in loadView and would not be shown or hidden by showState.
constexpr unsigned allSections[] = {
    Presenter::ReportOnAllDataSection, Presenter::SemanticDateSection,          Presenter::CustomRangeOptionsSection,
    Presenter::StartEndDatesSection,   Presenter::CustomDateIntervalSection,    Presenter::AnchorIndexSection,
    Presenter::FixedEndDateSection,    Presenter::ActualReportDateRangeSection, Presenter::BarChartIntervalSection,
};

// The row has no parent yet. makeSection hands it to the section's widget, which then owns the row
// and the controls in it.
QHBoxLayout* editorRowLayout()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 2, 12, 2);
    row->setSpacing(6);
    return row;
}

// The ampersand in a title marks the shortcut letter, and the buddy is the control that receives
// the focus when it is pressed. Letters have to differ among sections visible together.
QLabel* editorRowLabel(const QString& title, QWidget* buddy)
{
    auto* label = new QLabel(title);
    label->setBuddy(buddy);
    return label;
}

QDateEdit* makeDateField(const QString& name)
{
    auto* field = new QDateEdit;
    field->setObjectName(name);
    // The popup is also needed by connectControls: calendarWidget() returns null for a date field
    // without it.
    field->setCalendarPopup(true);
    field->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    field->setMinimumWidth(120);
    return field;
}

// The shown offset: the stored one through the transformer the layouts know by name.
ORVCLayoutValueTransformerPtr offsetTransformer()
{
    if (auto named = ORVCLayoutValueTransformer::transformerNamed(ORVNegateIntegerNumberTransformer::name()))
        return named;
    // Made on the first call that finds nothing registered under the name, then shared by later
    // calls. Showing and committing the offset both go through this function, so the two
    // directions use the same conversion.
    static const auto own = std::make_shared<ORVNegateIntegerNumberTransformer>();
    return own;
}

} // namespace

// The presenter is owned here and its observers capture this, so they are set once and live as
// long as the controller. Both look up the outer observer at the moment of the call, which lets
// the owner set or replace it after construction.
ORVReportDateRangeConfigurationEditorViewController::ORVReportDateRangeConfigurationEditorViewController(
    Presenter::DateRangeRef dateRange, Presenter::PeriodIndexRef periodIndex, Presenter::DateRangeRef barDateRange,
    const orv::Calendar& calendar, const ORVCAccountingFiscalBoundary& fiscalBoundary, QObject* parent)
    : ORVMViewController(parent), m_presenter(std::make_unique<Presenter>(std::move(dateRange), std::move(periodIndex),
                                                                          std::move(barDateRange), calendar, fiscalBoundary))
{
    m_presenter->setEditedObserver([this] { presenterDidEdit(); });
    m_presenter->setDateRangeChangedObserver([this] {
        if (m_dateRangeChangedObserver)
            m_dateRangeChangedObserver();
    });
}

ORVReportDateRangeConfigurationEditorViewController::~ORVReportDateRangeConfigurationEditorViewController() = default;

// Used both by the switch's toggled signal and by callers from outside. Before the view is loaded
// only the presenter takes the value; loadView shows it later.
void ORVReportDateRangeConfigurationEditorViewController::setReportAcrossEntireDateRange(bool across)
{
    m_presenter->setReportAcrossEntireDateRange(across);
    if (isViewLoaded())
        showState();
}

// Null before the view is loaded, because the map is filled by makeSection, and null again once
// the section's widget is destroyed.
QWidget* ORVReportDateRangeConfigurationEditorViewController::sectionView(Presenter::Section section) const
{
    return m_sections.value(section);
}

QString ORVReportDateRangeConfigurationEditorViewController::fieldErrorText() const
{
    return m_fieldErrorLabel && !m_fieldErrorLabel->isHidden() ? m_fieldErrorLabel->text() : QString();
}

// Wraps a finished layout in a widget, so that a whole section can be hidden with one call, and
// records it under its bit. The widget has no parent until the caller adds it to m_stackView.
QWidget* ORVReportDateRangeConfigurationEditorViewController::makeSection(Presenter::Section section, QLayout* content)
{
    auto* view = new QWidget;
    view->setLayout(content);
    m_sections.insert(section, view);
    return view;
}

QWidget* ORVReportDateRangeConfigurationEditorViewController::loadView()
{
    auto* view = new QWidget;
    m_stackView = new QVBoxLayout(view);
    m_stackView->setContentsMargins(0, 4, 0, 2);
    m_stackView->setSpacing(2);

    auto* allData = editorRowLayout();
    m_reportOnAllDataSwitch = new QCheckBox(editorText("Report on all dates"));
    m_reportOnAllDataSwitch->setObjectName(QStringLiteral("reportOnAllDataSwitch"));
    allData->addWidget(m_reportOnAllDataSwitch);
    allData->addStretch();
    m_stackView->addWidget(makeSection(Presenter::ReportOnAllDataSection, allData));

    // The order of these calls is the order on the screen.
    buildSemanticSection();
    buildCustomRangeSections();
    buildFixedDateSections();
    // The top sections above, the result and the bar interval kept at the bottom.
    m_stackView->addStretch(1);
    buildResultSections();

    // Every section at its own height; the column keeps room for its tallest arrangement (the
    // custom interval), so showing and hiding sections never resizes the popover.
    int tallest = m_stackView->contentsMargins().top() + m_stackView->contentsMargins().bottom();
    // Starts from the column's margins, 4 + 2 = 6, and adds each counted section with the spacing
    // of 2: a section 26 high adds 28. The switch and the bar interval count only when the
    // presenter offers them at this moment, so setAllowHidingDateConfiguration has to be called
    // before the view loads.
    for (unsigned section : allSections) {
        QWidget* shown = m_sections.value(section);
        shown->setFixedHeight(shown->sizeHint().height());
        if (section != Presenter::StartEndDatesSection && section != Presenter::FixedEndDateSection
            && (section != Presenter::ReportOnAllDataSection || m_presenter->allowHidingDateConfiguration())
            && (section != Presenter::BarChartIntervalSection || m_presenter->barDateRangeConfiguration()))
            tallest += shown->height() + m_stackView->spacing();
    }
    view->setMinimumHeight(tallest);
    // Measured before showState hides anything, so the widest section counts even if it is hidden
    // at first.
    view->setMinimumWidth(view->sizeHint().width());

    // Connected before the first showState, so that refresh already relies on the blockers and on
    // m_showingState to stay silent.
    connectControls();
    m_presenter->load();
    showState();
    return view;
}

void ORVReportDateRangeConfigurationEditorViewController::buildSemanticSection()
{
    auto* row = editorRowLayout();
    m_semanticDatePopUpButton = new QComboBox;
    m_semanticDatePopUpButton->setObjectName(QStringLiteral("semanticDatePopUpButton"));
    // Relies on the types running without gaps from 0 to CustomInterval, the last one.
    for (qint64 type = 0; type <= ORVReportSemanticDateType::CustomInterval; ++type) {
        // The separator takes an index of its own, so the custom entry sits one index after its
        // type value. That is why types are read from the item data and found with findData, not
        // taken from the index.
        if (type == ORVReportSemanticDateType::CustomInterval)
            m_semanticDatePopUpButton->insertSeparator(m_semanticDatePopUpButton->count());
        m_semanticDatePopUpButton->addItem(ORVReportSemanticDateRanges::titleForSemanticDateType(type), QVariant::fromValue(type));
    }
    row->addWidget(editorRowLabel(editorText("&Period:"), m_semanticDatePopUpButton));
    row->addWidget(m_semanticDatePopUpButton);
    m_fiscalYearLabel = new QLabel;
    m_fiscalYearLabel->setObjectName(QStringLiteral("fiscalYearStartLabel"));
    // Disabled only to look subdued; it is a note, not a control.
    m_fiscalYearLabel->setEnabled(false);
    // Room for the text from the start: it appears with the quarter and year periods.
    m_fiscalYearLabel->setMinimumWidth(
        m_fiscalYearLabel->fontMetrics().horizontalAdvance(editorText("Fiscal year starts %1").arg(m_presenter->fiscalYearStartMonthName()))
        + 4);
    row->addWidget(m_fiscalYearLabel);
    row->addStretch();
    m_stackView->addWidget(makeSection(Presenter::SemanticDateSection, row));
}

void ORVReportDateRangeConfigurationEditorViewController::buildCustomRangeSections()
{
    auto* options = editorRowLayout();
    m_customOptionPopUpButton = new QComboBox;
    m_customOptionPopUpButton->setObjectName(QStringLiteral("customOptionPopUpButton"));
    m_customOptionPopUpButton->addItem(editorText("Fixed Dates"), QVariant::fromValue<qint64>(Summary::FixedStartAndEndDates));
    m_customOptionPopUpButton->addItem(editorText("Custom Interval"), QVariant::fromValue<qint64>(Summary::CustomInterval));
    options->addWidget(editorRowLabel(editorText("&Range:"), m_customOptionPopUpButton));
    options->addWidget(m_customOptionPopUpButton);
    options->addStretch();
    m_stackView->addWidget(makeSection(Presenter::CustomRangeOptionsSection, options));

    auto* interval = editorRowLayout();
    m_intervalField = new QLineEdit;
    m_intervalField->setObjectName(QStringLiteral("intervalField"));
    // Room for five digits and the frame.
    m_intervalField->setFixedWidth(m_intervalField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_intervalField->setAlignment(Qt::AlignRight);
    m_customFrequencyPopUpButton = new QComboBox;
    m_customFrequencyPopUpButton->setObjectName(QStringLiteral("customFrequencyPopUpButton"));
    for (qint64 unit = Summary::Day; unit <= Summary::Year; ++unit)
        m_customFrequencyPopUpButton->addItem(ORVReportDateRangeEditing::unitTitle(unit), QVariant::fromValue(unit));
    m_customIntervalAnchorPopUpButton = new QComboBox;
    m_customIntervalAnchorPopUpButton->setObjectName(QStringLiteral("customIntervalAnchorPopUpButton"));
    m_customIntervalAnchorPopUpButton->addItem(editorText("Today"), QVariant::fromValue<qint64>(Summary::CountedBackFromToday));
    m_customIntervalAnchorPopUpButton->addItem(editorText("A Chosen Day"), QVariant::fromValue<qint64>(Summary::EndingOnDate));
    // Only a first title: showState replaces it with the presenter's wording for the current unit.
    // It has to stay the third item, because showState addresses it as index 2.
    m_customIntervalAnchorPopUpButton->addItem(ORVReportDateRangeEditing::anchorItemTitle(Summary::Quarter),
                                               QVariant::fromValue<qint64>(Summary::AlignedOnUnitStart));
    m_customIntervalAnchorPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    interval->addWidget(editorRowLabel(editorText("&Last"), m_intervalField));
    interval->addWidget(m_intervalField);
    interval->addWidget(m_customFrequencyPopUpButton);
    interval->addWidget(editorRowLabel(editorText("fro&m"), m_customIntervalAnchorPopUpButton));
    interval->addWidget(m_customIntervalAnchorPopUpButton);
    interval->addStretch();
    m_stackView->addWidget(makeSection(Presenter::CustomDateIntervalSection, interval));

    auto* anchor = editorRowLayout();
    m_offsetField = new QSpinBox;
    m_offsetField->setObjectName(QStringLiteral("offsetField"));
    // The bounds apply to the number as shown, after the transformer, not to the stored index.
    m_offsetField->setRange(-9999, 9999);
    m_offsetField->setAlignment(Qt::AlignRight);
    m_anchorOptionSuffixLabel = new QLabel;
    m_anchorOptionSuffixLabel->setObjectName(QStringLiteral("anchorOptionSuffixLabel"));
    // Sized for a long suffix, so the row does not shift as the unit or the offset changes the
    // words.
    m_anchorOptionSuffixLabel->setMinimumWidth(m_anchorOptionSuffixLabel->fontMetrics().horizontalAdvance(editorText("quarters ago")) + 4);
    anchor->addWidget(editorRowLabel(editorText("&Starting"), m_offsetField));
    anchor->addWidget(m_offsetField);
    anchor->addWidget(m_anchorOptionSuffixLabel);
    anchor->addStretch();
    m_stackView->addWidget(makeSection(Presenter::AnchorIndexSection, anchor));
}

void ORVReportDateRangeConfigurationEditorViewController::buildFixedDateSections()
{
    auto* dates = editorRowLayout();
    m_startDateField = makeDateField(QStringLiteral("startDateField"));
    m_endDateField = makeDateField(QStringLiteral("endDateField"));
    dates->addWidget(editorRowLabel(editorText("&From"), m_startDateField));
    dates->addWidget(m_startDateField);
    dates->addWidget(editorRowLabel(editorText("&to"), m_endDateField));
    dates->addWidget(m_endDateField);
    dates->addStretch();
    m_stackView->addWidget(makeSection(Presenter::StartEndDatesSection, dates));

    auto* end = editorRowLayout();
    m_fixedEndDateField = makeDateField(QStringLiteral("fixedEndDateField"));
    end->addWidget(editorRowLabel(editorText("&Ending on"), m_fixedEndDateField));
    end->addWidget(m_fixedEndDateField);
    end->addStretch();
    m_stackView->addWidget(makeSection(Presenter::FixedEndDateSection, end));
}

void ORVReportDateRangeConfigurationEditorViewController::buildResultSections()
{
    auto* result = new QVBoxLayout;
    result->setContentsMargins(12, 4, 12, 4);
    result->setSpacing(2);
    m_currentRangeLabel = new QLabel;
    m_currentRangeLabel->setObjectName(QStringLiteral("currentRangeLabel"));
    // The line height reserved below is taken from this bold font, the one the text is drawn in.
    QFont bold = m_currentRangeLabel->font();
    bold.setBold(true);
    m_currentRangeLabel->setFont(bold);
    m_currentRangeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fieldErrorLabel = new QLabel;
    m_fieldErrorLabel->setObjectName(QStringLiteral("dateFieldErrorLabel"));
    m_fieldErrorLabel->setStyleSheet(QStringLiteral("color: #c0392b;"));
    // The line keeps its room while empty, so an error never pushes the popover's content.
    m_fieldErrorLabel->setText(QStringLiteral(" "));
    // Each line keeps its height while empty, so the section's height holds both.
    m_currentRangeLabel->setMinimumHeight(QFontMetrics(bold).lineSpacing());
    m_fieldErrorLabel->setMinimumHeight(m_fieldErrorLabel->fontMetrics().lineSpacing());
    result->addWidget(m_currentRangeLabel);
    result->addWidget(m_fieldErrorLabel);
    m_stackView->addWidget(makeSection(Presenter::ActualReportDateRangeSection, result));

    auto* bar = editorRowLayout();
    m_barChartIntervalPopUpButton = new QComboBox;
    m_barChartIntervalPopUpButton->setObjectName(QStringLiteral("barChartIntervalPopUpButton"));
    m_barChartIntervalPopUpButton->setMinimumWidth(m_barChartIntervalPopUpButton->fontMetrics().horizontalAdvance(editorText("Quarter"))
                                                   + 48);
    bar->addWidget(editorRowLabel(editorText("&Bar interval:"), m_barChartIntervalPopUpButton));
    bar->addWidget(m_barChartIntervalPopUpButton);
    bar->addStretch();
    m_stackView->addWidget(makeSection(Presenter::BarChartIntervalSection, bar));
}

// The pop-ups use activated, which Qt sends for a user's choice only and not for setCurrentIndex.
// Handlers whose choice affects other controls end with showState; the bar interval needs none,
// since its pop-up already shows the choice.
void ORVReportDateRangeConfigurationEditorViewController::connectControls()
{
    const auto tagOf = [](QComboBox* popUp) { return popUp->currentData().toLongLong(); };
    connect(m_semanticDatePopUpButton, &QComboBox::activated, this, [this, tagOf] {
        m_presenter->chooseSemanticDateType(tagOf(m_semanticDatePopUpButton));
        showState();
    });
    connect(m_customOptionPopUpButton, &QComboBox::activated, this, [this, tagOf] {
        m_presenter->setCustomOption(tagOf(m_customOptionPopUpButton));
        showState();
    });
    connect(m_customFrequencyPopUpButton, &QComboBox::activated, this, [this, tagOf] {
        m_presenter->setFrequency(tagOf(m_customFrequencyPopUpButton));
        showState();
    });
    connect(m_customIntervalAnchorPopUpButton, &QComboBox::activated, this, [this, tagOf] {
        m_presenter->setAnchorOption(tagOf(m_customIntervalAnchorPopUpButton));
        showState();
    });
    connect(m_barChartIntervalPopUpButton, &QComboBox::activated, this,
            [this, tagOf] { m_presenter->chooseBarChartFrequency(tagOf(m_barChartIntervalPopUpButton)); });
    // toggled also fires when showState sets the box, hence the check: without it a refresh would
    // write the value back and start another refresh.
    connect(m_reportOnAllDataSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showingState)
            setReportAcrossEntireDateRange(on);
    });
    // Typing shows the result at once; a refusal is only said when editing ends.
    connect(m_intervalField, &QLineEdit::textEdited, this, [this](const QString& typed) {
        orv::Error ignored;
        if (m_presenter->setIntervalValue(typed, &ignored))
            showState();
    });
    // Nobody waits for the result here; the refusal is shown under the field by
    // commitIntervalField itself. The error matters to applyEdits, which stops on it.
    connect(m_intervalField, &QLineEdit::editingFinished, this, [this] {
        orv::Error error;
        (void)commitIntervalField(&error);
    });
    // Fires at each change of the number, so an offset is written while it is typed or stepped,
    // with no separate commit when editing ends.
    connect(m_offsetField, &QSpinBox::valueChanged, this, [this] {
        if (!m_showingState)
            commitOffsetField();
    });
    for (QDateEdit* field : {m_startDateField.data(), m_endDateField.data(), m_fixedEndDateField.data()}) {
        connect(field, &QDateEdit::editingFinished, this, [this, field] {
            orv::Error error;
            (void)commitDateField(field, &error);
        });
        // A day clicked in the popup is written at once, without waiting for the field to lose the
        // focus.
        connect(field->calendarWidget(), &QCalendarWidget::clicked, this, [this, field] {
            orv::Error error;
            (void)commitDateField(field, &error);
        });
    }
}

// Reads the presenter and writes nothing back to it. Call it after any change to the presenter's
// state that the controls should reflect.
void ORVReportDateRangeConfigurationEditorViewController::showState()
{
    // loadView calls this before the base class counts the view as loaded, so an existing column
    // is enough to go on.
    if (!isViewLoaded() && !m_stackView)
        return;
    m_showingState = true;
    const unsigned visible = m_presenter->visibleSections();
    for (unsigned section : allSections)
        if (QWidget* shown = m_sections.value(section))
            shown->setVisible((visible & section) != 0);

    const qint64 type = m_presenter->semanticDateType();
    {
        const QSignalBlocker blocker(m_semanticDatePopUpButton);
        // findData gives -1 for a type that has no item, which leaves the pop-up without a
        // selection.
        m_semanticDatePopUpButton->setCurrentIndex(m_semanticDatePopUpButton->findData(QVariant::fromValue(type)));
    }
    // Quarters and years are the periods whose limits depend on where the fiscal year starts; for
    // the others the note is blank.
    const bool yearly = type == ORVReportSemanticDateType::PreviousQuarter || type == ORVReportSemanticDateType::CurrentQuarter
        || type == ORVReportSemanticDateType::NextQuarter || type == ORVReportSemanticDateType::PreviousYear
        || type == ORVReportSemanticDateType::CurrentYear || type == ORVReportSemanticDateType::NextYear;
    m_fiscalYearLabel->setText(yearly ? editorText("Fiscal year starts %1").arg(m_presenter->fiscalYearStartMonthName()) : QString());

    // Without a custom interval these controls keep their last values.
    if (const auto& summary = m_presenter->customIntervalSummary()) {
        const QSignalBlocker options(m_customOptionPopUpButton);
        const QSignalBlocker units(m_customFrequencyPopUpButton);
        const QSignalBlocker anchors(m_customIntervalAnchorPopUpButton);
        const QSignalBlocker offset(m_offsetField);
        m_customOptionPopUpButton->setCurrentIndex(m_customOptionPopUpButton->findData(QVariant::fromValue(summary->customOption())));
        m_customFrequencyPopUpButton->setCurrentIndex(m_customFrequencyPopUpButton->findData(QVariant::fromValue(summary->frequency())));
        m_customIntervalAnchorPopUpButton->setItemText(2, m_presenter->anchorItemTitle());
        m_customIntervalAnchorPopUpButton->setCurrentIndex(
            m_customIntervalAnchorPopUpButton->findData(QVariant::fromValue(summary->anchorOption())));
        // The text is left alone while it is being typed. Typing 12 writes 1 first and refreshes;
        // setting the text then would move the cursor and could replace what the user is entering.
        if (!m_intervalField->hasFocus())
            m_intervalField->setText(QString::number(summary->interval()));
        m_offsetField->setValue(int(offsetTransformer()->transformedValue(QVariant::fromValue(m_presenter->offsetIndex())).toLongLong()));
        m_anchorOptionSuffixLabel->setText(m_presenter->offsetSuffix());
        showDateInField(m_fixedEndDateField, summary->displayReferenceDate());
        m_fixedEndDateField->setEnabled(summary->referenceDateEditable());
    }
    showDateInField(m_startDateField, m_presenter->customStartDate());
    showDateInField(m_endDateField, m_presenter->customEndDate());
    m_currentRangeLabel->setText(m_presenter->currentRange());
    // Not blocked like the pop-ups; the toggled handler ignores it because m_showingState is set.
    m_reportOnAllDataSwitch->setChecked(m_presenter->reportAcrossEntireDateRange());
    rebuildBarChartMenu();
    // Sections shown or hidden take their places now, not at the next event.
    if (QLayout* column = m_stackView)
        column->activate();
    m_showingState = false;
}

// The choices come from the presenter and can differ after a change of period, so the menu is
// filled anew at each refresh. With no choices it stays empty and disabled.
void ORVReportDateRangeConfigurationEditorViewController::rebuildBarChartMenu()
{
    const QSignalBlocker blocker(m_barChartIntervalPopUpButton);
    m_barChartIntervalPopUpButton->clear();
    for (qint64 frequency : m_presenter->barChartFrequencies())
        m_barChartIntervalPopUpButton->addItem(ORVReportDateRangeEditing::barIntervalTitle(frequency), QVariant::fromValue(frequency));
    m_barChartIntervalPopUpButton->setCurrentIndex(
        m_barChartIntervalPopUpButton->findData(QVariant::fromValue(m_presenter->barChartFrequency())));
    m_barChartIntervalPopUpButton->setEnabled(m_barChartIntervalPopUpButton->count() > 0);
}

// One line serves the interval and the date fields, so the latest result replaces the one before.
// A null error clears both the text and the tool tip.
void ORVReportDateRangeConfigurationEditorViewController::showFieldError(const orv::Error& error)
{
    if (!m_fieldErrorLabel)
        return;
    if (error.isNull()) {
        m_fieldErrorLabel->setText(QStringLiteral(" "));
        m_fieldErrorLabel->setToolTip(QString());
        return;
    }
    // The refusal in the line; its suggestion, when there is one, on the pointer.
    m_fieldErrorLabel->setText(error.localizedDescription());
    m_fieldErrorLabel->setToolTip(error.localizedRecoverySuggestion());
}

// Returns true when there is nothing to write: no field yet, or no custom interval in the
// presenter.
bool ORVReportDateRangeConfigurationEditorViewController::commitIntervalField(orv::Error* error)
{
    const auto& summary = m_presenter->customIntervalSummary();
    if (!m_intervalField || !summary)
        return true;
    const QString typed = m_intervalField->text();
    // Valid typing has usually been written by textEdited already, so this is the common way out.
    // If a refused text is replaced by 5, the presenter holds 5 before editing ends, the texts
    // match, and the old refusal must be cleared here. The flag limits that to the interval's own
    // refusal, so a date's message is not wiped.
    if (typed.trimmed() == QString::number(summary->interval())) {
        if (m_intervalRefused)
            showFieldError({});
        m_intervalRefused = false;
        return true;
    }
    orv::Error refusal;
    if (!m_presenter->setIntervalValue(typed, &refusal)) {
        // The refused text stays in the field with the refusal in words under it, so a Save
        // refuses it too instead of keeping the earlier interval without a word.
        showFieldError(refusal);
        m_intervalRefused = true;
        if (error)
            *error = refusal;
        return false;
    }
    showFieldError({});
    m_intervalRefused = false;
    showState();
    return true;
}

// Shared by the three date fields; the field's identity decides which date is compared and which
// setter is called.
bool ORVReportDateRangeConfigurationEditorViewController::commitDateField(QDateEdit* field, orv::Error* error)
{
    // Hiding a section can take the focus from its field and end its editing in the middle of a
    // refresh; that must not write a date.
    if (m_showingState)
        return true;
    const orv::Date date = dateOfField(field);
    const auto current = field == m_startDateField ? m_presenter->customStartDate()
        : field == m_endDateField
        ? m_presenter->customEndDate()
        : (m_presenter->customIntervalSummary() ? m_presenter->customIntervalSummary()->displayReferenceDate() : std::nullopt);
    // Leaving a field without changing the day writes nothing, so the report is not marked as
    // edited. The comparison is by day, since a date read from the field carries no time of day
    // from the stored one.
    if (current && m_presenter->calendar().isDate(*current, date))
        return true;
    orv::Error refusal;
    bool accepted = true;
    if (field == m_startDateField)
        accepted = m_presenter->setCustomStartDate(date, &refusal);
    else if (field == m_endDateField)
        accepted = m_presenter->setCustomEndDate(date, &refusal);
    else
        m_presenter->setDisplayReferenceDate(date);
    // The reference date's setter reports no refusal, so for that field the line is cleared.
    showFieldError(accepted ? orv::Error() : refusal);
    if (!accepted && error)
        *error = refusal;
    // Runs after a refusal too, which puts the stored date back into the field if there is one.
    // The interval field differs: it keeps its refused text.
    showState();
    return accepted;
}

// Turns the shown number back into the stored index. If the transformer refuses, nothing is
// written and nothing is said; if it yields an invalid variant, the presenter is given no offset
// at all.
void ORVReportDateRangeConfigurationEditorViewController::commitOffsetField()
{
    QVariant stored;
    orv::Error ignored;
    if (!offsetTransformer()->reverseTransformedValue(QVariant::fromValue<qint64>(m_offsetField->value()), &stored, &ignored))
        return;
    std::optional<qint64> offset;
    if (stored.isValid())
        offset = stored.toLongLong();
    m_presenter->setOffsetIndex(offset);
    showState();
}

// Builds the date from year, month and day in the presenter's calendar, the same one
// showDateInField splits it with, so a day shown and read back stays the same day. If the calendar
// cannot form it, a default date is returned.
orv::Date ORVReportDateRangeConfigurationEditorViewController::dateOfField(const QDateEdit* field) const
{
    const QDate shown = field->date();
    orv::DateComponents components;
    components.year = shown.year();
    components.month = shown.month();
    components.day = shown.day();
    return m_presenter->calendar().dateFromComponents(components).value_or(orv::Date());
}

// Without a date the field keeps what it showed before. The blocker keeps the field's change
// signals from going out while it is set.
void ORVReportDateRangeConfigurationEditorViewController::showDateInField(QDateEdit* field, const std::optional<orv::Date>& date)
{
    if (!field || !date)
        return;
    const QSignalBlocker blocker(field);
    const auto components =
        m_presenter->calendar().components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, *date);
    field->setDate(QDate(int(components.year), int(components.month), int(components.day)));
}

// Fields come first because the presenter commits only what it has been given. The first refusal
// ends the run with its error, before the presenter's own commit. With no view loaded there are no
// fields to read.
bool ORVReportDateRangeConfigurationEditorViewController::applyEdits(orv::Error* error)
{
    if (isViewLoaded()) {
        if (!commitIntervalField(error))
            return false;
        // A date field in a hidden section is skipped: its date plays no part in the current
        // choice and must not block the commit.
        for (QDateEdit* field : {m_startDateField.data(), m_endDateField.data(), m_fixedEndDateField.data()})
            if (field && field->isVisibleTo(view()) && !commitDateField(field, error))
                return false;
        // Makes the spin box take over text still being typed; a changed value then reaches
        // commitOffsetField through valueChanged.
        m_offsetField->interpretText();
    }
    return m_presenter->applyEdits(error);
}

void ORVReportDateRangeConfigurationEditorViewController::cancelChanges()
{
    if (!isViewLoaded())
        return;
    showFieldError({});
    // Set directly because showState passes over the interval field while it has the focus.
    // Changes already handed to the presenter are not undone here.
    if (const auto& summary = m_presenter->customIntervalSummary())
        m_intervalField->setText(QString::number(summary->interval()));
    showState();
}

void ORVReportDateRangeConfigurationEditorViewController::presenterDidEdit()
{
    if (m_editedObserver)
        m_editedObserver();
}
