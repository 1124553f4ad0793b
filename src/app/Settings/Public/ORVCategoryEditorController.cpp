/*
 * Ties a line edit to a chosen account or category: it offers completions, turns typed text into
 * an account and runs the sheet that edits or creates a category. Typing goes through textEdited,
 * which fills the completer's list; leaving the field goes through fieldEditingFinished, which
 * either resolves the text into m_selectedCategory or keeps the field editing and may offer
 * creation. Both read one sorted item list, built on demand from the context and dropped when the
 * context changes or the named editor commits. m_editInProgress stops a selection made from the
 * field from rewriting its text, and m_creationInProgress holds back end-of-editing while the
 * creation sheet is up.
 */
#include "Settings/Public/ORVCategoryEditorController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "Settings/Controllers/ORVCategoryEditorSheet.h"
#include "Settings/Presenters/ORVCategoryEditorModel.h"
#include "Settings/Presenters/ORVCategoryPictureChoice.h"
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVFoldedText.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <algorithm>

namespace {

// The same character that fullyQualifiedDisplayName puts before a real account's name; the two
// must stay equal for the mark to be stripped from typed text.
constexpr QChar ORVCategoryEditorAccountMark(0x2022);

} // namespace

ORVCategoryEditorController::ORVCategoryEditorController(QObject* parent) : QObject(parent), m_model(new QStringListModel(this))
{
    // The completer is attached with setWidget, not QLineEdit::setCompleter, so this class decides
    // when the popup opens and what a chosen entry writes into the field.
    m_completer = new QCompleter(m_model, this);
    // The list is ours (children after ":", accounts after categories): shown as it is.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        // The chosen entry names its account exactly (a category and an account may share a
        // name); the field takes the account's text without the list's mark.
        AccountRef chosen;
        // The whole display string is compared, mark included: "•Cash" finds the account and
        // "Cash" the category, though both leave "Cash" in the field.
        for (const Item& item : orderedCategoryAccounts())
            if (item.displayString == text) {
                chosen = item.account;
                break;
            }
        // A completed "Parent:" leaves the insertion point after the colon, ready for the
        // child's name, and offers the children.
        if (!chosen && text.endsWith(QLatin1Char(':'))) {
            if (m_field) {
                m_field->setText(text);
                // setText clears the modified flag, and fieldEditingFinished resolves only
                // modified text, so the flag is set again by hand.
                m_field->setModified(true);
                m_field->setCursorPosition(int(text.size()));
                // setText does not emit textEdited, so the list of children is asked for directly.
                textEdited(text);
            }
            return;
        }
        if (m_field) {
            m_field->setText(chosen ? fieldText(*chosen) : text);
            m_field->setModified(true);
        }
        if (chosen) {
            // With the flag set, setSelectedCategory leaves the field alone; otherwise its setText
            // would clear the modified flag just set.
            m_editInProgress = true;
            setSelectedCategory(chosen);
            m_editInProgress = false;
            if (m_didSelectObject)
                m_didSelectObject(chosen);
            return;
        }
        // An entry that matches no item any more is handled like typed text, which may end in no
        // selection.
        resolveText(text);
    });
}

ORVCategoryEditorController::~ORVCategoryEditorController() = default;

// Only the item list is dropped; the selection and the field's text stay. The list is rebuilt when
// next asked for.
void ORVCategoryEditorController::setAccountingContext(const ContextRef& context)
{
    if (context == m_context.lock())
        return;
    m_context = context;
    m_itemsValid = false;
}

// Null detaches the controller. The old field loses its connections and event filter first, or it
// would go on driving the selection after being replaced. A new field at once shows the current
// selection, or becomes empty without one.
void ORVCategoryEditorController::setCategoryTextField(QLineEdit* field)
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
    field->setText(m_selectedCategory ? fieldText(*m_selectedCategory) : QString());
    m_completer->setWidget(field);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        textEdited(text);
        if (m_textDidChange)
            m_textDidChange(text);
    });
    connect(field, &QLineEdit::editingFinished, this, &ORVCategoryEditorController::fieldEditingFinished);
}

