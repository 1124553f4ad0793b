/*
 * Asks for a report's period, whether to compare it with the one before, and which accounts it
 * covers, and writes the answers into the session's working data. The steps hold the answers in
 * members or a model, and updateScreen copies them to widgets that may not exist. The period step
 * also needs the session's calendar, read on entry, to turn dates into days and back. It advances
 * only when its dates are accepted; the accounts step advances in any case, and the comparison
 * step just writes when it is left.
 */
#include "ReportEditors/Controllers/ORVReportSetupQuestionSteps.h"

#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "ReportEditors/ORVReportEditorsActions.h"
#include "ReportEditors/Presenters/ORVReportSemanticDateType.h"
#include "ReportEditors/Presenters/ORVReportSetupDates.h"
#include "ReportEditors/Public/ORVReportSetupTransitions.h"
#include "platform/CalendarUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

// Uses the same translation context for every text; an untranslated text is returned unchanged.
QString questionText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// Returns null without a session or without report data, and callers have to allow for both.
ORVReportConfigurationSessionDataRef questionData(const ORVMAssistantStep& step)
{
    const auto session = step.session();
    return session ? orvSessionReportConfigurationSessionData(*session) : nullptr;
}

// Silently does nothing when the session or its process is missing.
void questionAdvance(const ORVMAssistantStep& step, const QString& transition)
{
    const auto session = step.session();
    if (session && session->process())
        session->process()->advanceWithTransition(transition);
}

QDateEdit* makeQuestionDateField(const QString& name)
{
    auto* field = new QDateEdit;
    field->setObjectName(name);
    field->setCalendarPopup(true);
    // Follows the user's locale for display only; the stored date is worked out through the
    // session's calendar.
    field->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    field->setMinimumWidth(140);
    return field;
}

QLabel* makeQuestionLabel(const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- The period ----

ORVReportDateRangeStep::ORVReportDateRangeStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    // The action drops the method's result. A refusal reaches the user through the error label and
    // not through the return value.
    addAction(ORVReportEditorsActions::processDatesAndContinueForward, [this](QObject*) { processDatesAndContinueForward(); });
}

void ORVReportDateRangeStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    auto* form = new QFormLayout;
    m_popUp = new QComboBox;
    m_popUp->setObjectName(QStringLiteral("periodPopUp"));
    // Types run from 0 up to and including customDatesType, which therefore comes last. The type
    // is also stored as item data, and that is what the later lookups use.
    for (qint64 type = 0; type <= ORVReportSetupDates::customDatesType; ++type)
        m_popUp->addItem(ORVReportSemanticDateRanges::titleForSemanticDateType(type), type);
    auto* periodLabel = new QLabel(questionText("&Report on:"));
    periodLabel->setBuddy(m_popUp);
    form->addRow(periodLabel, m_popUp);
    layout->addLayout(form);

    // Both date fields sit in one container, so a single setHidden shows or hides them with their
    // labels.
    m_customDates = new QWidget;
    auto* dates = new QFormLayout(m_customDates);
    dates->setContentsMargins(0, 0, 0, 0);
    m_startField = makeQuestionDateField(QStringLiteral("startDateField"));
    m_endField = makeQuestionDateField(QStringLiteral("endDateField"));
    auto* startLabel = new QLabel(questionText("&Start date:"));
    startLabel->setBuddy(m_startField);
    auto* endLabel = new QLabel(questionText("&End date:"));
    endLabel->setBuddy(m_endField);
    dates->addRow(startLabel, m_startField);
    dates->addRow(endLabel, m_endField);
    layout->addWidget(m_customDates);
    m_error = makeQuestionLabel(QStringLiteral("dateError"));
    m_error->setStyleSheet(QStringLiteral("color: #b00020;"));
    layout->addWidget(m_error);
    layout->addStretch(1);

    // activated reports the user's choices only, so setting the index in showState does not run
    // popupChanged.
    connect(m_popUp, &QComboBox::activated, this, [this](int row) { popupChanged(m_popUp->itemData(row).toLongLong()); });
    // editingFinished comes when the user presses Return or leaves the field, so a half-typed date
    // is not checked.
    for (QDateEdit* field : {m_startField.data(), m_endField.data()})
        connect(field, &QDateEdit::editingFinished, this, [this, field] { dateFieldEdited(field); });
    setMainView(view);
}

