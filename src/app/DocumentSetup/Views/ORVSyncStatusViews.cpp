/*
 * Builds the screens shown once a document is synchronised: its status, the repair choices, the
 * table of server documents and the password change. Texts come in through setters, and clicks and
 * typing go out as signals, with two exceptions: the repair view hands out its buttons
 * unconnected, and the documents table writes a delete click straight into the model. That table
 * depends on order, since setModel() must run before there are any delete buttons, and each model
 * reset builds them anew. The password fields come from the same factory as those of the set-up
 * screens, so they behave alike.
 */
#include "DocumentSetup/Views/ORVSyncStatusViews.h"

#include "DocumentSetup/Views/ORVSyncSetupViews.h"

#include "Shell/Public/ORVAssistantActionButtonView.h"

#include <QAbstractItemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLabel* syncStatusViewsLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Lets the user mark and copy a document name, a date or an error text.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* syncStatusViewsMessage(QWidget* parent)
{
    QLabel* message = syncStatusViewsLabel(QStringLiteral("message"), parent);
    message->setStyleSheet(QStringLiteral("color: #b3261e;"));
    message->hide();
    return message;
}

QPushButton* syncStatusViewsButton(const QString& name, const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    // In a dialog a push button is auto-default, so Enter pressed elsewhere on the screen could
    // trigger it. Turned off, stopping or renaming takes a deliberate press.
    button->setAutoDefault(false);
    return button;
}

// The Delete column's cells hold their buttons: the cell's own text (the button's title) is not
// drawn under them, where it showed beside a button the table had not placed yet.
class ORVSyncDocumentsButtonCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // With nothing painted, the cell also lacks its background and selection highlight. The size
    // hint is still the inherited one, so the button's title goes on counting towards the column's
    // width.
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
};

} // namespace

// ---- Status ----

ORVSyncStatusView::ORVSyncStatusView(QWidget* parent)
    : QWidget(parent), m_name(syncStatusViewsLabel(QStringLiteral("remoteDocumentName"), this)),
      m_lastSync(syncStatusViewsLabel(QStringLiteral("lastSuccessfulSyncDate"), this)), m_message(syncStatusViewsMessage(this)),
      m_rename(syncStatusViewsButton(QStringLiteral("editDocumentName"), tr("Rename…"), this)),
      m_password(syncStatusViewsButton(QStringLiteral("editDocumentPassword"), tr("Change Password…"), this)),
      m_troubleshoot(syncStatusViewsButton(QStringLiteral("showAdvancedSyncOptions"), tr("Troubleshooting…"), this)),
      m_stop(syncStatusViewsButton(QStringLiteral("stopSyncing"), tr("Stop Syncing…"), this))
{
    auto* prompt = new QLabel(tr("This document is synchronised with a document on the cloud sync server."), this);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addSpacing(8);
    auto* facts = new QGridLayout;
    facts->addWidget(new QLabel(tr("Cloud document:"), this), 0, 0, Qt::AlignRight | Qt::AlignTop);
    facts->addWidget(m_name, 0, 1);
    facts->addWidget(m_rename, 0, 2, Qt::AlignTop);
    facts->addWidget(new QLabel(tr("Last synchronised:"), this), 1, 0, Qt::AlignRight | Qt::AlignTop);
    // Spans columns 1 and 2, as this row has no button beside its text, unlike the name's row
    // above.
    facts->addWidget(m_lastSync, 1, 1, 1, 2);
    facts->setColumnStretch(1, 1);
    layout->addLayout(facts);
    layout->addWidget(m_message);
    layout->addSpacing(12);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_password);
    actions->addWidget(m_troubleshoot);
    actions->addStretch(1);
    actions->addWidget(m_stop);
    layout->addLayout(actions);
    layout->addStretch(1);
    connect(m_rename, &QPushButton::clicked, this, &ORVSyncStatusView::renameClicked);
    connect(m_password, &QPushButton::clicked, this, &ORVSyncStatusView::passwordClicked);
    connect(m_troubleshoot, &QPushButton::clicked, this, &ORVSyncStatusView::troubleshootClicked);
    connect(m_stop, &QPushButton::clicked, this, &ORVSyncStatusView::stopClicked);
}

void ORVSyncStatusView::setDocumentName(const QString& name)
{
    m_name->setText(name);
}

void ORVSyncStatusView::setLastSync(const QString& text)
{
    m_lastSync->setText(text);
}

