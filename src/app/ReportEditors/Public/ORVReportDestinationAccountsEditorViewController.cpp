/*
 * Builds the pane in which a report's categories, tags and uncategorized options are chosen, and
 * keeps its widgets in step with a presenter that holds the choices. loadView() creates the
 * controls, then viewDidLoad() has the presenter load, copies its state into them and connects
 * them. From then on a user's change goes to the presenter at once, and the pane is marked as
 * edited. The configurations are written when applyEdits() has the presenter commit.
 */
#include "ReportEditors/Public/ORVReportDestinationAccountsEditorViewController.h"

#include "ReportEditors/Presenters/ORVReportDestinationAccountsEditorPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QString destinationPaneText(const char* english)
{
    // Looks the text up at each call under the context "text"; without a translation Qt returns
    // the English text itself.
    return QCoreApplication::translate("text", english);
}

constexpr int destinationPaneWidth = 400;
constexpr int treeRowHeight = 20;
constexpr int treeHeight = 160;
constexpr int tagListHeight = 72;

// Every row of the tree 20 high.
class ORVReportDestinationRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the width the base class works out and replaces just the height. One fixed height also
    // meets the promise made by setUniformRowHeights(true) on the tree, which lets the view
    // measure one row and use that for the rest.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), treeRowHeight);
    }
};

// The returned layout has no parent yet; the caller's addLayout() takes ownership. The button and
// label must already have a parent widget, as they do in both callers. The stretch between them
// pushes the count to the right edge.
QHBoxLayout* destinationPaneFooterRow(QPushButton* button, QLabel* count)
{
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    row->addWidget(count);
    return row;
}

} // namespace

ORVReportDestinationAccountsEditorViewController::ORVReportDestinationAccountsEditorViewController(
    const AccountConfigurationRef& configuration, const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tagConfiguration,
    const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent)
    : ORVReportEditorPaneViewController(parent),
      m_presenter(new ORVReportDestinationAccountsEditorPresenter(configuration, tagConfiguration, context, this))
{
}

ORVReportDestinationAccountsEditorViewController::~ORVReportDestinationAccountsEditorViewController() = default;

// Follows the same flag that shows or hides the tag section in loadView(), so title and content
// agree as long as the flag is set before the view loads.
QString ORVReportDestinationAccountsEditorViewController::displayTitle() const
{
    return m_showTags ? destinationPaneText("Tags & Categories") : destinationPaneText("Categories");
}

ORVReportEditorConfigurationViewControllerProtocol::AccountConfigurationRef
ORVReportDestinationAccountsEditorViewController::accountConfiguration() const
{
    return m_presenter->accountConfiguration();
}

// The number is also the row of the inclusion pop-up: 0 default, 1 only the selected, 2 all but
// the selected, 3 matching rules.
int ORVReportDestinationAccountsEditorViewController::inclusionOption() const
{
    return m_presenter->inclusionOption();
}

bool ORVReportDestinationAccountsEditorViewController::applyEdits(orv::Error*)
{
    // Before the view loaded the pane holds no choice; the configurations stay as they are.
    if (isViewLoaded())
        m_presenter->commit();
    // No failure is reported from here, so the error argument is left untouched.
    return true;
}

// Builds the tag list with its button and count label. It is called even when tags are not shown,
// because viewDidLoad() and connectControls() use the tag model and the button regardless of the
// flag.
QWidget* ORVReportDestinationAccountsEditorViewController::makeTagSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("tagSelectionView"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* title = new QLabel(destinationPaneText("Only transactions with these tags:"), section);
    title->setToolTip(destinationPaneText("With no tag ticked, every transaction counts."));
    layout->addWidget(title);
    m_tagsList = new QListView(section);
    m_tagsList->setObjectName(QStringLiteral("tagsList"));
    // A Qt view does not take ownership of its model, so the presenter's model must outlive this
    // list.
    m_tagsList->setModel(m_presenter->tagsModel());
    m_tagsList->setUniformItemSizes(true);
    m_tagsList->setMinimumHeight(tagListHeight);
    // The list may grow from 72 to 144 pixels; beyond that its contents scroll, leaving the spare
    // height to the category part below.
    m_tagsList->setMaximumHeight(2 * tagListHeight);
    m_selectAllTagsButton = new QPushButton(destinationPaneText("Select All"), section);
    m_selectAllTagsButton->setObjectName(QStringLiteral("selectAllTagsButton"));
    m_numberOfSelectedTagsLabel = new QLabel(section);
    m_numberOfSelectedTagsLabel->setObjectName(QStringLiteral("numberOfSelectedTagsLabel"));
    layout->addWidget(m_tagsList);
    layout->addLayout(destinationPaneFooterRow(m_selectAllTagsButton, m_numberOfSelectedTagsLabel));
    return section;
}

