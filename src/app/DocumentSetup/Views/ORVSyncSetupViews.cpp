/*
 * Builds the input screens of the sync set-up: a name form, a password form with an optional
 * second field, and a single-selection table of documents. Typing leaves each form through the
 * view's own signals, while field values set from code are written with the field's signals
 * blocked, so a listener hears the user and no echo of its own writes. Nothing here checks a name
 * or compares the two passwords; that is left to the listener.
 */
#include "DocumentSetup/Views/ORVSyncSetupViews.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLabel* syncSetupViewsPrompt(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("prompt"));
    label->setWordWrap(true);
    return label;
}

} // namespace

QLineEdit* orvSyncPasswordField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    // Must follow setEchoMode(), which sets this attribute itself and would turn the input method
    // on again.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setMinimumWidth(220);
    return field;
}

ORVSyncDocumentNameView::ORVSyncDocumentNameView(const QString& prompt, QWidget* parent) : QWidget(parent), m_name(new QLineEdit(this))
{
    m_name->setObjectName(QStringLiteral("serverDocumentName"));
    m_name->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(syncSetupViewsPrompt(prompt, this));
    layout->addSpacing(8);
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_name);
    layout->addLayout(form);
    layout->addStretch(1);
    connect(m_name, &QLineEdit::textEdited, this, &ORVSyncDocumentNameView::nameEdited);
}

void ORVSyncDocumentNameView::setName(const QString& name)
{
    const QSignalBlocker quiet(m_name);
    m_name->setText(name);
}

ORVSyncPasswordView::ORVSyncPasswordView(const QString& prompt, bool withConfirmation, QWidget* parent)
    : QWidget(parent), m_prompt(syncSetupViewsPrompt(prompt, this)), m_password(orvSyncPasswordField(QStringLiteral("password"), this)),
      m_message(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addSpacing(8);
    auto* form = new QFormLayout;
    form->addRow(tr("Password:"), m_password);
    if (withConfirmation) {
        m_confirmation = orvSyncPasswordField(QStringLiteral("confirmationPassword"), this);
        form->addRow(tr("Confirm:"), m_confirmation);
        connect(m_confirmation, &QLineEdit::textEdited, this, &ORVSyncPasswordView::confirmationEdited);
    }
    layout->addLayout(form);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b3261e;"));
    // A hidden label takes no room in the layout, so the gap stays closed until setMessage() gets
    // a text.
    m_message->hide();
    layout->addWidget(m_message);
    layout->addStretch(1);
    connect(m_password, &QLineEdit::textEdited, this, &ORVSyncPasswordView::passwordEdited);
}

void ORVSyncPasswordView::setPrompt(const QString& prompt)
{
    m_prompt->setText(prompt);
}

void ORVSyncPasswordView::setMessage(const QString& message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void ORVSyncPasswordView::clearFields()
{
    // m_confirmation is null when the view was built without confirmation, hence the check. The
    // blocker lives for one pass, so each field's signals work again as soon as it is emptied.
    for (QLineEdit* field : {m_password, m_confirmation})
        if (field) {
            const QSignalBlocker quiet(field);
            field->clear();
        }
}

ORVSyncServerDocumentsView::ORVSyncServerDocumentsView(const QString& prompt, QWidget* parent)
    : QWidget(parent), m_table(new QTableView(this))
{
    m_table->setObjectName(QStringLiteral("serverDocuments"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumHeight(160);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(syncSetupViewsPrompt(prompt, this));
    layout->addSpacing(8);
    layout->addWidget(m_table, 1);
}

void ORVSyncServerDocumentsView::setModel(QAbstractItemModel* model)
{
    // Has to come first: the table gets its selection model and header sections here, and the
    // calls below need both. The model must be non-null and have at least two columns, as sections
    // 0 and 1 are addressed directly.
    m_table->setModel(model);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ORVSyncServerDocumentsView::selectionChanged);
    // A reset drops the selection without a selectionChanged from the selection model, so it is
    // passed on separately; selectedRow() then gives -1.
    connect(model, &QAbstractItemModel::modelReset, this, &ORVSyncServerDocumentsView::selectionChanged);
}

int ORVSyncServerDocumentsView::selectedRow() const
{
    // Before setModel() there is no selection model, which counts as no selection. With the third
    // document selected the result is 2, a row of the model itself.
    const QItemSelectionModel* selection = m_table->selectionModel();
    const QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}
