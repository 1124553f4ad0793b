/*
 * Builds the accounts pane and passes the user's choices to a presenter, which holds the state
 * until applyEdits commits it. loadView creates the widgets, and viewDidLoad then loads the
 * presenter, copies its values into the controls and connects their signals. From there a change
 * goes from the control to the presenter, then through markEdited, which also renews the rule
 * descriptions. The inclusion option is one number shared by the presenter, the pop-up's rows and
 * the stacked pages, so these three must keep the same order.
 */
#include "ReportEditors/Public/ORVReportSourceAccountsEditorViewController.h"

#include "ReportEditors/Controllers/ORVReportPaneControls.h"
#include "ReportEditors/Presenters/ORVReportSourceAccountsEditorPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks the English string up in the "text" context; Qt returns the string itself when no
// translation is installed.
QString sourcePaneText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

constexpr int sourcePaneWidth = 380;
constexpr int accountListHeight = 120;
constexpr int ruleListHeight = 100;
constexpr int rulesMinimumHeight = 220;

// Makes one of the pane's three lists. The view does not take ownership of the model, and the
// given height is a minimum, so a list can grow with its layout.
QListView* makeSourcePaneCheckList(QAbstractItemModel* model, const QString& name, int height, QWidget* parent)
{
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumHeight(height);
    list->setFocusPolicy(Qt::StrongFocus);
    return list;
}

} // namespace

// The presenter gets this controller as its parent, so the object tree deletes it and no
// destructor code is needed.
ORVReportSourceAccountsEditorViewController::ORVReportSourceAccountsEditorViewController(
    const AccountConfigurationRef& configuration, bool defaultAllSourceAccounts, const std::shared_ptr<ORVCAccountingContext>& context,
    QObject* parent)
    : ORVReportEditorPaneViewController(parent),
      m_presenter(new ORVReportSourceAccountsEditorPresenter(configuration, defaultAllSourceAccounts, context, this))
{
}

ORVReportSourceAccountsEditorViewController::~ORVReportSourceAccountsEditorViewController() = default;

QString ORVReportSourceAccountsEditorViewController::displayTitle() const
{
    return sourcePaneText("Accounts");
}

ORVReportEditorConfigurationViewControllerProtocol::AccountConfigurationRef
ORVReportSourceAccountsEditorViewController::accountConfiguration() const
{
    return m_presenter->accountConfiguration();
}

bool ORVReportSourceAccountsEditorViewController::defaultAllSourceAccounts() const
{
    return m_presenter->defaultAllSourceAccounts();
}

int ORVReportSourceAccountsEditorViewController::inclusionOption() const
{
    return m_presenter->inclusionOption();
}

bool ORVReportSourceAccountsEditorViewController::applyEdits(orv::Error*)
{
    // Before the view loaded the pane holds no choice; the configuration stays as it is.
    if (isViewLoaded())
        m_presenter->commit();
    return true;
}

// Builds the page for the matching rules and fills the member pointers of its controls on the way.
// viewDidLoad connects to those controls, so this must have run by then.
QWidget* ORVReportSourceAccountsEditorViewController::makeRuleSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("predicateStackView"));
    auto* rules = new QVBoxLayout(section);
    rules->setContentsMargins(0, 0, 0, 0);
    rules->setSpacing(4);

    rules->addLayout(ORVReportPaneControls::matchRow(m_matchPopUp, sourcePaneText("Include accounts matching"),
                                                     sourcePaneText("of these rules:"), section));

    // The widget parameters are references to pointers, so one body can set the members of both
    // rule lists. The name also yields the label's object name: "currenciesView" gives
    // "currenciesViewDescription".
    const auto addRuleList = [&](const QString& title, QToolButton*& disclosure, QLabel*& description, QListView*& list,
                                 QAbstractItemModel* model, const QString& name) {
        rules->addLayout(
            ORVReportPaneControls::sectionHeader(disclosure, description, title, QString(), name + QStringLiteral("Description"), section));
        list = makeSourcePaneCheckList(model, name, ruleListHeight, section);
        // Starts closed; the handler of the disclosure button's toggled signal shows and hides it
        // later.
        list->hide();
        rules->addWidget(list);
    };
    addRuleList(sourcePaneText("Account types"), m_accountTypeDisclosure, m_accountTypeSelectionLabel, m_accountTypesList,
                m_presenter->accountTypesModel(), QStringLiteral("accountTypesView"));
    addRuleList(sourcePaneText("Currencies"), m_currencyDisclosure, m_currencySelectionLabel, m_currenciesList,
                m_presenter->currenciesModel(), QStringLiteral("currenciesView"));

    m_liabilityAccountsBox = new QCheckBox(sourcePaneText("Liabilities only"), section);
    m_liabilityAccountsBox->setObjectName(QStringLiteral("liabilityAccountsBox"));
    rules->addWidget(m_liabilityAccountsBox);
    // Takes up the spare height, so the rows stay together at the top when the lists are closed.
    rules->addStretch(1);
    return section;
}

QWidget* ORVReportSourceAccountsEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVReportSourceAccountsEditorView"));
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(12, 8, 12, 8);
    stack->setSpacing(8);

    auto* options = new QHBoxLayout;
    m_inclusionPopUp = new QComboBox(view);
    m_inclusionPopUp->setObjectName(QStringLiteral("inclusionOptionPopUp"));
    // The row number is the inclusion option itself: 0 default accounts, 1 selected accounts, 2
    // matching rules. Moving a row means moving its page in the stack and the presenter's values
    // as well.
    m_inclusionPopUp->addItem(sourcePaneText("Default accounts"));
    m_inclusionPopUp->addItem(sourcePaneText("Selected accounts"));
    m_inclusionPopUp->addItem(sourcePaneText("Accounts matching rules"));
    auto* optionsLabel = new QLabel(sourcePaneText("Report on:"), view);
    optionsLabel->setBuddy(m_inclusionPopUp);
    options->addWidget(optionsLabel);
    options->addWidget(m_inclusionPopUp, 1);
    stack->addLayout(options);

    // The three ways share one place, as large as the largest, so that the pane keeps its size
    // when the option changes; the rules scroll when both lists are open.
    m_sections = new QStackedWidget(view);
    m_sections->setObjectName(QStringLiteral("inclusionSections"));
    m_defaultAccountsView = new QWidget(view);
    auto* defaults = new QVBoxLayout(m_defaultAccountsView);
    defaults->setContentsMargins(0, 0, 0, 0);
    m_defaultAccountsLabel = new QLabel(m_defaultAccountsView);
    m_defaultAccountsLabel->setObjectName(QStringLiteral("defaultAccountsLabel"));
    m_defaultAccountsLabel->setWordWrap(true);
    defaults->addWidget(m_defaultAccountsLabel);
    defaults->addStretch(1);
    // Page 0 of the stack, the one for option 0.
    m_sections->addWidget(m_defaultAccountsView);

    m_accountSelectionView = new QWidget(view);
    auto* selection = new QVBoxLayout(m_accountSelectionView);
    selection->setContentsMargins(0, 0, 0, 0);
    selection->setSpacing(4);
    // Created on the outer view; adding it to the section's layout below makes the section its
    // parent, so it hides with that page.
    m_accountsList = makeSourcePaneCheckList(m_presenter->accountsModel(), QStringLiteral("sourceAccountsList"), accountListHeight, view);
    selection->addWidget(m_accountsList);
    auto* selectionFooter = new QHBoxLayout;
    m_selectAllButton = new QPushButton(sourcePaneText("Select All"), m_accountSelectionView);
    m_selectAllButton->setObjectName(QStringLiteral("selectAllAccountsButton"));
    m_numberOfSelectedItemsLabel = new QLabel(m_accountSelectionView);
    m_numberOfSelectedItemsLabel->setObjectName(QStringLiteral("numberOfSelectedAccountsLabel"));
    selectionFooter->addWidget(m_selectAllButton);
    selectionFooter->addStretch(1);
    selectionFooter->addWidget(m_numberOfSelectedItemsLabel);
    selection->addLayout(selectionFooter);
    m_sections->addWidget(m_accountSelectionView);

    m_predicateStackView = makeRuleSection(view);
    auto* rulesScroller = new QScrollArea(view);
    rulesScroller->setObjectName(QStringLiteral("rulesScroller"));
    // Lets the section follow the width of the viewport. This matters because the horizontal
    // scroll bar is off and a wider section could not be scrolled sideways.
    rulesScroller->setWidgetResizable(true);
    rulesScroller->setFrameShape(QFrame::NoFrame);
    rulesScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rulesScroller->setWidget(m_predicateStackView);
    // Room for the match row, one open list and the liabilities box before it scrolls.
    rulesScroller->setMinimumHeight(rulesMinimumHeight);
    // Page 2 is the scroll area and not the rule section inside it, which the scroll area now
    // owns.
    m_sections->addWidget(rulesScroller);
    stack->addWidget(m_sections, 1);
    view->setMinimumWidth(sourcePaneWidth);
    return view;
}

