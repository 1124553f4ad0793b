/*
 * Runs a text field that names a security and the sheet that creates or edits one. Typed text
 * fills the completion list, resolves to a security and reaches the delegate through
 * controlDidSetSelectedSecurity(). An unknown name goes from beginCreationIfNeeded() through a
 * queued call to the sheet; sheetEnded() applies the shared m_values, and its completion brings
 * the result back to the field. While m_editInProgress is set, typing and the end of editing are
 * ignored and setSelectedSecurity() leaves the text alone. The field's modified flag tells typed
 * text from text the controller wrote.
 */
#include "Investments/Controllers/ORVSecurityEditorController.h"

#include "Investments/Presenters/ORVSecurityEditing.h"
#include "Investments/Presenters/ORVSecurityEditorMatches.h"

#include "MacOSSupport/Bindings/ORVMBinding.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/KeyValueCoding.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QTimer>

ORVSecurityEditorController::ORVSecurityEditorController(QObject* parent)
    : QObject(parent), m_model(new QStringListModel(this)), m_values(std::make_shared<ORVSecurityEditorValues>())
{
    m_completer = new QCompleter(m_model, this);
    // The model already holds just the matches, some found by symbol. The completer's own prefix
    // filter would drop those, because their names do not begin with the typed text.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        if (!m_field)
            return;
        m_field->setText(text);
        // setText() clears the modified flag. Without setting it again, editingEnded() would take
        // the chosen name for untouched text and return early.
        m_field->setModified(true);
        controlDidSetSelectedSecurity(securityForText(text));
    });
}

ORVSecurityEditorController::~ORVSecurityEditorController()
{
    setSecurityTextField(nullptr);
    // m_sheet is a QPointer, so this deletes nothing when the sheet was never built or has already
    // been destroyed.
    delete m_sheet;
}

void ORVSecurityEditorController::setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    // A null context never counts as unchanged: an empty or expired weak pointer locks to null, so
    // the second test lets the call go on and clear the old state.
    if (context == m_context.lock() && !m_context.expired())
        return;
    m_context = context;
    m_currencies.reset();
    // Uses the currency id as it is now. setCurrencyID() only stores its value, so the id has to
    // be set before the context for this selection to follow it.
    setSelectedCurrencyInfo(context ? ORVSecurityEditing::currencyInfoForID(*context, m_currencyID) : nullptr);
}

void ORVSecurityEditorController::setSecurityTextField(QLineEdit* field)
{
    if (field == m_field)
        return;
    if (m_field) {
        disconnect(m_field, nullptr, this, nullptr);
        m_field->removeEventFilter(this);
        m_completer->setWidget(nullptr);
    }
    m_field = field;
    if (!field)
        return;
    // Leaves the field unmodified, so that merely passing through it neither reports a security
    // nor opens the sheet.
    field->setText(ORVSecurityEditorMatches::displayNameLong(m_selectedSecurity));
    m_completer->setWidget(field);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, &ORVSecurityEditorController::textEdited);
    connect(field, &QLineEdit::editingFinished, this, &ORVSecurityEditorController::editingEnded);
}

void ORVSecurityEditorController::setSelectedSecurity(const SecurityRef& security)
{
    // Text the user has typed is not overwritten. During a report or a creation only
    // m_selectedSecurity changes, so a delegate that answers by setting the security again
    // disturbs neither the text nor m_ownerSecurity.
    if (!m_editInProgress && m_field && !m_field->isModified())
        m_field->setText(ORVSecurityEditorMatches::displayNameLong(security));
    m_selectedSecurity = security;
    if (!m_editInProgress)
        m_ownerSecurity = security;
}

QStringList ORVSecurityEditorController::securityNamesForPartialWord(const QString& partialWord) const
{
    return ORVSecurityEditorMatches::namesForPartialWord(m_context.lock(), partialWord);
}

ORVSecurityEditorController::SecurityRef ORVSecurityEditorController::securityForText(const QString& text) const
{
    // The currency id narrows this lookup but is not passed to the name list, so the two need not
    // agree on every name.
    return ORVSecurityEditorMatches::securityForText(m_context.lock(), text, m_currencyID);
}