void ORVSyncStatusView::setMessage(const QString& message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

// ---- Troubleshooting ----

ORVSyncTroubleshootView::ORVSyncTroubleshootView(QWidget* parent)
    : QWidget(parent), m_merge(new ORVAssistantActionButtonView(this)), m_resetLocal(new ORVAssistantActionButtonView(this)),
      m_resetServer(new ORVAssistantActionButtonView(this))
{
    auto* prompt = new QLabel(tr("When this document and the cloud document no longer agree, choose how the next "
                                 "synchronisation brings them together."),
                              this);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addSpacing(8);
    m_merge->setObjectName(QStringLiteral("mergeButton"));
    m_resetLocal->setObjectName(QStringLiteral("resetLocalButton"));
    m_resetServer->setObjectName(QStringLiteral("resetServerButton"));
    // The list's order is the order on screen, from top to bottom. The buttons receive neither a
    // text nor a connection here: the owner of the view reaches them through the getters for both.
    for (ORVAssistantActionButtonView* button : {m_merge, m_resetLocal, m_resetServer})
        layout->addWidget(button);
    layout->addStretch(1);
}

// ---- Server documents ----

ORVSyncManageDocumentsView::ORVSyncManageDocumentsView(const QString& prompt, QWidget* parent)
    : QWidget(parent), m_table(new QTableView(this))
{
    auto* label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("prompt"));
    label->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("serverDocuments"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor, so in this view the delete button's click is the one way a value
    // gets written to the model.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setMinimumHeight(180);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addSpacing(8);
    layout->addWidget(m_table, 1);
}

void ORVSyncManageDocumentsView::setModel(QAbstractItemModel* model, int deleteColumn)
{
    // Stored first because placeDeleteButtons(), called at the end and on later resets, works from
    // these two fields. The model must not be null, since its columns are counted below.
    m_model = model;
    m_deleteColumn = deleteColumn;
    m_table->setModel(model);
    // The table does not take ownership of a delegate, so having the table as parent is what frees
    // it.
    m_table->setItemDelegateForColumn(deleteColumn, new ORVSyncDocumentsButtonCellDelegate(m_table));
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0 takes the spare width and the rest fit their contents: with three columns, 0
    // stretches while 1 and 2 shrink to fit.
    for (int column = 1; column < model->columnCount(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Connected after the table has taken the model, so on a reset the table first discards its
    // old cell widgets and the new buttons are placed afterwards. In the opposite order it would
    // discard the new ones.
    connect(model, &QAbstractItemModel::modelReset, this, &ORVSyncManageDocumentsView::placeDeleteButtons);
    // The model may already hold rows, and no reset announces those.
    placeDeleteButtons();
}

void ORVSyncManageDocumentsView::placeDeleteButtons()
{
    if (!m_model)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex cell = m_model->index(row, m_deleteColumn);
        // The title is the cell's display text, so the model decides the wording of each button.
        auto* button = new QPushButton(m_model->data(cell).toString(), m_table);
        button->setObjectName(QStringLiteral("delete"));
        button->setAutoDefault(false);
        // The click is the cell's new value: the model takes it as the request for that row.
        connect(button, &QPushButton::clicked, this, [this, row] {
            // The row number was captured when the button was made. It stays right as long as the
            // model reports changed rows by a reset, which replaces the buttons along with their
            // numbers.
            if (m_model)
                m_model->setData(m_model->index(row, m_deleteColumn), true, Qt::EditRole);
        });
        // The table now owns the button and deletes it when the cell gets another widget or the
        // model is reset.
        m_table->setIndexWidget(cell, button);
    }
    // Measured again now because the width of a column takes the widgets in its cells into
    // account.
    m_table->resizeColumnToContents(m_deleteColumn);
}

QPushButton* ORVSyncManageDocumentsView::deleteButton(int row) const
{
    // With two rows, 0 and 1 pass and 2 or -1 gives null, as does any row before setModel().
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return nullptr;
    return qobject_cast<QPushButton*>(m_table->indexWidget(m_model->index(row, m_deleteColumn)));
}

// ---- A new password ----

ORVSyncChangePasswordView::ORVSyncChangePasswordView(const QString& prompt, QWidget* parent)
    : QWidget(parent), m_current(orvSyncPasswordField(QStringLiteral("currentPassword"), this)),
      m_novel(orvSyncPasswordField(QStringLiteral("novelPassword"), this)),
      m_confirmation(orvSyncPasswordField(QStringLiteral("novelPasswordConfirmation"), this)), m_message(syncStatusViewsMessage(this))
{
    auto* label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("prompt"));
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addSpacing(8);
    auto* form = new QFormLayout;
    form->addRow(tr("Current password:"), m_current);
    form->addRow(tr("New password:"), m_novel);
    form->addRow(tr("Confirm new password:"), m_confirmation);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addStretch(1);
    // Each field reports separately and the view never compares the new password with its
    // confirmation; the listener has to do that.
    connect(m_current, &QLineEdit::textEdited, this, &ORVSyncChangePasswordView::currentEdited);
    connect(m_novel, &QLineEdit::textEdited, this, &ORVSyncChangePasswordView::novelEdited);
    connect(m_confirmation, &QLineEdit::textEdited, this, &ORVSyncChangePasswordView::confirmationEdited);
}

void ORVSyncChangePasswordView::setMessage(const QString& message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void ORVSyncChangePasswordView::clearFields()
{
    // All three fields exist from construction on, so no null check is needed here, unlike in
    // ORVSyncPasswordView.
    for (QLineEdit* field : {m_current, m_novel, m_confirmation}) {
        const QSignalBlocker quiet(field);
        field->clear();
    }
}