void ORVReportDateRangeStep::advanceIntoStepWithData(const QVariant& data)
{
    // Has to come first: updateScreen and showState both work with m_settings.calendar.
    readCalendar();
    ORVMAssistantStep::advanceIntoStepWithData(data);
    // Makes sure that a type and both dates are set even if the base class has not refreshed the
    // screen by now.
    if (m_semanticDateType == ORVReportSetupDates::noTypeChosen)
        updateScreen();
    // Going forward again puts these kinds back on their own period, over an earlier choice.
    const auto working = questionData(*this);
    // CurrentYear stands for "no special period" here. A report type with that default keeps what
    // the user chose on an earlier visit, while another default replaces it.
    const qint64 preferred = ORVReportSetupDates::defaultDateTypeForReportType(working ? working->reportType : QString());
    if (preferred != ORVReportSemanticDateType::CurrentYear)
        m_semanticDateType = preferred;
    showState();
}

void ORVReportDateRangeStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    // Runs only until a type is set, so later refreshes leave the user's choice alone.
    if (m_semanticDateType == ORVReportSetupDates::noTypeChosen) {
        m_semanticDateType = ORVReportSemanticDateType::CurrentYear;
        m_customDatesHidden = true;
    }
    const ORVReportSetupDates::CustomDates year = ORVReportSetupDates::currentCalendarYear(m_settings.calendar);
    // The end is filled before the start, because a missing start is worked out from it.
    if (!m_endDate)
        m_endDate = year.end;
    if (!m_startDate)
        m_startDate =
            m_settings.calendar
                .dateByAddingUnit(orv::CalendarUnitDay, 1, *m_settings.calendar.dateByAddingUnit(orv::CalendarUnitYear, -1, *m_endDate))
                .value_or(year.start);
    showState();
}

void ORVReportDateRangeStep::readCalendar()
{
    // Without a session the earlier settings are kept.
    if (const auto owner = session())
        m_settings = ORVReportSetupDates::dateSettings(*owner);
}

void ORVReportDateRangeStep::popupChanged(qint64 type)
{
    m_semanticDateType = type;
    // The custom dates are only hidden, not cleared, so they are still there when the user returns
    // to that entry.
    m_customDatesHidden = type != ORVReportSetupDates::customDatesType;
    // A message about the dates no longer fits once another period is picked.
    showError(std::nullopt);
    showState();
}

bool ORVReportDateRangeStep::setStartDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    // The new start is checked against the end now held, and a refusal returns before m_startDate
    // is changed.
    if (const auto refused = ORVReportSetupDates::validateStartDate(date, m_endDate))
        return orv::setError(error, *refused);
    m_startDate = date;
    return true;
}

bool ORVReportDateRangeStep::setEndDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    // The mirror of setStartDate: checked against the start now held, with the old end kept on
    // refusal.
    if (const auto refused = ORVReportSetupDates::validateEndDate(date, m_startDate))
        return orv::setError(error, *refused);
    m_endDate = date;
    return true;
}

bool ORVReportDateRangeStep::processDatesAndContinueForward(orv::Error* error)
{
    const auto data = questionData(*this);
    // Returns false without filling the error or showing a message, as there is nothing to write
    // to.
    if (!data)
        return false;
    // The type and both dates are handed over together, whichever type is chosen. A refusal is
    // shown, passed to the caller and keeps the process on this step.
    if (const auto refused = ORVReportSetupDates::writeDateType(m_semanticDateType, m_startDate, m_endDate, *data, m_settings)) {
        showError(refused);
        return orv::setError(error, *refused);
    }
    // Clears an earlier message before moving on, so that it is not still there if the user comes
    // back.
    showError(std::nullopt);
    questionAdvance(*this, ORVReportSetupTransitions::success);
    return true;
}

QString ORVReportDateRangeStep::shownError() const
{
    return m_error ? m_error->text() : QString();
}