void ORVSecurityEditorController::textEdited(const QString& text)
{
    if (!m_field || m_editInProgress)
        return;
    if (m_delegate && !m_field->isModified() && !m_delegate->editorShouldBeginEditing(this, m_field))
        return;
    m_model->setStringList(securityNamesForPartialWord(text));
    if (!text.isEmpty() && m_model->rowCount() > 0)
        m_completer->complete();
    // Reported on each edit, so the delegate also hears of no security while a name is still
    // incomplete.
    controlDidSetSelectedSecurity(securityForText(text));
}

void ORVSecurityEditorController::editingEnded()
{
    // While the creation sheet is up the typed text stays and nothing is reported.
    if (!m_field || !m_field->isModified() || m_editInProgress)
        return;
    // A refusal keeps the text and its modified flag, so the delegate is asked again the next time
    // editing ends.
    if (m_delegate && !m_delegate->editorShouldEndEditing(this, m_field))
        return;
    const auto security = securityForText(m_field->text());
    // Text of spaces alone fails the last test and goes on to the rewrite below. An unknown name
    // kept here also stays modified, which beginCreationIfNeeded() needs when Return comes later.
    if (!security && m_supportsCreation && !m_createsWhenLeaving && !m_field->text().trimmed().isEmpty()) {
        // An unknown name waits in the field for Return to create it; the owner has none yet.
        controlDidSetSelectedSecurity(nullptr);
        return;
    }
    // Without creation, text that names no security is emptied and reported as none.
    m_field->setText(ORVSecurityEditorMatches::displayNameLong(security));
    controlDidSetSelectedSecurity(security);
}

bool ORVSecurityEditorController::beginCreationIfNeeded()
{
    if (!m_field || !m_field->isModified() || m_editInProgress || !m_supportsCreation || m_context.expired())
        return false;
    const QString text = m_field->text().trimmed();
    if (text.isEmpty() || securityForText(text))
        return false;
    // Asked here because editingEnded() will return at m_editInProgress and not put the question
    // itself.
    if (m_delegate && !m_delegate->editorShouldEndEditing(this, m_field))
        return false;
    // Decided before the field's editing ends, so that its owner's refresh at that end leaves the
    // typed text alone; the sheet opens once the focus has moved on.
    m_editInProgress = true;
    if (m_completer->popup()->isVisible())
        m_completer->popup()->hide();
    const QPointer<ORVSecurityEditorController> alive(this);
    // Runs from the event loop, after the key or focus event in hand is finished. The trimmed text
    // is captured now, so later changes to the field do not alter what is created.
    QTimer::singleShot(0, this, [alive, text] {
        if (alive)
            alive->createSecurityFromField(text);
    });
    // True means the sheet is queued, not yet open. m_editInProgress stays set until
    // createSecurityFromField() or its completion clears it.
    return true;
}

void ORVSecurityEditorController::createSecurityFromField(const QString& text)
{
    if (!m_field) {
        // The field went away before the queued call ran. Left set, the flag would block typing,
        // reporting and creation in the next field.
        m_editInProgress = false;
        return;
    }
    const ORVSecurityEditing::GuessedNameAndSymbol guess = ORVSecurityEditing::guessNameAndSymbol(text);
    const QPointer<ORVSecurityEditorController> alive(this);
    const QPointer<QLineEdit> field(m_field);
    // If the context has expired meanwhile, the completion is called at once with no security, so
    // the flag is still cleared.
    presentEditorForSecurityWithName(guess.name, guess.symbol, m_context.lock(), field->window(),
                                     [alive, field](const SecurityRef& security, bool) {
                                         if (!alive)
                                             return;
                                         alive->m_editInProgress = false;
                                         // The controller may serve another field by now; the
                                         // result then goes to neither field.
                                         if (!field || field != alive->m_field)
                                             return;
                                         if (security) {
                                             field->setText(ORVSecurityEditorMatches::displayNameLong(security));
                                             alive->controlDidSetSelectedSecurity(security);
                                             return;
                                         }
                                         // Nothing made: the field shows its owner's security again.
                                         alive->m_selectedSecurity = alive->m_ownerSecurity;
                                         // The selection was put back because opening the sheet
                                         // had replaced it. Rewriting the text clears the modified
                                         // flag, so leaving the field again does not reopen the
                                         // sheet. The delegate is not told.
                                         field->setText(ORVSecurityEditorMatches::displayNameLong(alive->m_ownerSecurity));
                                     });
}

