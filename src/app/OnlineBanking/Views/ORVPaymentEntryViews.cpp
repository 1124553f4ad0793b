/*
 * Builds the widgets for entering a payment: its details, the paying account, the payee's address,
 * a summary and the split lines. Callers push rows in through the setters and reach single editors
 * by object name or, in the split table, by row and tag. The user's wishes leave the account list
 * and the summary as signals that carry an account change or a row number. The views hold display
 * state only; selection, highlighting and row positions are read back from the widgets themselves.
 */
#include "OnlineBanking/Views/ORVPaymentEntryViews.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int paymentViewFieldWidth = 220;
constexpr int paymentViewAccountLineGap = 12;
// The highlight is recorded under this property, so it can be queried without comparing colours.
const char* const paymentViewHighlightProperty = "paymentAutofilled";
const QString paymentViewAutofillColor = QStringLiteral("autofill-color");
// Holds the account's ID on the title item in column 0; group rows carry no value under it.
constexpr int paymentViewAccountIDRole = Qt::UserRole + 1;

QString paymentViewText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// Uses the given field or creates a plain one. The object name is the key by which the views'
// field() finds it later, so it has to be unique within `owner`.
QLineEdit* paymentViewAddField(QWidget* owner, QFormLayout* form, const QString& caption, const QString& name, QLineEdit* field = nullptr)
{
    if (!field)
        field = new QLineEdit(owner);
    field->setObjectName(name);
    field->setMinimumWidth(paymentViewFieldWidth);
    form->addRow(caption, field);
    return field;
}

QLabel* paymentViewWrappingLabel(QWidget* owner)
{
    auto* label = new QLabel(owner);
    // Plain text shows any markup in a payee's name or memo literally instead of interpreting it.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- Details ----

ORVPaymentInfoView::ORVPaymentInfoView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // This line has no layout: layOutAccountLine places the label and both buttons by hand, so
    // that the label can give way when space is short.
    m_accountLine = new QWidget(this);
    m_accountLine->setObjectName(QStringLiteral("accountLine"));
    // Without a layout the line has no size hint of its own, and the column could otherwise
    // squeeze it to nothing.
    m_accountLine->setMinimumHeight(28);
    m_account = new QLabel(m_accountLine);
    m_account->setObjectName(QStringLiteral("account"));
    m_account->setTextFormat(Qt::PlainText);
    m_editAccount = new QPushButton(paymentViewText("Change Account..."), m_accountLine);
    m_editAccount->setObjectName(QStringLiteral("editAccount"));
    m_editSplits = new QPushButton(paymentViewText("Add Split..."), m_accountLine);
    m_editSplits->setObjectName(QStringLiteral("editSplits"));
    column->addWidget(m_accountLine);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    m_payee = new ORVMAutoCompleteTextField(this);
    // The completing field is created beforehand and passed in, so it gets the same name, width
    // and caption treatment as the plain ones.
    paymentViewAddField(this, form, paymentViewText("Payee:"), ORVPaymentFieldName::payee, m_payee);
    paymentViewAddField(this, form, paymentViewText("Account number:"), ORVPaymentFieldName::accountNumber)
        ->setToolTip(paymentViewText("Your account number at the payee"));
    paymentViewAddField(this, form, paymentViewText("Due date:"), ORVPaymentFieldName::dueDate);
    paymentViewAddField(this, form, paymentViewText("Category:"), ORVPaymentFieldName::category);
    paymentViewAddField(this, form, paymentViewText("Amount:"), ORVPaymentFieldName::amount);
    paymentViewAddField(this, form, paymentViewText("Memo:"), ORVPaymentFieldName::memo);
    column->addLayout(form);

    m_alert = paymentViewWrappingLabel(this);
    m_alert->setObjectName(QStringLiteral("alertLine"));
    QPalette red = m_alert->palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0x1c, 0x1c));
    m_alert->setPalette(red);
    // Hidden at first, so it takes no room in the column until there is something to report.
    m_alert->hide();
    column->addWidget(m_alert);
    column->addStretch(1);
}

