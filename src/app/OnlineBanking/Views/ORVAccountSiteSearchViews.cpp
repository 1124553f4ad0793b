/*
 * Builds the widgets for finding a bank and choosing how to connect to it, with their texts,
 * object names and tab order. Small local helpers make the columns, wrapped labels and radio
 * choices that the views share. No signal is connected here: outside code reaches the fields and
 * buttons through the accessors, listens to them itself, and hands back texts through setEmptyText
 * and setError. Most widgets are created without a parent and get one when a layout takes them.
 * The empty and error lines start hidden and are shown just while they have a text.
 */
#include "OnlineBanking/Views/ORVAccountSiteSearchViews.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The column installs itself as the layout of `owner`, which must not have one yet, and widgets
// added to it become children of `owner`. Margins are zero so that a column nested in another adds
// no indent of its own.
QVBoxLayout* siteSearchColumn(QWidget* owner, int spacing = 8)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The label comes back without a parent, so the caller has to put it in a layout. The plain text
// format shows a text with tags in it literally instead of rendering it.
QLabel* siteSearchWrappedLabel(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A radio button with its explanation indented under it.
ORVAccountProviderChoice siteSearchChoice(const QString& title, const QString& explanation, const QString& objectName)
{
    ORVAccountProviderChoice choice;
    // This widget has no parent until the caller adds it to a layout. The button and the text
    // become its children, so deleting it deletes both; removeChoice relies on that.
    choice.view = new QWidget;
    choice.view->setObjectName(objectName);
    QVBoxLayout* column = siteSearchColumn(choice.view, 2);
    choice.button = new QRadioButton(title);
    // The names derive from the choice's own: "ofxChoice" gives "ofxChoiceButton" and
    // "ofxChoiceText".
    choice.button->setObjectName(objectName + QStringLiteral("Button"));
    column->addWidget(choice.button);
    QLabel* text = siteSearchWrappedLabel(explanation, objectName + QStringLiteral("Text"));
    text->setContentsMargins(22, 0, 0, 0);
    // With a buddy set, an ampersand in the explanation marks a shortcut key that moves the focus
    // to the radio button, so a literal one has to be doubled.
    text->setBuddy(choice.button);
    column->addWidget(text);
    return choice;
}

} // namespace

// ---- The site table ----

void ORVAccountSiteTableModel::setSites(QList<ORVAccountSiteRow> sites)
{
    // The list may change only between these two calls. The reset makes an attached view reread
    // everything and drop its selection, so row numbers and indexes taken before are no longer
    // valid.
    beginResetModel();
    m_sites = std::move(sites);
    endResetModel();
}

// A valid parent means a cell, and cells have no children here. Counting the sites only for the
// invalid root index keeps the model a flat table.
int ORVAccountSiteTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sites.size());
}

int ORVAccountSiteTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Tooltips get the same text as the cells, because the table cuts long names and addresses short.
// Other roles, and rows past the end of the list, give an empty value.
QVariant ORVAccountSiteTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_sites.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const ORVAccountSiteRow& site = m_sites.at(index.row());
    // The columns are told apart by one test: whatever is not the name column shows the address.
    return index.column() == NameColumn ? site.name : site.address;
}

QVariant ORVAccountSiteTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? tr("Institution") : tr("Web Site");
}

// ---- The site search ----