// Does not call m_didSelectObject: the paths that act on the user's input report the choice
// themselves. Setting the same account again returns early and leaves the field's text as it is.
void ORVCategoryEditorController::setSelectedCategory(const AccountRef& category)
{
    if (category == m_selectedCategory)
        return;
    if (!m_editInProgress && m_field)
        m_field->setText(category ? fieldText(*category) : QString());
    m_selectedCategory = category;
}

QString ORVCategoryEditorController::fullyQualifiedDisplayName(const ORVCAccountingAccountBase& account)
{
    // The leading :: reaches the free function; without it this method would call itself.
    return ::fullyQualifiedDisplayName(account);
}

// What the field holds: a real account without the list's mark, a category by its full path. It
// can be ambiguous when both share a name, which resolveText settles in favour of the current
// selection.
QString ORVCategoryEditorController::fieldText(const ORVCAccountingAccountBase& account)
{
    return account.accountKind() == ORVCAccountKindBalanceSheet ? account.name() : account.fullName();
}

// The reference points at the cached list, so it must not be kept across a rebuild. Null accounts
// are left out here, which lets the sort and the other readers dereference every item.
const QList<ORVCategoryEditorController::Item>& ORVCategoryEditorController::orderedCategoryAccounts()
{
    if (m_itemsValid)
        return m_items;
    m_items.clear();
    // Marked valid before the context is checked: without a context the empty list is cached too,
    // until a context is set or the list is invalidated.
    m_itemsValid = true;
    const ContextRef context = m_context.lock();
    if (!context)
        return m_items;
    for (const auto& account : context->orderedActiveDestinationAccounts()) {
        if (!account)
            continue;
        const bool realAccount = account->accountKind() == ORVCAccountKindBalanceSheet;
        m_items.append({account, realAccount ? account->name() : account->fullName(), fullyQualifiedDisplayName(*account)});
    }
    // Categories first, then real accounts; by full name without case, case breaking ties.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        const bool aAccount = a.account->accountKind() == ORVCAccountKindBalanceSheet;
        const bool bAccount = b.account->accountKind() == ORVCAccountKindBalanceSheet;
        // For a mixed pair the answer is true only when b is the real account, which puts the
        // category first.
        if (aAccount != bAccount)
            return bAccount;
        // "Food" and "food" compare equal without case, so the second comparison decides and
        // "Food" comes first. The order is then the same on every rebuild.
        const int folded = QString::compare(a.account->fullName(), b.account->fullName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.account->fullName() < b.account->fullName();
    });
    return m_items;
}

// Gives null for blank text or text that names nothing. Matching is on folded text, and the whole
// name must match, not a prefix.
ORVCategoryEditorController::AccountRef ORVCategoryEditorController::accountForFullName(const QString& text)
{
    const QString wanted = orvFoldedForMatching(text.trimmed());
    if (wanted.isEmpty())
        return nullptr;
    for (const Item& item : orderedCategoryAccounts()) {
        const bool realAccount = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(item.account) != nullptr;
        // A real account is found with or without its mark, "•Checking" or "Checking". The first
        // match ends the search, and since categories are sorted first, a category "Cash" wins
        // over an account "Cash".
        if (orvFoldedForMatching(item.displayString) == wanted || (realAccount && orvFoldedForMatching(item.account->name()) == wanted)) {
            // An item deleted from its context names nothing.
            return item.account->managedObjectContext() ? item.account : nullptr;
        }
    }
    return nullptr;
}

// Empty text gives every item. A trailing colon switches to parent mode: with "Food" and
// "Food:Dining" present, "Food:" gives "Food:" and then "Food:Dining". A lone ":" is too short for
// parent mode and is matched as an ordinary word.
QStringList ORVCategoryEditorController::categoryNamesForPartialWord(const QString& partialWord)
{
    QStringList names;
    const bool parentMode = partialWord.size() > 1 && partialWord.endsWith(QLatin1Char(':'));
    const QString word = orvFoldedForMatching(parentMode ? partialWord.chopped(1) : partialWord);
    bool parentOffered = false;
    for (const Item& item : orderedCategoryAccounts()) {
        if (partialWord.isEmpty()) {
            names.append(item.displayString);
            continue;
        }
        if (item.matchString.size() < word.size())
            continue;
        // Both forms are tried so that a real account is found by its bare name as well as by its
        // marked one.
        const bool matches =
            orvFoldedForMatching(item.matchString).startsWith(word) || orvFoldedForMatching(item.displayString).startsWith(word);
        if (!matches)
            continue;
        if (!parentMode) {
            names.append(item.displayString);
            continue;
        }
        // Parent mode: the children of the typed category, after the parent's own path.
        const qsizetype colon = item.matchString.lastIndexOf(QLatin1Char(':'));
        // An item without a colon has no parent path. The typed parent itself, "Food", drops out
        // here.
        if (colon < 1)
            continue;
        const QString path = item.matchString.left(colon + 1);
        // The path is offered once, taken from the first matching item that has a parent. For
        // "Food:Dining" the last colon is at 4, so left(5) gives "Food:". Choosing that entry
        // brings the field back to parent mode.
        if (!parentOffered && path.size() >= word.size()) {
            names.append(path);
            parentOffered = true;
        }
        names.append(item.displayString);
    }
    return names;
}