// Searches all descendants by object name and also matches subclasses of QLineEdit, such as the
// payee's completing field. An unknown name gives null.
QLineEdit* ORVPaymentInfoView::field(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

// The split button sits at the right edge, and the change button follows the label with a gap of
// 12. No layout watches these widgets, so after a change to one of their texts this has to run
// again to place them anew.
void ORVPaymentInfoView::layOutAccountLine()
{
    const int height = m_accountLine->height();
    const QSize splitSize = m_editSplits->sizeHint();
    // The clamps to 0 here and below keep positions and widths from turning negative on a very
    // narrow line.
    const int splitX = std::max(0, m_accountLine->width() - splitSize.width());
    m_editSplits->setGeometry(splitX, (height - splitSize.height()) / 2, splitSize.width(), splitSize.height());
    const QSize editSize = m_editAccount->sizeHint();
    int accountWidth = m_account->sizeHint().width();
    int editX = accountWidth + paymentViewAccountLineGap;
    if (editX + editSize.width() > splitX) {
        // The change button moves left up to the split button; the label narrows.
        editX = std::max(0, splitX - paymentViewAccountLineGap - editSize.width());
        accountWidth = std::max(0, editX - paymentViewAccountLineGap);
    }
    const int labelHeight = m_account->sizeHint().height();
    m_account->setGeometry(0, (height - labelHeight) / 2, accountWidth, labelHeight);
    m_editAccount->setGeometry(editX, (height - editSize.height()) / 2, editSize.width(), editSize.height());
}

void ORVPaymentInfoView::resizeEvent(QResizeEvent* event)
{
    // The column layout handles the resize before this handler runs, so the account line already
    // has its new width when its widgets are placed.
    QWidget::resizeEvent(event);
    layOutAccountLine();
}

// Sets the background and the recorded state together; a null field is ignored, so the result of a
// failed lookup may be passed in.
void ORVPaymentInfoView::setFieldHighlighted(QLineEdit* field, bool highlighted)
{
    if (!field)
        return;
    field->setProperty(paymentViewHighlightProperty, highlighted);
    QPalette palette = field->palette();
    // The normal colour is taken from the parent, because the field's own palette may still hold
    // the highlight.
    const QColor normal = field->parentWidget() ? field->parentWidget()->palette().color(QPalette::Base) : QPalette().color(QPalette::Base);
    // The fixed pale yellow stands in when the assets have no colour of that name.
    const QColor highlight = ORVMAssets::colorNamed(paymentViewAutofillColor).value_or(QColor(0xff, 0xf6, 0xc8));
    palette.setColor(QPalette::Base, highlighted ? highlight : normal);
    field->setPalette(palette);
}

// A field that was never highlighted lacks the property, which reads as false, as does a null
// field.
bool ORVPaymentInfoView::isFieldHighlighted(const QLineEdit* field)
{
    return field && field->property(paymentViewHighlightProperty).toBool();
}

// ---- Paying accounts ----

ORVPaymentAccountListView::ORVPaymentAccountListView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* explanation = paymentViewWrappingLabel(this);
    explanation->setText(paymentViewText("Choose the account to pay from."));
    column->addWidget(explanation);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("paymentAccounts"));
    m_model = new QStandardItemModel(0, 2, m_tree);
    m_model->setHorizontalHeaderLabels({paymentViewText("Account"), paymentViewText("Status")});
    m_tree->setModel(m_model);
    // Services and their accounts are rows of one flat list, so there is nothing to expand and no
    // branch decoration.
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    column->addWidget(m_tree, 1);
    // Must follow setModel, which gives the tree a new selection model. The signal also reports
    // selections made by code, including those of selectAccountID.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionChanged(); });
}

// Replaces the whole list. The selection goes with the removed rows, so a caller that wants to
// keep it reads selectedAccountID first and calls selectAccountID afterwards.
void ORVPaymentAccountListView::setRows(const QList<Row>& rows)
{
    // Removing the rows leaves the header labels in place, which clearing the model would not.
    m_model->removeRows(0, m_model->rowCount());
    for (const Row& row : rows) {
        auto* title = new QStandardItem(row.title);
        auto* status = new QStandardItem(row.status);
        if (row.group) {
            // A service's title: bold, never chosen.
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            // Enabled but not selectable: the heading is drawn normally, yet a click cannot choose
            // it. Both cells need this, since selection works by whole rows.
            title->setFlags(Qt::ItemIsEnabled);
            status->setFlags(Qt::ItemIsEnabled);
        } else {
            title->setData(row.accountID, paymentViewAccountIDRole);
            title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            status->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        m_model->appendRow({title, status});
    }
}

// Single selection allows one row at most, so the last is the only one. Without a selection the
// result is empty.
QString ORVPaymentAccountListView::selectedAccountID() const
{
    const QModelIndexList rows = m_tree->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? QString() : rows.last().data(paymentViewAccountIDRole).toString();
}

void ORVPaymentAccountListView::selectAccountID(const QString& accountID)
{
    // Clearing first means that an empty or unknown ID ends with nothing selected. A listener of
    // selectionChanged may therefore see an empty selection before the new one.
    m_tree->selectionModel()->clearSelection();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        // Group rows have no ID and read as an empty string, so without the first test an empty ID
        // would match a heading.
        if (!accountID.isEmpty() && index.data(paymentViewAccountIDRole).toString() == accountID) {
            // The Rows flag selects both columns; selectedRows reports a row only when all of it
            // is selected.
            m_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // Moves the current row along with the selection, so the arrow keys continue from
            // there.
            m_tree->setCurrentIndex(index);
            return;
        }
    }
}