// These two boxes sit outside the stacked sections, so they stay visible whichever inclusion
// option is chosen.
QWidget* ORVReportDestinationAccountsEditorViewController::makeUncategorizedSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("uncategorizedOptionsView"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_uncategorizedIncomeBox = new QCheckBox(destinationPaneText("Include uncategorized income"), section);
    m_uncategorizedIncomeBox->setObjectName(QStringLiteral("includeUncategorizedIncomeBox"));
    m_uncategorizedExpenseBox = new QCheckBox(destinationPaneText("Include uncategorized expenses"), section);
    m_uncategorizedExpenseBox->setObjectName(QStringLiteral("includeUncategorizedExpenseBox"));
    layout->addWidget(m_uncategorizedIncomeBox);
    layout->addWidget(m_uncategorizedExpenseBox);
    return section;
}

// Builds the tree page shared by options 1 and 2. The ticks are shown the same way for both; the
// option decides whether they mean the categories to include or those to leave out.
QWidget* ORVReportDestinationAccountsEditorViewController::makeCategorySection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("categorySelectionView"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_outlineView = new QTreeView(section);
    m_outlineView->setObjectName(QStringLiteral("categoriesOutline"));
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setUniformRowHeights(true);
    // setItemDelegate() does not take ownership, so the tree is made the delegate's parent and
    // deletes it along with itself.
    m_outlineView->setItemDelegate(new ORVReportDestinationRowDelegate(m_outlineView));
    m_outlineView->setModel(m_presenter->treeModel());
    // 160 pixels is room for about eight rows of 20.
    m_outlineView->setMinimumHeight(treeHeight);
    m_outlineView->setFocusPolicy(Qt::StrongFocus);
    m_outlineView->header()->setStretchLastSection(true);
    m_selectAllButton = new QPushButton(destinationPaneText("Select All"), section);
    m_selectAllButton->setObjectName(QStringLiteral("selectAllCategoriesButton"));
    m_numberOfSelectedCategoriesLabel = new QLabel(section);
    m_numberOfSelectedCategoriesLabel->setObjectName(QStringLiteral("numberOfSelectedCategoriesLabel"));
    layout->addWidget(m_outlineView);
    layout->addLayout(destinationPaneFooterRow(m_selectAllButton, m_numberOfSelectedCategoriesLabel));
    return section;
}

// Builds the page of option 3: two rules and a pop-up that says how they combine.
QWidget* ORVReportDestinationAccountsEditorViewController::makeRuleSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("predicateOptionsView"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* matchRow = new QHBoxLayout;
    m_matchPopUp = new QComboBox(section);
    m_matchPopUp->setObjectName(QStringLiteral("matchPopUp"));
    // The order matters: row 0 is "all" and row 1 is "any", and both viewDidLoad() and
    // connectControls() translate between row 1 and the presenter's anyMatch flag.
    m_matchPopUp->addItem(destinationPaneText("all"));
    m_matchPopUp->addItem(destinationPaneText("any"));
    auto* matchLabel = new QLabel(destinationPaneText("Include categories matching"), section);
    matchLabel->setBuddy(m_matchPopUp);
    matchRow->addWidget(matchLabel);
    matchRow->addWidget(m_matchPopUp);
    matchRow->addWidget(new QLabel(destinationPaneText("of these rules:"), section));
    matchRow->addStretch(1);
    layout->addLayout(matchRow);
    m_expenseCategoriesBox = new QCheckBox(destinationPaneText("Expense categories only"), section);
    m_expenseCategoriesBox->setObjectName(QStringLiteral("limitToExpenseCategoriesBox"));
    m_taxableCategoriesBox = new QCheckBox(destinationPaneText("Taxable categories only"), section);
    m_taxableCategoriesBox->setObjectName(QStringLiteral("limitToTaxableCategoriesBox"));
    layout->addWidget(m_expenseCategoriesBox);
    layout->addWidget(m_taxableCategoriesBox);
    layout->addStretch(1);
    return section;
}