void ORVSecurityEditorController::controlDidSetSelectedSecurity(const SecurityRef& security)
{
    // The old value is restored rather than set to false, so a report made during a creation does
    // not end that creation. The security is stored before the delegate is called, so it can
    // already read the new selection.
    const bool wasInProgress = m_editInProgress;
    m_editInProgress = true;
    m_selectedSecurity = security;
    if (m_delegate)
        m_delegate->editorDidSelectObject(this, ORVSecurityEditorMatches::securityObject(security), m_field);
    m_editInProgress = wasInProgress;
}

bool ORVSecurityEditorController::eventFilter(QObject* watched, QEvent* event)
{
    // The completion list taking the focus is not leaving the field. The event is not consumed:
    // creation sets m_editInProgress first, then the field handles the focus loss and
    // editingEnded() stays silent.
    if (watched == m_field && event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
        && m_createsWhenLeaving)
        beginCreationIfNeeded();
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const ORVTextEditingCommand command = orvTextEditingCommandForKey(*static_cast<QKeyEvent*>(event));
    switch (command) {
    case ORVTextEditingCommand::MoveUp:
    case ORVTextEditingCommand::MoveDown:
    case ORVTextEditingCommand::MoveToBeginningOfDocument:
    case ORVTextEditingCommand::MoveToEndOfDocument:
        // The whole list, when editing may begin; the key is taken either way.
        if (!m_completer->popup()->isVisible()) {
            if (!m_delegate || m_delegate->editorShouldBeginEditing(this, m_field)) {
                m_field->selectAll();
                m_model->setStringList(securityNamesForPartialWord(QString()));
                m_completer->complete();
            }
            return true;
        }
        return false;
    case ORVTextEditingCommand::InsertTab:
    case ORVTextEditingCommand::InsertBacktab:
    case ORVTextEditingCommand::InsertNewline:
        // Leaving the field closes the list first, so that its editing ends as the key moves on.
        if (m_completer->popup()->isVisible())
            m_completer->popup()->hide();
        // Return asks for creation in either mode, Tab only when leaving creates. With Tab the
        // focus loss asks a second time, but m_editInProgress is set by then, so one sheet is
        // queued.
        if (m_createsWhenLeaving || command == ORVTextEditingCommand::InsertNewline)
            beginCreationIfNeeded();
        return QObject::eventFilter(watched, event);
    default:
        return QObject::eventFilter(watched, event);
    }
}

// ---- The sheet ----

void ORVSecurityEditorController::presentEditorForSecurityWithName(const QString& name, const QString& symbol,
                                                                   const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
                                                                   Completion completion)
{
    if (!context) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    const auto match = ORVSecurityEditing::findSecurity(*context, name, symbol, m_currencyID);
    if (!match && !m_supportsCreation) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    setAccountingContext(context);
    // m_context is weak, so this strong reference keeps the context alive until the sheet ends.
    // The values are filled after setAccountingContext(), which may itself change their currency.
    m_sheetContext = context;
    m_selectedSecurity = match;
    if (match)
        ORVSecurityEditing::fillFromSecurity(*m_values, *match);
    else
        ORVSecurityEditing::fillForNewSecurity(*m_values, *context, name, symbol.trimmed(), m_currencyID);
    // True marks the name-and-symbol form even when a match was found; sheetEnded() then reports
    // result.created instead of plain success.
    beginSheet(window, match, true, std::move(completion));
}

void ORVSecurityEditorController::presentEditorForSecurityWithID(const QString& uniqueID,
                                                                 const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
                                                                 Completion completion)
{
    // The id alone decides: neither the controller's currency nor m_supportsCreation is consulted
    // here.
    const auto security = context ? ORVSecurityEditing::securityForID(*context, uniqueID) : nullptr;
    if (!security) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    setAccountingContext(context);
    m_sheetContext = context;
    m_selectedSecurity = security;
    ORVSecurityEditing::fillFromSecurity(*m_values, *security);
    beginSheet(window, security, false, std::move(completion));
}

