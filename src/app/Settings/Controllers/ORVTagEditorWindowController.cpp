/*
 * Runs the tag sheet from looking up the tag to calling the completion.
 * presentEditorForTagWithName finds the tag, has makeSheet build the dialog and hands the sheet
 * presenter a callback, which copies the field's text to m_name and lets sheetEnded apply it
 * through ORVTagEditorModel. A null m_selectedTag stands for a new tag and decides the titles, so
 * the lookup has to come before makeSheet.
 */
#include "Settings/Controllers/ORVTagEditorWindowController.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "Settings/Presenters/ORVTagEditorModel.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString tagEditorText(const char* text)
{
    return QCoreApplication::translate("ORVTagEditorWindowController", text);
}

} // namespace

ORVTagEditorWindowController::ORVTagEditorWindowController(QObject* parent) : QObject(parent) {}

ORVTagEditorWindowController::~ORVTagEditorWindowController()
{
    delete m_sheet;
}

QString ORVTagEditorWindowController::titleForSaveButton() const
{
    return m_selectedTag ? tagEditorText("Apply Changes") : tagEditorText("Add Tag");
}

void ORVTagEditorWindowController::presentEditorForTagWithName(const QString& name, const ContextRef& context, QWidget* window,
                                                               Completion completion)
{
    m_name = name;
    m_context = context;
    m_selectedTag = ORVTagEditorModel::tagForName(context, name);
    QDialog* sheet = makeSheet(name);
    m_sheet = sheet;
    // The caller's window may be deleted while the sheet is up; the guarded pointer turns null
    // then, where a copied raw pointer would dangle.
    const QPointer<QWidget> parentWindow(window);
    const QPointer<ORVTagEditorWindowController> alive(this);
    ORVMSheetPresenter::shared().presentSheet(window, sheet, [alive, sheet, parentWindow, completion](int returnCode) {
        sheet->hide();
        sheet->deleteLater();
        if (!alive) {
            if (completion)
                completion(nullptr, false);
            return;
        }
        // The field is a child of the sheet, and deleteLater only deletes the sheet once control
        // is back in the event loop, so the text can still be read here.
        alive->m_name = alive->m_nameField ? alive->m_nameField->text() : alive->m_name;
        alive->sheetEnded(returnCode, parentWindow, completion);
    });
}

QDialog* ORVTagEditorWindowController::makeSheet(const QString& name)
{
    auto* sheet = new QDialog;
    sheet->setObjectName(QStringLiteral("ORVTagEditorWindow"));
    sheet->setWindowTitle(m_selectedTag ? tagEditorText("Edit Tag") : tagEditorText("New Tag"));
    // Closing must not delete the dialog, because the presentation callback still reads its field
    // and then disposes of it.
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    m_nameField = new QLineEdit(name, sheet);
    m_nameField->setObjectName(QStringLiteral("name"));
    m_nameField->setMinimumWidth(QFontMetrics(m_nameField->font()).horizontalAdvance(QLatin1Char('M')) * 22);
    // With the old name selected, typing replaces it at once.
    m_nameField->selectAll();

    auto* buttons = new QDialogButtonBox(sheet);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_saveButton = buttons->addButton(titleForSaveButton(), QDialogButtonBox::AcceptRole);
    m_saveButton->setDefault(true);
    // An empty name names no tag: Save waits for one.
    const auto updateSave = [save = m_saveButton, field = m_nameField] { save->setEnabled(!field->text().trimmed().isEmpty()); };
    connect(m_nameField, &QLineEdit::textChanged, sheet, updateSave);
    // The name went into the field before the connection was made, so textChanged has not run for
    // it. This call sets the first state: an empty name opens with Save off.
    updateSave();
    // The text is tested again, so an accepted signal cannot end the sheet with a blank name
    // whatever state the button is in.
    connect(buttons, &QDialogButtonBox::accepted, sheet, [sheet, field = m_nameField] {
        if (!field->text().trimmed().isEmpty())
            sheet->accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(tagEditorText("Name:"), m_nameField);
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_nameField->setFocus();
    return sheet;
}

void ORVTagEditorWindowController::sheetEnded(int returnCode, const QPointer<QWidget>& window, const Completion& completion)
{
    // A null context ends the same way as Cancel, since there is nothing to apply the name to.
    if (returnCode != NSModalResponseOK || !m_context) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    orv::Error error;
    TagRef tag = m_selectedTag;
    // Taken before applyName, which gets the address of tag and can fill it in; afterwards a null
    // test could no longer tell an insert from a rename.
    const bool inserting = !tag;
    const bool failed = !ORVTagEditorModel::applyName(m_context, m_name, &tag, &error);
    if (!failed) {
        if (completion)
            completion(tag, inserting);
        return;
    }
    ORVMAlert alert = ORVMAlert::make(ORVDocumentAccess::worded(error).localizedDescription());
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = error.localizedRecoverySuggestion();
    // The completion waits until the alert is dismissed. It gets whatever tag applyName left, so a
    // tag that is not null here does not mean that the name was applied.
    ORVMSheetPresenter::shared().presentAlert(window, alert, [completion, tag](int) {
        if (completion)
            completion(tag, false);
    });
}