// ---- Payee address ----

ORVPaymentPayeeInfoView::ORVPaymentPayeeInfoView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_explanation = paymentViewWrappingLabel(this);
    m_explanation->setText(paymentViewText("Your bank does not know this payee yet. Enter the address the payment is sent to."));
    column->addWidget(m_explanation);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    paymentViewAddField(this, form, paymentViewText("Payee:"), ORVPaymentFieldName::recipient);
    paymentViewAddField(this, form, paymentViewText("Street:"), ORVPaymentFieldName::street1);
    // The second and third street lines have no caption of their own and read as a continuation of
    // the first.
    paymentViewAddField(this, form, QString(), ORVPaymentFieldName::street2);
    paymentViewAddField(this, form, QString(), ORVPaymentFieldName::street3);
    paymentViewAddField(this, form, paymentViewText("City:"), ORVPaymentFieldName::city);
    paymentViewAddField(this, form, paymentViewText("State:"), ORVPaymentFieldName::state);
    paymentViewAddField(this, form, paymentViewText("ZIP code:"), ORVPaymentFieldName::postalCode);
    paymentViewAddField(this, form, paymentViewText("Phone:"), ORVPaymentFieldName::phone);
    column->addLayout(form);
    column->addStretch(1);
}

// Finds the editors by the object names given in the constructor, or returns null.
QLineEdit* ORVPaymentPayeeInfoView::field(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

// ---- Summary ----

ORVPaymentSummaryView::ORVPaymentSummaryView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The order in which pages are added is the contract of setRows: page 0 is the single payment,
    // page 1 the table.
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);

    auto* single = new QWidget(m_pages);
    auto* singleColumn = new QVBoxLayout(single);
    singleColumn->setContentsMargins(0, 0, 0, 0);
    m_single = paymentViewWrappingLabel(single);
    m_single->setObjectName(QStringLiteral("singlePayment"));
    m_single->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    singleColumn->addWidget(m_single);
    auto* buttons = new QHBoxLayout;
    m_editSinglePayment = new QPushButton(paymentViewText("Edit Payment..."), single);
    m_editSinglePayee = new QPushButton(paymentViewText("Edit Payee Address..."), single);
    buttons->addWidget(m_editSinglePayment);
    buttons->addWidget(m_editSinglePayee);
    buttons->addStretch(1);
    singleColumn->addLayout(buttons);
    singleColumn->addStretch(1);
    m_pages->addWidget(single);
    // -1 stands for the payment on the single page, which has no table row, so receivers must
    // handle it before using the number as an index.
    connect(m_editSinglePayment, &QPushButton::clicked, this, [this] { emit editPaymentRequested(-1); });
    connect(m_editSinglePayee, &QPushButton::clicked, this, [this] { emit editPayeeRequested(-1); });

    // Columns 0 to 3 hold texts and columns 4 and 5 the two buttons; setRows and rowForButton rely
    // on these numbers.
    m_table = new QTableWidget(0, 6, m_pages);
    m_table->setObjectName(QStringLiteral("paymentTable"));
    m_table->setHorizontalHeaderLabels({paymentViewText("Payee"), paymentViewText("Amount"), paymentViewText("Due Date"),
                                        paymentViewText("Account"), QString(), QString()});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to come after the call for all columns, which would otherwise overwrite the stretch of
    // the payee column.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_pages->addWidget(m_table);
}