void ORVSecurityEditorController::beginSheet(QWidget* window, const SecurityRef& security, bool createsSecurity, Completion completion)
{
    QDialog* sheet = securityEditorWindow();
    fillCurrencyPopup();
    // Passing the values' own currency changes nothing in them; the call is there to bind the size
    // fields for it.
    setSelectedCurrencyInfo(m_values->selectedCurrencyInfo());
    securityTypeChanged();
    const QPointer<QWidget> parentWindow(window);
    const QPointer<ORVSecurityEditorController> alive(this);
    // The end handler holds what it needs, so the caller may let the controller go.
    ORVMSheetPresenter::shared().presentSheet(window, sheet, [alive, parentWindow, security, createsSecurity, completion](int returnCode) {
        if (!alive) {
            if (completion)
                completion(nullptr, false);
            return;
        }
        alive->sheetEnded(returnCode, parentWindow, security, createsSecurity, completion);
    });
    // The name takes the keys first, also when the sheet is shown again.
    if (m_sheet && m_sheet->isVisible()) {
        m_nameField->setFocus(Qt::OtherFocusReason);
        m_nameField->selectAll();
    }
}

void ORVSecurityEditorController::sheetEnded(int returnCode, QWidget* window, const SecurityRef& security, bool createsSecurity,
                                             const Completion& completion)
{
    // Taken out before any completion runs, so that a completion which opens the sheet again can
    // set m_sheetContext anew. The local reference holds the context through apply().
    const auto context = std::move(m_sheetContext);
    m_sheetContext.reset();
    if (m_sheet && m_sheet->isVisible())
        m_sheet->hide();
    if (returnCode != NSModalResponseOK || !context) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    // Starts from the security being edited, or from none for a new one; after a refusal it still
    // names whatever exists.
    ORVSecurityEditing::ApplyResult result{security, false};
    orv::Error error;
    if (!ORVSecurityEditing::apply(*context, *m_values, result, &error)) {
        const SecurityRef existing = result.security;
        // The completion waits until the alert is dismissed. The handler captures no controller,
        // so it works even if the controller is gone by then.
        ORVMSheetPresenter::shared().presentAlert(window, ORVMAlert::forError(error), [completion, existing](int) {
            if (completion)
                completion(existing, false);
        });
        return;
    }
    // For a creation started from the field, the completion selects and reports the security
    // itself.
    if (!m_editInProgress)
        m_selectedSecurity = result.security;
    if (completion)
        completion(result.security, createsSecurity ? result.created : true);
}

void ORVSecurityEditorController::commitEditedSecurity()
{
    // Must come before the test below, which would otherwise judge values that lack the text still
    // being typed.
    commitTypedFields();
    if (m_sheet && m_values->shouldEnableSaveButton())
        m_sheet->done(NSModalResponseOK);
}

void ORVSecurityEditorController::cancelEditedSecurity()
{
    // The edited values are just left behind: sheetEnded() returns before apply(), and the next
    // opening fills them again.
    if (m_sheet)
        m_sheet->done(NSModalResponseCancel);
}

void ORVSecurityEditorController::commitTypedFields()
{
    // A field still being edited holds text its binding has not taken yet.
    for (QLineEdit* field :
         {m_nameField.data(), m_symbolField.data(), m_noteField.data(), m_parValueField.data(), m_contractSizeField.data()})
        if (ORVMBinding* binding = field ? ORVMBinding::bindingFor(field, "text") : nullptr)
            (void)binding->commit();
}

void ORVSecurityEditorController::securityTypeChanged()
{
    // Runs even before the sheet is built, so the values fit the type whether or not there are
    // rows to show.
    const ORVSecurityEditorValues::SizesShown shown = m_values->adjustSizesToType();
    if (!m_form)
        return;
    m_form->setRowVisible(m_parValueContainer, shown.parValue);
    m_form->setRowVisible(m_contractSizeContainer, shown.contractSize);
    if (m_sheet && m_sheet->isVisible())
        m_sheet->adjustSize();
}

const QList<ORVSecurityEditorController::CurrencyInfoRef>& ORVSecurityEditorController::currencies()
{
    // The optional tells a list not yet made from an empty one. Without a context an empty list is
    // kept until setAccountingContext() resets it, which also ends the life of the list returned
    // here.
    if (!m_currencies) {
        const auto context = m_context.lock();
        m_currencies = context ? ORVSecurityEditing::currencies(*context) : QList<CurrencyInfoRef>();
    }
    return *m_currencies;
}

void ORVSecurityEditorController::setSelectedCurrencyInfo(const CurrencyInfoRef& info)
{
    if (info != m_values->selectedCurrencyInfo())
        m_values->setSelectedCurrencyInfo(info);
    // Done for an unchanged currency too, since beginSheet() relies on it.
    bindSizeFields();
}