void ORVReportSourceAccountsEditorViewController::viewDidLoad()
{
    // Must come first, since the lines below read the presenter's loaded values into the controls.
    m_presenter->load();
    m_defaultAccountsLabel->setText(m_presenter->defaultAllSourceAccounts()
                                        ? sourcePaneText("The report draws on every account.")
                                        : sourcePaneText("The report draws on every account except assets and loans."));
    // The three controls are set before their signals are connected, so taking over the loaded
    // values does not write them back to the presenter.
    m_inclusionPopUp->setCurrentIndex(m_presenter->inclusionOption());
    m_matchPopUp->setCurrentIndex(m_presenter->anyMatch() ? 1 : 0);
    m_liabilityAccountsBox->setChecked(m_presenter->limitToLiabilityAccounts());

    connect(m_inclusionPopUp, &QComboBox::activated, this, [this](int index) {
        m_presenter->setInclusionOption(index);
        inclusionOptionChanged();
    });
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { toggleAllSelected(); });
    connect(m_presenter->accountsModel(), &ORVReportCheckableListModel::dataChanged, this, [this] {
        // Every change of a tick is an edit, a click's or the select-all's.
        markEdited();
        refreshNumberOfSelectedItemsString();
    });
    // Ticks in the two rule lists need no refresh of their own: markEdited renews both
    // descriptions.
    connect(m_presenter->accountTypesModel(), &ORVReportCheckableListModel::rowSelectionChangedByUser, this, [this] { markEdited(); });
    connect(m_presenter->currenciesModel(), &ORVReportCheckableListModel::rowSelectionChangedByUser, this, [this] { markEdited(); });
    connect(m_matchPopUp, &QComboBox::activated, this, [this](int index) {
        // Row 0 asks for all rules to match and row 1 for any, the same mapping as when the index
        // was set above.
        m_presenter->setAnyMatch(index == 1);
        markEdited();
    });
    connect(m_liabilityAccountsBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_presenter->setLimitToLiabilityAccounts(checked);
        markEdited();
    });
    connect(m_accountTypeDisclosure, &QToolButton::toggled, this, [this] { accountTypeRuleDisclosureChanged(); });
    connect(m_currencyDisclosure, &QToolButton::toggled, this, [this] { currencyRuleDisclosureChanged(); });

    // Run once by hand, because setting the pop-up from code emits no activated signal: this
    // brings up the page of the loaded option. The calls after it give the labels their first
    // text.
    inclusionOptionChanged();
    refreshNumberOfSelectedItemsString();
    refreshAccountTypeSelectionDescription();
    refreshCurrencySelectionDescription();
}

void ORVReportSourceAccountsEditorViewController::inclusionOptionChanged()
{
    const int option = m_presenter->inclusionOption();
    // The default accounts view stands in for "the view is loaded", as the stack and pop-up are
    // null before that. An option outside 0 to 2 has no page, so the shown one stays.
    if (option >= 0 && option <= 2 && m_defaultAccountsView) {
        m_sections->setCurrentIndex(option);
        // Brings the pop-up along when the option was changed through the presenter.
        // setCurrentIndex does not emit activated, so this cannot lead back into the handler.
        if (m_inclusionPopUp->currentIndex() != option)
            m_inclusionPopUp->setCurrentIndex(option);
    }
    markEdited();
}

void ORVReportSourceAccountsEditorViewController::toggleAllSelected()
{
    // The toggle comes before the title, which is read from the new state: once everything is
    // ticked the button offers "Select None".
    m_presenter->toggleAllSelected();
    if (m_selectAllButton)
        m_selectAllButton->setText(m_presenter->allSelected() ? sourcePaneText("Select None") : sourcePaneText("Select All"));
}

void ORVReportSourceAccountsEditorViewController::markEdited()
{
    // The base class records the edit first; the labels follow because a changed tick or rule may
    // alter their wording.
    ORVReportEditorPaneViewController::markEdited();
    refreshAccountTypeSelectionDescription();
    refreshCurrencySelectionDescription();
}

void ORVReportSourceAccountsEditorViewController::accountTypeRuleDisclosureChanged()
{
    // The button's checked state decides alone, so the list cannot drift from the arrow. The null
    // checks allow a call before the view is loaded.
    if (m_accountTypesList && m_accountTypeDisclosure)
        m_accountTypesList->setVisible(m_accountTypeDisclosure->isChecked());
}

void ORVReportSourceAccountsEditorViewController::currencyRuleDisclosureChanged()
{
    if (m_currenciesList && m_currencyDisclosure)
        m_currenciesList->setVisible(m_currencyDisclosure->isChecked());
}

void ORVReportSourceAccountsEditorViewController::refreshNumberOfSelectedItemsString()
{
    // The presenter words the count; before the view is loaded there is no label and the call does
    // nothing.
    if (m_numberOfSelectedItemsLabel)
        m_numberOfSelectedItemsLabel->setText(m_presenter->numberOfSelectedItemsString());
}

void ORVReportSourceAccountsEditorViewController::refreshAccountTypeSelectionDescription()
{
    // Called at load and from markEdited, so the summary stays right while the list itself is
    // closed.
    if (m_accountTypeSelectionLabel)
        m_accountTypeSelectionLabel->setText(m_presenter->accountTypeSelectionDescription());
}

void ORVReportSourceAccountsEditorViewController::refreshCurrencySelectionDescription()
{
    if (m_currencySelectionLabel)
        m_currencySelectionLabel->setText(m_presenter->currencySelectionDescription());
}