// `displayIndex` picks the page, 0 or 1, but both pages are filled whichever is shown. The single
// page describes the last row; with no rows its text stays as it was and the table becomes empty.
void ORVPaymentSummaryView::setRows(const QList<Row>& rows, int displayIndex)
{
    m_pages->setCurrentIndex(displayIndex);
    if (!rows.isEmpty()) {
        const Row& last = rows.last();
        // Both values go into one arg call, so a "%2" inside the amount would not be replaced by
        // the payee.
        QStringList lines{paymentViewText("Pay %1 to %2").arg(last.amount, last.payee)};
        for (const QString& line : {last.address1, last.address2})
            if (!line.isEmpty())
                lines.append(line);
        lines.append(paymentViewText("From: %1").arg(last.account));
        lines.append(paymentViewText("Due date: %1").arg(last.dueDate));
        lines.append(paymentViewText("Withdrawal date: %1").arg(last.withdrawalDate));
        if (!last.memo.isEmpty())
            lines.append(paymentViewText("Memo: %1").arg(last.memo));
        m_single->setText(lines.join(QLatin1Char('\n')));
    }
    m_table->setRowCount(int(rows.size()));
    for (int index = 0; index < rows.size(); ++index) {
        const Row& row = rows.at(index);
        int column = 0;
        // Follows the order of the first four header labels; column runs from 0 to 3.
        for (const QString& text : {row.payee, row.amount, row.dueDate, row.account})
            m_table->setItem(index, column++, new QTableWidgetItem(text));
        auto* editPayment = new QPushButton(paymentViewText("Edit..."));
        auto* editPayee = new QPushButton(paymentViewText("Address..."));
        m_table->setCellWidget(index, 4, editPayment);
        m_table->setCellWidget(index, 5, editPayee);
        // The button is captured rather than the index, and its row is looked up at the click, so
        // the number is right for the table as it stands then.
        connect(editPayment, &QPushButton::clicked, this, [this, editPayment] { emit editPaymentRequested(rowForButton(editPayment)); });
        connect(editPayee, &QPushButton::clicked, this, [this, editPayee] { emit editPayeeRequested(rowForButton(editPayee)); });
    }
}

// Checks both button columns of each row and gives -1 for a widget that is not in the table.
int ORVPaymentSummaryView::rowForButton(const QWidget* button) const
{
    for (int row = 0; row < m_table->rowCount(); ++row)
        for (int column = 4; column < 6; ++column)
            if (m_table->cellWidget(row, column) == button)
                return row;
    return -1;
}

// ---- Split ----

namespace {

constexpr int paymentSplitRowHeight = 40;
// Tells apart the editors and the label inside a row's cell; field() and exchangeRateLabel() look
// for it.
const char* const paymentSplitTagProperty = "paymentSplitTag";

} // namespace

ORVPaymentSplitView::ORVPaymentSplitView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    // One column is enough, since each line is a single cell widget that holds all its editors
    // side by side.
    m_table = new QTableWidget(0, 1, this);
    m_table->setObjectName(QStringLiteral("splitLines"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->setDefaultSectionSize(paymentSplitRowHeight);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    // The table itself fills no selected row: its delegate outlines it in the selection colour.
    auto* delegate = new ORVPaymentSplitRowDelegate(m_table);
    // The colour has to be read before the palette below makes Highlight transparent, or the
    // outline would be invisible.
    delegate->setSelectionColor(m_table->palette().color(QPalette::Active, QPalette::Highlight));
    QPalette clear = m_table->palette();
    // All three groups are cleared so that no fill appears when the window loses focus or the
    // table is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        clear.setColor(group, QPalette::Highlight, Qt::transparent);
    m_table->setPalette(clear);
    // The table does not take ownership of a delegate set this way; it lives as long as the table
    // because the table is its parent.
    m_table->setItemDelegate(delegate);
    row->addWidget(m_table, 1);
    auto* buttons = new QVBoxLayout;
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("addLine"));
    m_add->setText(QStringLiteral("+"));
    m_add->setToolTip(paymentViewText("Add a line"));
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("removeLines"));
    m_remove->setText(QStringLiteral("\u2212"));
    m_remove->setToolTip(paymentViewText("Remove the selected lines"));
    for (QToolButton* button : {m_add, m_remove})
        button->setFixedSize(24, 22);
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    row->addLayout(buttons);
    column->addLayout(row, 1);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("totalPayment"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(m_total);
}

