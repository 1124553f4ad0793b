/*
 * Builds the pages of the setup assistant as plain widgets that are filled through setters and
 * report the user's choices through signals, without storing those choices anywhere else. Filling
 * a page from code must stay silent, or it would look like a choice by the user. The category page
 * uses the m_filling flag for this, the import and reports pages block signals, and the account
 * table listens to a signal that only user action sends. The category page extends the choice page
 * by putting its settings above the prompt.
 */
#include "DocumentSetup/Views/ORVDocumentSetupViews.h"

#include "Shell/Public/ORVAssistantActionButtonView.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* ORVDocumentSetupViewsPrompt(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("prompt"));
    label->setWordWrap(true);
    return label;
}

} // namespace

// Creates one button for each name, in the order given, and appends it to m_buttons, so a position
// in `buttonNames` is also the position in m_buttons. The names become object names only; no
// button text is set here.
ORVDocumentSetupChoiceView::ORVDocumentSetupChoiceView(const QString& prompt, const QStringList& buttonNames, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ORVDocumentSetupViewsPrompt(prompt, this));
    layout->addSpacing(6);
    for (const QString& name : buttonNames) {
        auto* button = new ORVAssistantActionButtonView(this);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::StrongFocus);
        m_buttons.append(button);
        layout->addWidget(button);
        layout->addSpacing(6);
    }
    layout->addStretch();
}

// The cast relies on the constructor having installed a QVBoxLayout. With several headers, the one
// added last stands on top.
void ORVDocumentSetupChoiceView::addHeader(QWidget* header)
{
    // Above the prompt: what must be set before a button is chosen, since a choice goes on at once.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, header);
}

// The base constructor has already laid out the prompt and both buttons when this body runs. The
// three combo boxes start without a parent and get one when they are added to the layouts below.
ORVDocumentCategorySelectionView::ORVDocumentCategorySelectionView(QWidget* parent)
    : ORVDocumentSetupChoiceView(tr("Then choose the categories your new document starts with:"),
                                 {QStringLiteral("homeCategoriesButton"), QStringLiteral("businessCategoriesButton")}, parent),
      m_currency(new QComboBox), m_month(new QComboBox), m_day(new QComboBox)
{
    m_currency->setObjectName(QStringLiteral("currencyPopUp"));
    m_month->setObjectName(QStringLiteral("fiscalMonthPopUp"));
    m_day->setObjectName(QStringLiteral("fiscalDayPopUp"));
    m_currency->setMaxVisibleItems(16);
    const QLocale locale;
    // The number is kept as item data, so the month is read back as 1 to 12 whatever the language
    // of the names. Adding the first item makes it current, which goes unnoticed because the
    // signals are connected further down.
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(locale.standaloneMonthName(month, QLocale::LongFormat), month);

    auto* settings = new QWidget(this);
    auto* form = new QFormLayout(settings);
    form->setContentsMargins(0, 0, 0, 10);
    form->addRow(tr("Currency:"), m_currency);
    auto* start = new QWidget(settings);
    auto* row = new QHBoxLayout(start);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_month);
    row->addWidget(m_day);
    row->addStretch();
    form->addRow(tr("Fiscal year starts on:"), start);
    addHeader(settings);

    // Clearing the list gives index -1, which is no choice; the flag also keeps out the index
    // changes made while setCurrencies fills the list.
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            emit currencyChosen(m_currency->itemData(index).toString());
    });
    connect(m_month, &QComboBox::currentIndexChanged, this, [this] { tellFiscalYearStart(); });
    connect(m_day, &QComboBox::currentIndexChanged, this, [this] { tellFiscalYearStart(); });
}

void ORVDocumentCategorySelectionView::setCurrencies(const QList<std::pair<QString, QString>>& codesAndNames, const QString& selectedCode)
{
    // Clearing, adding the first item and selecting can each change the current index, so the flag
    // must cover all of them.
    m_filling = true;
    m_currency->clear();
    // The code EUR with the name Euro shows as "Euro (EUR)", while the item data holds just EUR.
    for (const auto& [code, name] : codesAndNames)
        m_currency->addItem(QStringLiteral("%1 (%2)").arg(name, code), code);
    // An unknown code gives -1 from findData, which leaves the box with nothing selected.
    m_currency->setCurrentIndex(m_currency->findData(selectedCode));
    m_filling = false;
}