// Creates the widgets without filling in any state; viewDidLoad() does that. The returned widget
// has no parent, and the sections are created as its children, so they are deleted with it.
QWidget* ORVReportDestinationAccountsEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVReportDestinationAccountsEditorView"));
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(12, 8, 12, 8);
    stack->setSpacing(8);

    m_tagSelectionView = makeTagSection(view);
    stack->addWidget(m_tagSelectionView);
    // The section is built and then hidden instead of being left out, so the tag members are valid
    // either way. The flag is read here once, while the view is being built.
    m_tagSelectionView->setVisible(m_showTags);
    stack->addWidget(makeUncategorizedSection(view));

    auto* options = new QHBoxLayout;
    m_inclusionPopUp = new QComboBox(view);
    m_inclusionPopUp->setObjectName(QStringLiteral("inclusionOptionPopUp"));
    // The row number is passed to the presenter as the inclusion option, so these four items must
    // stay in the order 0 to 3. Inserting or moving one would change what a choice means, and
    // which page inclusionOptionChanged() shows for it.
    m_inclusionPopUp->addItem(destinationPaneText("Default categories"));
    m_inclusionPopUp->addItem(destinationPaneText("Only the selected categories"));
    m_inclusionPopUp->addItem(destinationPaneText("All but the selected categories"));
    m_inclusionPopUp->addItem(destinationPaneText("Categories matching rules"));
    auto* optionsLabel = new QLabel(destinationPaneText("Report on:"), view);
    optionsLabel->setBuddy(m_inclusionPopUp);
    options->addWidget(optionsLabel);
    options->addWidget(m_inclusionPopUp, 1);
    stack->addLayout(options);

    m_defaultAccountsView =
        new QLabel(destinationPaneText("The report uses every category, and the transfers to accounts it does not draw from."), view);
    m_defaultAccountsView->setObjectName(QStringLiteral("defaultAccountsView"));
    // The member is declared with a more general type, so the label calls need a cast; it holds
    // because the object was created as a QLabel just above.
    static_cast<QLabel*>(m_defaultAccountsView)->setWordWrap(true);
    static_cast<QLabel*>(m_defaultAccountsView)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The ways share one place, as large as the largest, so that the pane keeps its size when
    // the option changes.
    m_sections = new QStackedWidget(view);
    m_sections->setObjectName(QStringLiteral("inclusionSections"));
    m_sections->addWidget(m_defaultAccountsView);
    m_categorySelectionView = makeCategorySection(view);
    m_sections->addWidget(m_categorySelectionView);
    m_predicateOptionsView = makeRuleSection(view);
    m_sections->addWidget(m_predicateOptionsView);
    // The stretch factor gives spare height to the stacked pages first, so the other rows keep
    // close to their natural height.
    stack->addWidget(m_sections, 1);
    view->setMinimumWidth(destinationPaneWidth);
    return view;
}

// Takes the state from the presenter into the widgets. The load comes first because the group
// rows, boxes and counts below are read from what it brings in. The two refresh calls at the end
// give the count labels their first text, which loadView() leaves empty.
void ORVReportDestinationAccountsEditorViewController::viewDidLoad()
{
    m_presenter->load();
    // Group rows span the row.
    auto* model = m_presenter->treeModel();
    // Just the top-level rows are checked for being groups. Spanning is stored in the view by row,
    // so it has to be set once the rows exist.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->data(model->index(row, 0), ORVReportDestinationAccountsTreeModel::IsGroupRole).toBool())
            m_outlineView->setFirstColumnSpanned(row, QModelIndex(), true);
    m_uncategorizedIncomeBox->setChecked(m_presenter->includeUncategorizedIncome());
    m_uncategorizedExpenseBox->setChecked(m_presenter->includeUncategorizedExpense());
    m_matchPopUp->setCurrentIndex(m_presenter->anyMatch() ? 1 : 0);
    m_expenseCategoriesBox->setChecked(m_presenter->limitToExpenseCategories());
    m_taxableCategoriesBox->setChecked(m_presenter->limitToTaxableCategories());
    connectControls();
    inclusionOptionChanged();
    refreshNumberOfSelectedItemsString();
    refreshNumberOfSelectedTagsString();
}