void ORVReportDateRangeStep::showState()
{
    // The pop-up is made together with the fields and their container, so its presence stands for
    // theirs.
    if (!m_popUp)
        return;
    const QSignalBlocker popUpBlocker(m_popUp);
    // Looks the row up by its type number. A type with no entry would give -1, an empty selection.
    m_popUp->setCurrentIndex(m_popUp->findData(m_semanticDateType));
    m_customDates->setHidden(m_customDatesHidden);
    for (auto [field, date] : {std::pair{m_startField.data(), m_startDate}, std::pair{m_endField.data(), m_endDate}}) {
        if (!date)
            continue;
        const QSignalBlocker blocker(field);
        // Splits the date by the session's calendar, the same one dateFieldEdited uses to build
        // it, so the day shown is the day stored. Another calendar or time zone could shift it by
        // a day.
        const auto shown = m_settings.calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, *date);
        field->setDate(QDate(int(shown.year), int(shown.month), int(shown.day)));
    }
}

void ORVReportDateRangeStep::showError(const std::optional<orv::Error>& error)
{
    if (!m_error)
        return;
    // Joins the description and the suggestion with a space. No error gives an empty, hidden
    // label, so it takes no room.
    m_error->setText(error ? error->localizedDescription() + QLatin1Char(' ') + error->localizedRecoverySuggestion() : QString());
    m_error->setHidden(!error);
}

void ORVReportDateRangeStep::dateFieldEdited(QDateEdit* field)
{
    const QDate shown = field->date();
    orv::DateComponents components;
    components.year = shown.year();
    components.month = shown.month();
    components.day = shown.day();
    // Only year, month and day are given. The result may be empty and is passed on like that,
    // leaving the decision to the validation.
    const std::optional<orv::Date> date = m_settings.calendar.dateFromComponents(components);
    orv::Error error;
    // One handler serves both fields; which one sent the signal decides the end of the period that
    // is set.
    const bool accepted = field == m_startField ? setStartDate(date, &error) : setEndDate(date, &error);
    showError(accepted ? std::nullopt : std::optional<orv::Error>(error));
    // A refused date goes back to the one kept.
    if (!accepted)
        showState();
}

// ---- The comparison ----

void ORVReportDateComparisonStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    m_checkBox = new QCheckBox(questionText("&Compare with the period before"));
    m_checkBox->setObjectName(QStringLiteral("comparisonCheckBox"));
    auto* note = makeQuestionLabel(QStringLiteral("comparisonNote"));
    note->setText(questionText("The report shows each amount next to the same amount over the period just before."));
    layout->addWidget(m_checkBox);
    layout->addWidget(note);
    layout->addStretch(1);
    // The tick goes into the member at once, but reaches the working data only when the step is
    // left.
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) { m_hasComparisonPeriod = on; });
    setMainView(view);
}

void ORVReportDateComparisonStep::updateScreen()
{
    // Only the box: the screen's buttons stay as the framework left them.
    const auto data = questionData(*this);
    // Read from the working data at each refresh, so that data takes precedence over the member.
    // Without data the answer is no comparison.
    m_hasComparisonPeriod = data && ORVReportSetupDates::hasComparisonPeriod(*data);
    if (m_checkBox) {
        // Setting the box would otherwise send toggled back into the member that has just been
        // read.
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setChecked(m_hasComparisonPeriod);
        m_checkBox->setFocus();
    }
}

void ORVReportDateComparisonStep::willLeaveStep()
{
    ORVMAssistantStep::willLeaveStep();
    // Written on leaving, so this step needs no continue action of its own.
    const auto data = questionData(*this);
    if (data)
        ORVReportSetupDates::writeComparisonPeriod(m_hasComparisonPeriod, *data);
}

// ---- The accounts ----

ORVReportSourceAccountsStep::ORVReportSourceAccountsStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_model(new ORVReportSetupAccounts::AccountsModel(this))
{
    addAction(ORVReportEditorsActions::processSourceAccountsAndContinueForward,
              [this](QObject*) { processSourceAccountsAndContinueForward(); });
    // User ticks change only the model, so the count has to follow its signal.
    connect(m_model, &ORVReportCheckableListModel::rowSelectionChangedByUser, this, [this] { refreshSelectionMessage(); });
}

void ORVReportSourceAccountsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("sourceAccountsList"));
    // The model belongs to the step and is only shown by the list, so the ticks do not end with
    // the view.
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    auto* footer = new QHBoxLayout;
    m_checkAll = new QCheckBox(questionText("Select &all"));
    m_checkAll->setObjectName(QStringLiteral("checkAllBox"));
    m_countLabel = new QLabel;
    m_countLabel->setObjectName(QStringLiteral("selectionMessage"));
    // Keeps the label from shrinking below the empty-selection text plus 8 pixels when the message
    // changes.
    m_countLabel->setMinimumWidth(m_countLabel->fontMetrics().horizontalAdvance(questionText("None selected")) + 8);
    footer->addWidget(m_checkAll);
    footer->addStretch(1);
    footer->addWidget(m_countLabel);
    m_hintLabel = makeQuestionLabel(QStringLiteral("contextMessage"));
    // Reserves two lines plus 4 pixels, so a hint that wraps once still fits.
    m_hintLabel->setMinimumHeight(m_hintLabel->fontMetrics().lineSpacing() * 2 + 4);
    auto* intro = makeQuestionLabel(QStringLiteral("sourceAccountsIntro"));
    intro->setText(questionText("Tick the accounts to report on. With none ticked the report covers every account."));
    layout->addWidget(intro);
    layout->addWidget(m_list, 1);
    layout->addLayout(footer);
    layout->addWidget(m_hintLabel);
    connect(m_checkAll, &QCheckBox::clicked, this, [this] { toggleAll(); });
    setMainView(view);
}

void ORVReportSourceAccountsStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    const auto data = questionData(*this);
    const auto owner = session();
    // The rows need both the session and its data. Until both exist the flag stays false and the
    // next refresh tries again; after that the rows are kept together with the user's ticks.
    if (!m_rowsMade && data && owner) {
        m_model->setRows(ORVReportSetupAccounts::sourceAccountRows(*owner, *data));
        m_rowsMade = true;
    }
    refreshSelectionMessage();
    // Worked out at each refresh, unlike the rows, so the hint follows the report type when the
    // user goes back and changes it.
    m_contextMessage = ORVReportSetupAccounts::contextMessage(data ? data->reportType : QString());
    if (m_hintLabel) {
        m_hintLabel->setText(m_contextMessage);
        // An empty hint is hidden so that its reserved height does not leave a gap.
        m_hintLabel->setHidden(m_contextMessage.isEmpty());
    }
    if (m_list) {
        // The texts changed their sizes: lay the view out now, before it is next drawn.
        if (QLayout* layout = m_list->parentWidget() ? m_list->parentWidget()->layout() : nullptr)
            layout->activate();
        m_list->setFocus();
    }
}

QString ORVReportSourceAccountsStep::selectionMessage() const
{
    return ORVReportSetupAccounts::selectionMessage(m_model->numberOfSelectedRows());
}

void ORVReportSourceAccountsStep::toggleAll()
{
    // The box follows its own last state, not the rows'.
    m_allSelected = !m_allSelected;
    // Gives each row the same new state, including rows that already have it. With two of five
    // accounts ticked and m_allSelected false, one click ticks all five and a second click clears
    // them.
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->setRowSelected(row, m_allSelected);
    refreshSelectionMessage();
}

void ORVReportSourceAccountsStep::processSourceAccountsAndContinueForward()
{
    // All rows go to the presenter, which picks out the ticked ones. Missing data skips the write
    // only.
    if (const auto data = questionData(*this))
        ORVReportSetupAccounts::writeSourceAccounts(m_model->rows(), *data);
    // Advances with next, where the period step uses success; the process has to know the name
    // each step sends.
    questionAdvance(*this, ORVReportSetupTransitions::next);
}

void ORVReportSourceAccountsStep::refreshSelectionMessage()
{
    if (m_countLabel)
        m_countLabel->setText(selectionMessage());
    if (m_checkAll) {
        // The box mirrors m_allSelected and is set quietly. It says nothing about the rows, so the
        // count beside it is the figure that reflects the ticks.
        const QSignalBlocker blocker(m_checkAll);
        m_checkAll->setChecked(m_allSelected);
    }
}