// Runs for typing and, called directly, after a "Parent:" entry was chosen. A refusal from
// m_shouldBeginEditing leaves the list and the popup as they were.
void ORVCategoryEditorController::textEdited(const QString& text)
{
    if (m_shouldBeginEditing && !m_shouldBeginEditing())
        return;
    m_model->setStringList(categoryNamesForPartialWord(text));
    // Empty text would list every item, so the popup is hidden instead; the full list is opened by
    // the arrow keys in eventFilter.
    if (text.isEmpty() || m_model->rowCount() == 0) {
        if (m_completer->popup())
            m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
}

// Makes the text the selection and reports it. Text that names nothing clears the selection and
// reports null, while the field keeps what was typed.
void ORVCategoryEditorController::resolveText(const QString& text)
{
    // The field's own text for the chosen account keeps naming it, even where a category of the
    // same name would be found first.
    const bool showsSelection =
        m_selectedCategory && orvFoldedForMatching(text.trimmed()) == orvFoldedForMatching(fieldText(*m_selectedCategory));
    // With the account "Cash" selected and a category "Cash" present, a lookup would return the
    // category; keeping the selection avoids that switch. A selected account deleted from its
    // context is looked up afresh.
    const AccountRef account = showsSelection && m_selectedCategory->managedObjectContext() ? m_selectedCategory : accountForFullName(text);
    m_editInProgress = true;
    setSelectedCategory(account);
    m_editInProgress = false;
    if (m_didSelectObject)
        m_didSelectObject(account);
}

bool ORVCategoryEditorController::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses of the current field are handled, which also makes the cast to QKeyEvent
    // below valid.
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool documentMove = (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && (key->modifiers() & Qt::ControlModifier);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || documentMove) {
        // The whole text is selected and the list of every item opens, at the item the field
        // shows; these keys are always taken.
        if (!m_shouldBeginEditing || m_shouldBeginEditing()) {
            m_field->selectAll();
            m_model->setStringList(categoryNamesForPartialWord(QString()));
            if (m_model->rowCount() > 0) {
                m_completer->complete();
                // With no selection an empty string is searched for, which no named item matches,
                // so no row is highlighted.
                const int shown =
                    int(m_model->stringList().indexOf(m_selectedCategory ? fullyQualifiedDisplayName(*m_selectedCategory) : QString()));
                if (shown >= 0 && m_completer->popup())
                    m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(shown, 0));
            }
        }
        // Taken even when editing was refused or the list is empty, so the field does not act on
        // these keys itself.
        return true;
    }
    // Other keys go to m_doCommand first; its answer decides whether the field still receives
    // them.
    if (m_doCommand)
        return m_doCommand(key);
    return false;
}

// True when the field may be left: it is empty or its text names a live account. Without a context
// or a field there is nothing to check against. A refusal from m_shouldEndEditing comes before
// both.
bool ORVCategoryEditorController::fieldMayEndEditing()
{
    if (m_shouldEndEditing && !m_shouldEndEditing())
        return false;
    if (!m_context.lock() || !m_field)
        return true;
    QString text = m_field->text().trimmed();
    if (text.startsWith(ORVCategoryEditorAccountMark))
        text = text.mid(1).trimmed();
    return text.isEmpty() || accountForFullName(text) != nullptr;
}