// Builds every line anew with empty editors, so typed text is lost and pointers from field() or
// exchangeRateLabel() must be fetched again afterwards.
void ORVPaymentSplitView::setRowCount(int rows)
{
    m_table->clearContents();
    m_table->setRowCount(rows);
    for (int index = 0; index < rows; ++index) {
        // The item stays empty, but selectRow needs it for scrolling to the line.
        m_table->setItem(index, 0, new QTableWidgetItem);
        auto* cell = new QWidget;
        auto* fields = new QHBoxLayout(cell);
        // The margins leave room for the selection outline, whose stroke covers roughly 2 to 4 in
        // from the cell's edge.
        fields->setContentsMargins(6, 4, 6, 4);
        fields->setSpacing(6);
        // Creates one tagged editor in the current cell. It captures the loop's locals by
        // reference and is used only within the same pass.
        const auto add = [&](int tag, const QString& placeholder, int stretch) {
            auto* edit = new QLineEdit(cell);
            edit->setProperty(paymentSplitTagProperty, tag);
            edit->setPlaceholderText(placeholder);
            fields->addWidget(edit, stretch);
            return edit;
        };
        // The stretches 3, 1, 1 and, for the rate, 1 add up to 6, so the category gets half of the
        // width shared out.
        add(CategoryTag, paymentViewText("Category"), 3);
        add(DecreaseTag, paymentViewText("Decrease"), 1);
        add(IncreaseTag, paymentViewText("Increase"), 1);
        auto* rateLabel = new QLabel(paymentViewText("Rate:"), cell);
        // The label has its own tag so that it can be found apart from the rate's editor. Stored
        // as an int, it can be read back with toInt.
        rateLabel->setProperty(paymentSplitTagProperty, int(ExchangeRateLabelTag));
        fields->addWidget(rateLabel);
        add(ExchangeRateTag, QString(), 1);
        m_table->setCellWidget(index, 0, cell);
    }
}

int ORVPaymentSplitView::rowCount() const
{
    return m_table->rowCount();
}

// Null for a row outside the table or a tag that no editor carries, so an index of -1 from
// rowForView may be passed straight in.
QLineEdit* ORVPaymentSplitView::field(int row, Tag tag) const
{
    QWidget* cell = row >= 0 && row < m_table->rowCount() ? m_table->cellWidget(row, 0) : nullptr;
    for (QLineEdit* edit : cell ? cell->findChildren<QLineEdit*>() : QList<QLineEdit*>())
        if (edit->property(paymentSplitTagProperty).toInt() == tag)
            return edit;
    return nullptr;
}

// Same search as field(), but among labels, since the caption of the rate is not a line edit.
QLabel* ORVPaymentSplitView::exchangeRateLabel(int row) const
{
    QWidget* cell = row >= 0 && row < m_table->rowCount() ? m_table->cellWidget(row, 0) : nullptr;
    for (QLabel* label : cell ? cell->findChildren<QLabel*>() : QList<QLabel*>())
        if (label->property(paymentSplitTagProperty).toInt() == ExchangeRateLabelTag)
            return label;
    return nullptr;
}

// Climbs from the widget through its parents until one is a row's cell, so an editor inside a line
// leads to that line. A null widget or one outside the table gives -1.
int ORVPaymentSplitView::rowForView(const QWidget* view) const
{
    for (const QWidget* each = view; each; each = each->parentWidget())
        for (int row = 0; row < m_table->rowCount(); ++row)
            if (m_table->cellWidget(row, 0) == each)
                return row;
    return -1;
}

QList<int> ORVPaymentSplitView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model lists rows in no promised order. Ascending order lets a caller remove
    // lines from the back without shifting those still to come.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The old selection goes in any case, so a row out of range, such as -1, simply deselects
// everything.
void ORVPaymentSplitView::selectRow(int row)
{
    m_table->clearSelection();
    if (row < 0 || row >= m_table->rowCount())
        return;
    m_table->selectRow(row);
    m_table->scrollToItem(m_table->item(row, 0));
}

// A cell of 300 by 40 gives a path from (3, 3) that is 294 by 34. The pen reaches one to either
// side of it, so the stroke begins 2 in from the cell's edge.
QRectF ORVPaymentSplitRowDelegate::outlineRect(const QRect& bounds)
{
    // A 2-point pen is centred on its path: the path lies one point inside the inset edge.
    return QRectF(bounds).adjusted(3, 3, -3, -3);
}

// The base class is not called, so no text, background or focus mark is drawn; an unselected row
// paints nothing and shows just its cell widget.
void ORVPaymentSplitRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    if (!(option.state & QStyle::State_Selected))
        return;
    // The view uses the same painter for other cells, so pen, brush and render hint have to be
    // restored.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The colour handed to the delegate comes first, because in the split table the palette's own
    // Highlight is transparent. The palette serves a delegate that was given none.
    QPen pen(m_selectionColor.isValid() ? m_selectionColor : option.palette.color(QPalette::Active, QPalette::Highlight));
    pen.setWidthF(2.0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(outlineRect(option.rect));
    painter->restore();
}
