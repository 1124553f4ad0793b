/*
 * Builds a yes/no question with a tick box and hands both answers to a caller's callback. The
 * constructor lays out the labels, box and buttons and routes the button box to QDialog's accept
 * and reject. The shared presenter then shows the dialog and returns a code, which becomes the
 * accepted flag; the box is read at that same moment, before the sheet's deletion is scheduled.
 */
#include "TransactionEntry/Controllers/ORVTemplateOfferSheet.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"
#include "Shell/Public/ORVWindowMinimumHeight.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ORVTemplateOfferSheet::ORVTemplateOfferSheet(const QString& messageText, const QString& informativeText, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ORVTemplateOfferSheet"));
    setWindowTitle(tr("Apply to Other Transactions"));
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(messageText, this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    // The label takes a whole font, so its current one is copied and only the weight changed;
    // family and size stay.
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    m_message->setMinimumWidth(420);
    layout->addWidget(m_message);
    // Payees are the user's text: shown as they are, never as markup.
    m_informative = new QLabel(informativeText, this);
    m_informative->setObjectName(QStringLiteral("informative"));
    m_informative->setTextFormat(Qt::PlainText);
    m_informative->setWordWrap(true);
    m_informative->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_informative);
    m_suppression = new QCheckBox(tr("Disable this feature"), this);
    m_suppression->setObjectName(QStringLiteral("suppression"));
    layout->addWidget(m_suppression);
    auto* buttons = new QDialogButtonBox(this);
    m_no = buttons->addButton(tr("No"), QDialogButtonBox::RejectRole);
    m_yes = buttons->addButton(tr("Yes"), QDialogButtonBox::AcceptRole);
    m_yes->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Both fits run after the layout is filled, and width goes before height, because the height
    // of wrapped text depends on the width it has.
    orvmFitMinimumWidthToTitle(this, 0);
    orvFitMinimumHeightToWrappedText(this);
}

void ORVTemplateOfferSheet::beginSheetModalForWindow(QWidget* window, Completion completion)
{
    // The callback may run when the sheet is already gone, so it holds a guarded pointer. In that
    // case suppress is false and the completion still gets its answer.
    QPointer<ORVTemplateOfferSheet> self(this);
    ORVMSheetPresenter::shared().presentSheet(window, this, [self, completion](int returnCode) {
        const bool suppress = self && self->m_suppression && self->m_suppression->isChecked();
        if (completion)
            completion(returnCode == NSModalResponseOK, suppress);
        // Deferred, because the sheet may still be on the call stack while this callback runs.
        if (self)
            self->deleteLater();
    });
}