void ORVCategoryEditorController::fieldEditingFinished()
{
    // Opening the creation sheet takes the focus from the field, which makes it emit
    // editingFinished again; without this check that would offer a second sheet.
    if (!m_field || m_creationInProgress)
        return;
    if (!fieldMayEndEditing()) {
        // Text that names nothing keeps the field editing; with creation on the sheet offers to
        // make what it names.
        m_field->setFocus(Qt::OtherFocusReason);
        QString text = m_field->text().trimmed();
        if (text.startsWith(ORVCategoryEditorAccountMark))
            text = text.mid(1).trimmed();
        // m_shouldEndEditing is asked again because fieldMayEndEditing does not tell why it said
        // no: the sheet is offered only when the text is the reason, not when the callback
        // refused.
        if (m_supportsCreation && !text.isEmpty() && !(m_shouldEndEditing && !m_shouldEndEditing()))
            offerCreationOf(text);
        return;
    }
    // Text set by the program is not modified, so merely passing through the field neither changes
    // nor reports the selection.
    if (m_field->isModified())
        resolveText(m_field->text());
    if (m_textDidEndEditing)
        m_textDidEndEditing();
}

// For callers about to use the selection while the field may still have the focus. True means the
// selection matches the field's text; false means the text names nothing, leaving was refused or a
// creation sheet is still open. A failed check takes the same path as leaving the field, so
// creation may be offered.
bool ORVCategoryEditorController::endEditingForUse()
{
    if (!m_field)
        return true;
    if (m_creationInProgress)
        return false;
    if (!fieldMayEndEditing()) {
        fieldEditingFinished();
        return false;
    }
    if (m_field->isModified())
        resolveText(m_field->text());
    return true;
}

void ORVCategoryEditorController::offerCreationOf(const QString& fullName)
{
    // Set before presenting, as the focus change can come during the call.
    m_creationInProgress = true;
    // The sheet answers later, when the field or this controller may be gone or another field may
    // be in use; the guarded pointers let the answer be dropped then.
    const QPointer<QLineEdit> field(m_field);
    const QPointer<ORVCategoryEditorController> alive(this);
    presentEditorForCategoryWithName(fullName, m_context.lock(), field ? field->window() : nullptr,
                                     [alive, field](const CategoryRef& category, bool) {
                                         if (!alive)
                                             return;
                                         // Cleared before anything else, since the editingFinished
                                         // emitted below would otherwise be ignored.
                                         alive->m_creationInProgress = false;
                                         if (!field || field != alive->m_field)
                                             return;
                                         field->setFocus(Qt::OtherFocusReason);
                                         if (!category)
                                             return;
                                         // The new category fills the field and is reported as typed
                                         // text naming it would be.
                                         field->setText(category->fullName());
                                         // Without the modified flag fieldEditingFinished would
                                         // skip resolveText, and the new category would never
                                         // become the selection.
                                         field->setModified(true);
                                         emit field->editingFinished();
                                     });
}

// Edits an existing category only. The completion gets null and false for an unknown id, and
// otherwise the category with true only if the changes were applied. After a failed apply it waits
// until the alert is dismissed.
void ORVCategoryEditorController::presentEditorForCategoryWithID(const QString& uniqueId, const ContextRef& context, QWidget* window,
                                                                 Completion completion)
{
    const CategoryRef category = context && !uniqueId.isEmpty() ? context->categoryForId(uniqueId) : nullptr;
    if (!category) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    setAccountingContext(context);
    auto model = std::make_shared<ORVCategoryEditorModel>(context);
    model->filteredParentCategoryIDs = m_filteredParentCategoryIDs;
    model->explanation = m_explanation;
    model->fillFromCategory(category);
    const QPointer<QWidget> parentWindow(window);
    presentSheet(model, window, [model, category, parentWindow, completion](int returnCode) {
        if (returnCode != NSModalResponseOK) {
            if (completion)
                completion(category, false);
            return;
        }
        orv::Error error;
        if (model->applyToCategory(category, &error)) {
            // Pictures cleared from the well go only now: a failed apply leaves them all.
            model->pictures->deleteImagesMarkedOnConfirm();
            if (completion)
                completion(category, true);
            return;
        }
        ORVCategoryEditorController::presentModelError(parentWindow, error, [completion, category] {
            if (completion)
                completion(category, false);
        });
    });
}