// Fills the day list for the month given, its length coming from the caller. For 30 April with 30
// days the list runs from 1 to 30 and index 29 is selected. A day beyond the list, such as 31
// here, leaves no day selected.
void ORVDocumentCategorySelectionView::setFiscalYearStart(unsigned month, unsigned day, unsigned daysInMonth)
{
    m_filling = true;
    m_month->setCurrentIndex(m_month->findData(month));
    m_day->clear();
    for (unsigned each = 1; each <= daysInMonth; ++each)
        m_day->addItem(QString::number(each), each);
    m_day->setCurrentIndex(m_day->findData(day));
    m_filling = false;
}

// Serves both boxes, so a change of either one sends the whole date. When the user goes from 31
// January to February, the day list is still January's and (2, 31) is sent; the list follows only
// when setFiscalYearStart is called again.
void ORVDocumentCategorySelectionView::tellFiscalYearStart()
{
    if (m_filling || m_month->currentIndex() < 0)
        return;
    // With no day selected, the first of the month is sent.
    const unsigned day = m_day->currentIndex() < 0 ? 1 : m_day->currentData().toUInt();
    emit fiscalYearStartChosen(m_month->currentData().toUInt(), day);
}

ORVDocumentImportSoftwareView::ORVDocumentImportSoftwareView(const QList<std::pair<quint64, QString>>& choices, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ORVDocumentSetupViewsPrompt(tr("What kind of files do you want to import?"), this));
    layout->addSpacing(6);
    for (const auto& [value, title] : choices) {
        auto* radio = new QRadioButton(title, this);
        radio->setObjectName(QStringLiteral("importSource%1").arg(value));
        // The value doubles as the button's id, so it must fit a positive int to come back
        // unchanged. An id of -1 would make Qt assign one itself, and 0 would read like no choice
        // in chosen().
        m_group->addButton(radio, int(value));
        layout->addWidget(radio);
    }
    layout->addStretch();
    // Moving from one radio button to another toggles both; only the newly checked one is
    // reported, so one click gives one signal.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit choiceChanged(quint64(id));
    });
}

void ORVDocumentImportSoftwareView::setChosen(quint64 value)
{
    // Blocking the group silences idToggled, while the radio buttons still uncheck one another. A
    // value without a button leaves the choice as it was.
    const QSignalBlocker quiet(m_group);
    if (QAbstractButton* radio = m_group->button(int(value)))
        radio->setChecked(true);
}

quint64 ORVDocumentImportSoftwareView::chosen() const
{
    // checkedId() is -1 while nothing is checked, which is turned into 0.
    return m_group->checkedId() < 0 ? 0 : quint64(m_group->checkedId());
}

ORVDocumentSetupMessageView::ORVDocumentSetupMessageView(const QString& message, const QString& buttonTitle, QWidget* parent)
    : QWidget(parent), m_message(ORVDocumentSetupViewsPrompt(message, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    // An empty title leaves out the button together with its row and connection, so buttonClicked
    // is then not sent from here.
    if (!buttonTitle.isEmpty()) {
        m_button = new QPushButton(buttonTitle, this);
        m_button->setObjectName(QStringLiteral("chooseFileButton"));
        // Keeps the Return key in a dialog from pressing this button when it merely has the focus.
        m_button->setAutoDefault(false);
        auto* row = new QHBoxLayout;
        row->addWidget(m_button);
        row->addStretch();
        layout->addSpacing(8);
        layout->addLayout(row);
        connect(m_button, &QPushButton::clicked, this, &ORVDocumentSetupMessageView::buttonClicked);
    }
    layout->addStretch();
}

ORVDocumentCreateReportsView::ORVDocumentCreateReportsView(QWidget* parent)
    : QWidget(parent), m_checkBox(new QCheckBox(tr("Create standard reports"), this)), m_description(new QLabel(this))
{
    m_checkBox->setObjectName(QStringLiteral("createReportsCheckBox"));
    m_description->setObjectName(QStringLiteral("createReportsDescription"));
    m_description->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ORVDocumentSetupViewsPrompt(
        tr("Tallora can set up a few reports to start with: your monthly income and expenses, your net worth, and your "
           "investments and debts when you have them."),
        this));
    layout->addSpacing(8);
    layout->addWidget(m_checkBox);
    layout->addWidget(m_description);
    layout->addStretch(1);
    connect(m_checkBox, &QCheckBox::toggled, this, &ORVDocumentCreateReportsView::choiceChanged);
}