ORVAccountSiteSelectionView::ORVAccountSiteSelectionView(QWidget* parent)
    : QWidget(parent), m_searchField(new QLineEdit), m_sitesTable(new QTableView), m_model(new ORVAccountSiteTableModel(this)),
      m_emptyLabel(siteSearchWrappedLabel(QString(), QStringLiteral("noSitesText"))),
      m_statementFileButton(new QPushButton(tr("Use a Statement File from the Bank's Web Site\u2026"))),
      m_ofxServerButton(new QPushButton(tr("Enter the Bank's OFX Server\u2026")))
{
    QVBoxLayout* column = siteSearchColumn(this);
    m_searchField->setObjectName(QStringLiteral("siteSearchField"));
    m_searchField->setPlaceholderText(tr("Name or web address of your bank"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(280);
    column->addWidget(m_searchField);
    m_sitesTable->setObjectName(QStringLiteral("sitesTable"));
    m_sitesTable->setModel(m_model);
    m_sitesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sitesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sitesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sitesTable->setAlternatingRowColors(true);
    m_sitesTable->setShowGrid(false);
    m_sitesTable->setWordWrap(false);
    m_sitesTable->setTextElideMode(Qt::ElideRight);
    m_sitesTable->verticalHeader()->hide();
    // Resize modes are set per section, and the header has sections only once the model is
    // attached, so this has to stay after setModel. Both columns stretch and share the width
    // equally.
    m_sitesTable->horizontalHeader()->setSectionResizeMode(ORVAccountSiteTableModel::NameColumn, QHeaderView::Stretch);
    m_sitesTable->horizontalHeader()->setSectionResizeMode(ORVAccountSiteTableModel::AddressColumn, QHeaderView::Stretch);
    m_sitesTable->horizontalHeader()->setHighlightSections(false);
    m_sitesTable->setMinimumHeight(120);
    // Says why the table is empty, between the field and the table.
    m_emptyLabel->hide();
    column->addWidget(m_emptyLabel);
    m_statementFileButton->setObjectName(QStringLiteral("statementFileButton"));
    // An explicit hide keeps the button hidden when the view itself is shown; it appears only when
    // someone shows it by name.
    m_statementFileButton->hide();
    m_ofxServerButton->setObjectName(QStringLiteral("ofxServerButton"));
    m_ofxServerButton->hide();
    // The ways that need no catalogue one under the other: side by side they are clipped in a
    // narrow sheet.
    column->addWidget(m_statementFileButton, 0, Qt::AlignLeft);
    column->addWidget(m_ofxServerButton, 0, Qt::AlignLeft);
    // With a stretch of 1 against the 0 of the buttons and the spacer, the table takes the spare
    // height while it is visible.
    column->addWidget(m_sitesTable, 1);
    // Takes the room the table leaves while it is hidden, so that the texts stay at the top.
    column->addStretch(0);
    // The widgets were created in a different order from the one on screen, so the tab order is
    // spelled out from top to bottom. It is set after the layout has taken them, since setTabOrder
    // needs both widgets in the same window.
    setTabOrder(m_searchField, m_statementFileButton);
    setTabOrder(m_statementFileButton, m_ofxServerButton);
    setTabOrder(m_ofxServerButton, m_sitesTable);
}

// Changes the label alone. Hiding the table or offering the two buttons is left to the caller.
void ORVAccountSiteSelectionView::setEmptyText(const QString& text)
{
    m_emptyLabel->setText(text);
    m_emptyLabel->setVisible(!text.isEmpty());
}

// ---- The ways to connect ----

ORVAccountProviderSelectionView::ORVAccountProviderSelectionView(QWidget* parent)
    : QWidget(parent), m_tabs(new QStackedWidget), m_message(siteSearchWrappedLabel(QString(), QStringLiteral("providerMessage"))),
      m_supportButton(new QPushButton(tr("Ask for Your Bank to Be Added\u2026")))
{
    QVBoxLayout* column = siteSearchColumn(this);
    column->addWidget(m_tabs);
    auto* choices = new QWidget;
    QVBoxLayout* choiceColumn = siteSearchColumn(choices, 12);
    m_directAccess = siteSearchChoice(tr("Direct Access"),
                                      tr("Tallora signs in to your bank for you and downloads new transactions whenever you refresh."),
                                      QStringLiteral("directAccessChoice"));
    m_ofx = siteSearchChoice(tr("OFX"),
                             tr("Tallora downloads transactions from your bank's own OFX server, with the user name and "
                                "password you use there."),
                             QStringLiteral("ofxChoice"));
    m_manual = siteSearchChoice(tr("Manual/Web Download"),
                                tr("You enter transactions yourself, or import the files you download from your bank's web site."),
                                QStringLiteral("manualChoice"));
    // Radio buttons exclude each other by themselves only among siblings, and each of these sits
    // in a view of its own. Without the group all three could be checked at once. None is checked
    // to begin with.
    auto* group = new QButtonGroup(choices);
    for (const ORVAccountProviderChoice* choice : {&m_directAccess, &m_ofx, &m_manual}) {
        choiceColumn->addWidget(choice->view);
        group->addButton(choice->button);
    }
    choiceColumn->addStretch();
    // The order of the two addWidget calls on the stack gives the page numbers: this page is 0 and
    // the message page 1, as the Page enum says. Keep them in step.
    m_tabs->addWidget(choices);
    auto* messagePage = new QWidget;
    QVBoxLayout* messageColumn = siteSearchColumn(messagePage, 12);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageColumn->addWidget(m_message);
    m_supportButton->setObjectName(QStringLiteral("supportPageButton"));
    // In a dialog a push button is auto-default, so Return could press it; this turns that off.
    m_supportButton->setAutoDefault(false);
    m_supportButton->hide();
    messageColumn->addWidget(m_supportButton, 0, Qt::AlignLeft);
    messageColumn->addStretch();
    m_tabs->addWidget(messagePage);
}

// Pass the view's own entry, not a copy: the entry is what gets cleared, and a copy would leave
// the member pointing at deleted widgets. Calling it again for a removed choice does nothing, as
// its view is null by then.
void ORVAccountProviderSelectionView::removeChoice(ORVAccountProviderChoice& choice)
{
    if (choice.view) {
        choice.view->hide();
        // Losing its parent takes the widget out of the layout, so the other choices close up. The
        // radio button leaves its group when it is destroyed along with the view.
        choice.view->setParent(nullptr);
        delete choice.view;
    }
    // Both pointers become null, so readers of this choice must check `button` before using it.
    choice = {};
}

// ---- The account-type question ----

ORVAccountTypeView::ORVAccountTypeView(QWidget* parent) : QWidget(parent), m_choices(new QButtonGroup(this))
{
    QVBoxLayout* column = siteSearchColumn(this, 12);
    // The position in this table is the account type: the loop below numbers the rows from 0, so
    // reordering them changes what each id means. QT_TR_NOOP only marks the texts for translation;
    // tr() looks them up in the loop.
    const struct {
        const char* title;
        const char* explanation;
    } choices[] = {
        {QT_TR_NOOP("An account at a bank or other financial institution"),
         QT_TR_NOOP("A checking, savings, credit card, investment or loan account. You find your bank next and choose how to "
                    "connect to it.")},
        {QT_TR_NOOP("A house or other property"), QT_TR_NOOP("Kept by hand: you record its value yourself.")},
        {QT_TR_NOOP("Another asset"), QT_TR_NOOP("A car, a collection or anything else of value that you keep track of by hand.")},
    };
    int accountType = 0;
    for (const auto& choice : choices) {
        ORVAccountProviderChoice made =
            siteSearchChoice(tr(choice.title), tr(choice.explanation), QStringLiteral("accountType%1").arg(accountType));
        // The number goes up only after it has served as id. The first row is thus named
        // "accountType0" and gets id 0, the second "accountType1" and id 1.
        m_choices->addButton(made.button, accountType++);
        column->addWidget(made.view);
    }
    column->addStretch();
}

// Gives null for a number that no button has, such as 3.
QRadioButton* ORVAccountTypeView::choice(int accountType) const
{
    return qobject_cast<QRadioButton*>(m_choices->button(accountType));
}

// ---- An institution that is not in the catalogue ----

ORVAccountCreateSiteView::ORVAccountCreateSiteView(QWidget* parent)
    : QWidget(parent), m_addressField(new QLineEdit), m_errorLabel(siteSearchWrappedLabel(QString(), QStringLiteral("siteAddressError")))
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    // Some platform styles keep form fields at their preferred size; this lets the address field
    // grow with the sheet.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_addressField->setObjectName(QStringLiteral("siteAddress"));
    m_addressField->setPlaceholderText(tr("www.mybank.com"));
    m_addressField->setMinimumWidth(280);
    form->addRow(tr("Web address:"), m_addressField);
    m_errorLabel->setStyleSheet(QStringLiteral("QLabel { color: #c0392b; }"));
    m_errorLabel->hide();
    form->addRow(m_errorLabel);
}

// The text and the red border go together. An empty text also sets an empty style sheet, which
// gives the field its normal look back.
void ORVAccountCreateSiteView::setError(const QString& text)
{
    m_errorLabel->setText(text);
    m_errorLabel->setVisible(!text.isEmpty());
    m_addressField->setStyleSheet(text.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 1px solid #c0392b; }"));
}

// ---- A bank's OFX server typed by hand ----

ORVAccountOFXServerView::ORVAccountOFXServerView(QWidget* parent)
    : QWidget(parent), m_nameField(new QLineEdit), m_addressField(new QLineEdit), m_orgField(new QLineEdit), m_fidField(new QLineEdit),
      m_errorLabel(siteSearchWrappedLabel(QString(), QStringLiteral("ofxServerError")))
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // One row per field, in the order in which they appear in the form and are reached with Tab.
    const struct {
        QLineEdit* field;
        const char* objectName;
        QString label;
        QString placeholder;
    } rows[] = {
        {m_nameField, "ofxServerInstitution", tr("Bank name:"), tr("My Bank")},
        {m_addressField, "ofxServerAddress", tr("OFX server address:"), tr("https://ofx.mybank.com/ofx")},
        {m_orgField, "ofxServerOrg", tr("ORG:"), tr("MYBANK")},
        {m_fidField, "ofxServerFid", tr("FID:"), tr("Leave empty if your bank gives none")},
    };
    QLineEdit* previous = nullptr;
    for (const auto& row : rows) {
        row.field->setObjectName(QString::fromLatin1(row.objectName));
        row.field->setPlaceholderText(row.placeholder);
        // Narrow enough that the labels keep their width in the program's sheet.
        row.field->setMinimumWidth(180);
        form->addRow(row.label, row.field);
        // Links each field to the one before it, after both are in the form. The first row has no
        // predecessor and is skipped.
        if (previous)
            setTabOrder(previous, row.field);
        previous = row.field;
    }
    // The field itself enforces the limit: typing stops at 64 characters and a longer text is cut.
    m_orgField->setMaxLength(64);
    m_fidField->setMaxLength(64);
    m_errorLabel->setStyleSheet(QStringLiteral("QLabel { color: #c0392b; }"));
    m_errorLabel->hide();
    form->addRow(m_errorLabel);
}

// Without a `field` the text is shown and no field is marked.
void ORVAccountOFXServerView::setError(const QString& text, QLineEdit* field)
{
    m_errorLabel->setText(text);
    m_errorLabel->setVisible(!text.isEmpty());
    // Goes through all four fields so that an earlier mark goes away: an error on the address
    // followed by one on ORG leaves only ORG with a border.
    for (QLineEdit* each : {m_nameField, m_addressField, m_orgField, m_fidField})
        each->setStyleSheet(!text.isEmpty() && each == field ? QStringLiteral("QLineEdit { border: 1px solid #c0392b; }") : QString());
}