// Edits the category of that name or, with creation on, starts a new one. Unlike in
// presentEditorForCategoryWithID, the completion's second value is what commit reports as created,
// not whether an edit was applied.
void ORVCategoryEditorController::presentEditorForCategoryWithName(const QString& fullName, const ContextRef& context, QWidget* window,
                                                                   Completion completion)
{
    setAccountingContext(context);
    const AccountRef found = context && !fullName.trimmed().isEmpty() ? accountForFullName(fullName) : nullptr;
    const CategoryRef category = std::dynamic_pointer_cast<ORVCAccountingCategory>(found);
    // Refused when the name belongs to a real account, when there is no context, or when nothing
    // is found and creation is off.
    if ((found && !category) || !context || (!found && !m_supportsCreation)) {
        if (completion)
            completion(nullptr, false);
        return;
    }
    auto model = std::make_shared<ORVCategoryEditorModel>(context);
    model->filteredParentCategoryIDs = m_filteredParentCategoryIDs;
    model->explanation = m_explanation;
    if (category)
        model->fillFromCategory(category);
    else
        model->fillForNewCategoryNamed(fullName);
    const QPointer<QWidget> parentWindow(window);
    const QPointer<ORVCategoryEditorController> alive(this);
    presentSheet(model, window, [alive, model, parentWindow, completion](int returnCode) {
        if (returnCode != NSModalResponseOK) {
            if (completion)
                completion(model->selectedCategory(), false);
            return;
        }
        CategoryRef result;
        bool created = false;
        orv::Error error;
        const bool applied = model->commit(&result, &created, &error);
        if (applied)
            model->pictures->deleteImagesMarkedOnConfirm();
        // The offered items include what the sheet made or renamed.
        if (alive)
            alive->invalidateOrderedCategoryAccounts();
        // The list was invalidated before this point, so a completion that looks the new category
        // up by name finds it. If the controller is gone, a failure is answered at once without an
        // alert.
        if (applied || !alive) {
            if (completion)
                completion(result, created);
            return;
        }
        ORVCategoryEditorController::presentModelError(parentWindow, error, [completion, result, created] {
            if (completion)
                completion(result, created);
        });
    });
}

// Shared end of both editors. Pictures marked for a cancel are deleted here; those marked for a
// confirm are left to the callers, who know whether the model was applied.
void ORVCategoryEditorController::presentSheet(const std::shared_ptr<ORVCategoryEditorModel>& model, QWidget* window,
                                               std::function<void(int)> completion)
{
    const auto& edited = model->selectedCategory();
    model->pictures = std::make_shared<ORVCategoryPictureChoice>(model->context(), edited ? edited->uniqueId() : QString());
    auto* sheet = new ORVCategoryEditorSheet(*model, nullptr);
    // The sheet must outlive its closing, because the answer below still hides it and then deletes
    // it itself.
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    m_sheet = sheet;
    // The completion holds the model the sheet edits until the sheet has answered.
    ORVMSheetPresenter::shared().presentSheet(window, sheet, [sheet, model, completion](int returnCode) {
        sheet->hide();
        // Deletion waits for the event loop, as the answer may arrive from within the sheet's own
        // event handling.
        sheet->deleteLater();
        // A picture dropped and stored for a sheet that was cancelled goes again.
        if (returnCode != NSModalResponseOK)
            model->pictures->deleteImagesMarkedOnCancel();
        if (completion)
            completion(returnCode);
    });
}

// The callback runs once the alert has been answered, which keeps a caller's completion from
// running while the alert is still up.
void ORVCategoryEditorController::presentModelError(QWidget* window, const orv::Error& error, std::function<void()> dismissed)
{
    ORVMAlert alert = ORVMAlert::make(ORVDocumentAccess::worded(error).localizedDescription());
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = error.localizedRecoverySuggestion();
    ORVMSheetPresenter::shared().presentAlert(window, alert, [dismissed](int) {
        if (dismissed)
            dismissed();
    });
}

// Null when no sheet exists. An answered sheet can still be returned until its deferred deletion
// has run.
ORVCategoryEditorSheet* ORVCategoryEditorController::categoryEditorWindow() const
{
    return qobject_cast<ORVCategoryEditorSheet*>(m_sheet.data());
}