// Runs after loadView() has created every control used here. The boxes and pop-ups use clicked and
// activated, which Qt does not emit for setChecked() or setCurrentIndex(); setting a control from
// code therefore does not write back to the presenter or start a loop.
void ORVReportDestinationAccountsEditorViewController::connectControls()
{
    connect(m_presenter->treeModel(), &ORVReportDestinationAccountsTreeModel::nodeSelectionChangedByUser, this,
            [this] { selectionChanged(); });
    connect(m_presenter->tagsModel(), &ORVReportCheckableListModel::rowSelectionChangedByUser, this, [this] { tagSelectionChanged(); });
    connect(m_inclusionPopUp, &QComboBox::activated, this, [this](int index) {
        // The presenter must have the new option first, since inclusionOptionChanged() reads it
        // back from there and not from the pop-up.
        m_presenter->setInclusionOption(index);
        inclusionOptionChanged();
    });
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { toggleAllSelected(); });
    connect(m_selectAllTagsButton, &QPushButton::clicked, this, [this] { toggleAllTagsSelected(); });
    connect(m_uncategorizedIncomeBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_presenter->setIncludeUncategorizedIncome(checked);
        markEdited();
    });
    connect(m_uncategorizedExpenseBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_presenter->setIncludeUncategorizedExpense(checked);
        markEdited();
    });
    connect(m_matchPopUp, &QComboBox::activated, this, [this](int index) {
        m_presenter->setAnyMatch(index == 1);
        markEdited();
    });
    connect(m_expenseCategoriesBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_presenter->setLimitToExpenseCategories(checked);
        markEdited();
    });
    connect(m_taxableCategoriesBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_presenter->setLimitToTaxableCategories(checked);
        markEdited();
    });
}

// Runs after the user ticks or unticks a category in the tree. The model already holds the new
// state, so what remains is to mark the edit and renew the count.
void ORVReportDestinationAccountsEditorViewController::selectionChanged()
{
    markEdited();
    refreshNumberOfSelectedItemsString();
}

void ORVReportDestinationAccountsEditorViewController::tagSelectionChanged()
{
    markEdited();
    refreshNumberOfSelectedTagsString();
}

// Brings the page and pop-up in line with the presenter's option, both at load and after a user's
// choice. Option 0 shows the explanatory label, 3 the rules, and 1 and 2 the tree. For example, a
// loaded option 2 shows the tree and moves the pop-up from row 0 to row 2. A number outside 0 to 3
// leaves both as they were.
void ORVReportDestinationAccountsEditorViewController::inclusionOptionChanged()
{
    const int option = m_presenter->inclusionOption();
    if (option >= 0 && option <= 3 && m_defaultAccountsView) {
        m_sections->setCurrentWidget(option == 0 ? m_defaultAccountsView : option == 3 ? m_predicateOptionsView : m_categorySelectionView);
        if (m_inclusionPopUp->currentIndex() != option)
            m_inclusionPopUp->setCurrentIndex(option);
    }
    markEdited();
}

// The presenter decides whether this selects or clears. The button is then named after the
// resulting state, for what the next click offers: with everything selected it reads "Select
// None", otherwise "Select All". Asking before the toggle would give the wrong name.
void ORVReportDestinationAccountsEditorViewController::toggleAllSelected()
{
    m_presenter->toggleAllSelected();
    if (m_selectAllButton)
        m_selectAllButton->setText(m_presenter->allCategoriesSelected() ? destinationPaneText("Select None")
                                                                        : destinationPaneText("Select All"));
    markEdited();
    refreshNumberOfSelectedItemsString();
}

// The tag counterpart of toggleAllSelected(), with its own button and count; the category
// selection is not touched.
void ORVReportDestinationAccountsEditorViewController::toggleAllTagsSelected()
{
    m_presenter->toggleAllTagsSelected();
    if (m_selectAllTagsButton)
        m_selectAllTagsButton->setText(m_presenter->allTagsSelected() ? destinationPaneText("Select None")
                                                                      : destinationPaneText("Select All"));
    markEdited();
    refreshNumberOfSelectedTagsString();
}

// The presenter supplies the finished text, so wording and counting stay in one place. Each path
// that changes the category ticks has to call this, as the label does not follow the model by
// itself.
void ORVReportDestinationAccountsEditorViewController::refreshNumberOfSelectedItemsString()
{
    if (m_numberOfSelectedCategoriesLabel)
        m_numberOfSelectedCategoriesLabel->setText(m_presenter->numberOfSelectedCategoriesString());
}

void ORVReportDestinationAccountsEditorViewController::refreshNumberOfSelectedTagsString()
{
    if (m_numberOfSelectedTagsLabel)
        m_numberOfSelectedTagsLabel->setText(m_presenter->numberOfSelectedTagsString());
}