void ORVDocumentCreateReportsView::setChoice(bool createReports, const QString& description)
{
    // Only a toggle by the user should reach choiceChanged. The description is not touched by a
    // toggle either; it changes when this method is called with a new text.
    const QSignalBlocker quiet(m_checkBox);
    m_checkBox->setChecked(createReports);
    m_description->setText(description);
}

ORVDocumentAccountClassesView::ORVDocumentAccountClassesView(QWidget* parent) : QWidget(parent), m_table(new QTableWidget(0, 2, this))
{
    m_table->setObjectName(QStringLiteral("accountClassesTable"));
    m_table->setHorizontalHeaderLabels({tr("Account"), tr("Kind of account")});
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Holds until setRows first runs, which switches the column to a fixed width.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ORVDocumentSetupViewsPrompt(tr("Check the kind of each account, and correct it where it is wrong:"), this));
    layout->addWidget(m_table, 1);
}

// Rebuilds each row with a new name item and a new pop-up; setCellWidget disposes of the pop-up
// that was in the cell before. The column's width is measured afterwards, when all the pop-ups are
// in place.
void ORVDocumentAccountClassesView::setRows(const QList<Row>& rows)
{
    m_table->setRowCount(int(rows.size()));
    for (int index = 0; index < rows.size(); ++index) {
        auto* name = new QTableWidgetItem(rows[index].name);
        m_table->setItem(index, 0, name);
        auto* popUp = new QComboBox(m_table);
        popUp->setObjectName(QStringLiteral("classPopUp%1").arg(index));
        for (const auto& [code, title] : rows[index].choices)
            popUp->addItem(title, code);
        // A selected code that is not among the choices gives -1 and an empty pop-up, not a wrong
        // class.
        popUp->setCurrentIndex(popUp->findData(rows[index].selected));
        // Its list shows the names in the list's own, larger font: the pop-up is made wide enough
        // for the longest name and a little more.
        qsizetype longest = 0;
        for (const auto& choice : rows[index].choices)
            longest = std::max(longest, choice.second.size());
        popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // With a longest title of 12 characters, the pop-up asks for room for 16.
        popUp->setMinimumContentsLength(int(longest) + 4);
        // `activated` is sent for user action only, so the selection made above stays silent. The
        // row is captured as a number at filling time, so it matches the caller's list only while
        // the table's rows keep their order.
        connect(popUp, &QComboBox::activated, this,
                [this, index, popUp](int item) { emit classChosen(index, popUp->itemData(item).toULongLong()); });
        m_table->setCellWidget(index, 1, popUp);
    }
    // The pop-ups' column as wide as the widest of them, so that every class name shows whole.
    int widest = m_table->horizontalHeader()->sectionSizeHint(1);
    // Starts from the header's own width, so the title fits too: a header of 110 and pop-ups of
    // 140 and 180 give 180.
    for (int index = 0; index < m_table->rowCount(); ++index)
        if (QComboBox* popUp = classPopUp(index))
            widest = std::max(widest, popUp->sizeHint().width());
    // The mode must change first, as a column in ResizeToContents mode takes its width from the
    // header and not from setColumnWidth.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_table->setColumnWidth(1, widest);
    m_table->resizeRowsToContents();
}

QComboBox* ORVDocumentAccountClassesView::classPopUp(int row) const
{
    // Null when the row is out of range or its cell holds no combo box, which the loop in setRows
    // tests for.
    return qobject_cast<QComboBox*>(m_table->cellWidget(row, 1));
}
