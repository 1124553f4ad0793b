/*
 * Connects the currency table, the display-currency popup and two editing sheets to one presenter
 * and the open document. Commands reach the page through the actions set up in its constructor,
 * and table keys through the table source. What a sheet changes is committed in that sheet's
 * completion callback, and only a successful commit leads on to selecting a new row or downloading
 * rates. The popup works in two steps: it first writes its index through the owner binding, then
 * sends the command that uses it. Callbacks hold the page through a QPointer, because they can
 * arrive after the page is gone.
 */
#include "Settings/Controllers/ORVCurrencySettingsViewController.h"

#include "Settings/Controllers/ORVCurrencyEditorController.h"
#include "Settings/Controllers/ORVCurrencyExchangeRateEditorController.h"
#include "Settings/Controllers/ORVSettingsTableSources.h"
#include "Settings/ORVSettingsActions.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QWidget>

#include <algorithm>

namespace {

QString currencySettingsText(const char* text)
{
    return QCoreApplication::translate("", text);
}

} // namespace

// The page's answers to its table, held by the page (the table holds them weakly).
class ORVCurrencySettingsTableSource
    : public ORVSettingsSelectionTableSource<ORVCurrencySettingsViewController, &ORVCurrencySettingsViewController::orderedCurrencies,
                                             &ORVCurrencySettingsViewController::editSelectedCurrency> {
public:
    using ORVSettingsSelectionTableSource::ORVSettingsSelectionTableSource;

    // A click on a line's edit button acts on the button; anywhere else it selects the row.
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive* primitive,
                                                           const ORVCLayoutRowIndexPath&) override
    {
        // The answer is a definite true or false, never an empty optional, so a null primitive
        // counts as a click that selects the row.
        return primitive && primitive->identifier() == ORVCurrencySettingsViewController::editExchangeRateButtonIdentifier;
    }
    bool handleKeyInTablePrimitive(ORVCLayoutTablePrimitive*, int key, Qt::KeyboardModifiers modifiers) override
    {
        // Combinations with Control, Alt or Meta stay with the table. Shift and the keypad flag
        // are not tested, so Enter on the keypad still reaches handleTableKey.
        return m_page && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && m_page->handleTableKey(key);
    }
};

ORVCurrencySettingsViewController::ORVCurrencySettingsViewController(QObject* parent) : ORVSettingsSelectionPage(parent)
{
    setTableSource(std::make_shared<ORVCurrencySettingsTableSource>(this));
    registerActions();
}

ORVCurrencySettingsViewController::~ORVCurrencySettingsViewController() = default;

QHash<QString, ORVDisplayableItemBarItem*> ORVCurrencySettingsViewController::makeBarButtonItems()
{
    namespace A = ORVSettingsActions;
    return {{ORVCurrencySettingsEditBarButtonItemKey, makeButtonBarItem(currencySettingsText("Edit"), A::editSelectedCurrency)},
            {ORVCurrencySettingsDeleteBarButtonItemKey, makeButtonBarItem(currencySettingsText("Delete"), A::deleteSelectedCurrencies)}};
}

bool ORVCurrencySettingsViewController::barItemEnabled(const QString& key, qsizetype selectedCount) const
{
    // Every key other than Edit gets the rule for Delete, so a further bar button needs a branch
    // of its own here.
    return key == ORVCurrencySettingsEditBarButtonItemKey ? editEnabled(selectedCount) : deleteEnabled(selectedCount);
}

ORVCurrencyEditorController* ORVCurrencySettingsViewController::currencyEditor() const
{
    // The member is a QPointer to a plain QObject, so the real type is restored here. Once the
    // controller is destroyed the pointer is null, and qobject_cast passes that null on.
    return qobject_cast<ORVCurrencyEditorController*>(m_currencyEditor.data());
}

ORVCurrencyExchangeRateEditorController* ORVCurrencySettingsViewController::exchangeRateEditor() const
{
    return qobject_cast<ORVCurrencyExchangeRateEditorController*>(m_rateEditor.data());
}

namespace {

// The one selected row, or null.
ORVCurrencySettingsViewInfo* currencySettingsSingleSelectedRow(const ORVCurrencySettingsViewController& page)
{
    const QList<qsizetype> rows = page.selectedRows();
    // The selection and the presenter's rows are separate lists, so the index is checked before
    // at() is called. The pointer returned is borrowed from the row list: use it at once and do
    // not keep it across a refresh.
    if (rows.size() != 1 || rows.first() < 0 || rows.first() >= page.orderedCurrencies().size())
        return nullptr;
    return page.orderedCurrencies().at(rows.first()).get();
}

} // namespace

std::optional<qsizetype> ORVCurrencySettingsViewController::keyboardRateLine() const
{
    const ORVCurrencySettingsViewInfo* row = currencySettingsSingleSelectedRow(*this);
    return row ? row->keyboardLine() : std::nullopt;
}

bool ORVCurrencySettingsViewController::handleTableKey(int key)
{
    ORVCurrencySettingsViewInfo* row = currencySettingsSingleSelectedRow(*this);
    // With no row or several rows selected there is no single set of lines to walk, so the table
    // keeps the key.
    if (!row)
        return false;
    const std::optional<qsizetype> line = row->keyboardLine();
    const qsizetype count = row->exchangeRates().size();
    switch (key) {
    case Qt::Key_Right:
        if (count == 0)
            return false;
        // With three rates, Right goes from no line to 0, then 1, then 2, and stays at 2 because
        // min(3, 2) is 2. The key still counts as handled at the end, so the table does not act on
        // it.
        row->setKeyboardLine(line ? std::min(*line + 1, count - 1) : 0);
        return true;
    case Qt::Key_Left:
        if (!line)
            return false;
        row->setKeyboardLine(*line > 0 ? std::optional<qsizetype>(*line - 1) : std::nullopt);
        return true;
    case Qt::Key_Escape:
        if (!line)
            return false;
        row->setKeyboardLine(std::nullopt);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!line)
            return false;
        // Right stores only indices below the number of rates, and at() depends on that. Code that
        // sets the line elsewhere must keep to the same range.
        editExchangeRate(row->exchangeRates().at(*line));
        return true;
    default:
        return false;
    }
}

void ORVCurrencySettingsViewController::selectionDidChange()
{
    // A new selection starts off the lines.
    for (const auto& row : orderedCurrencies())
        row->setKeyboardLine(std::nullopt);
    // The lines are cleared on every row, since the previous selection is not known here, and
    // before the base class reacts to the new one.
    ORVSettingsSelectionPage::selectionDidChange();
}

// ---- Commands ----

void ORVCurrencySettingsViewController::selectDefaultCurrency(const ORVMCommand& command)
{
    // Only the popup's choice counts: its widget is the command's source, and it wrote the chosen
    // index through its binding just before it sent the command.
    if (!qobject_cast<QComboBox*>(command.source()) || !m_chosenDisplayCurrencyIndex)
        return;
    // The exchange empties the slot, so one choice serves one command. If the popup wrote 2, this
    // command picks row 2, and a second command without a new write stops at the test above.
    selectDefaultCurrencyAtIndex(*std::exchange(m_chosenDisplayCurrencyIndex, std::nullopt));
}

void ORVCurrencySettingsViewController::selectDefaultCurrencyAtIndex(qint64 index)
{
    ORVDocument* owner = document();
    // A combo box reports -1 when nothing is chosen, which is refused here along with an index
    // past the last row.
    if (!owner || index < 0 || index >= orderedCurrencies().size())
        return;
    // The document stores and commits it; its change notice refreshes the page.
    owner->setDisplayCurrencyID(orderedCurrencies().at(qsizetype(index))->currencyID());
}

void ORVCurrencySettingsViewController::insertNewCurrency()
{
    presentCurrencyEditor(QString());
}

void ORVCurrencySettingsViewController::editSelectedCurrency()
{
    // The table source calls this method too, without passing through the action's validation, so
    // the count is tested again here.
    const QList<qsizetype> rows = selectedRows();
    if (rows.size() != 1)
        return;
    presentCurrencyEditor(m_presenter.codeOfRow(rows.first()));
}

// Adding and editing share this path and differ only in the code passed in. The callback's
// `inserted` flag tells them apart afterwards.
void ORVCurrencySettingsViewController::presentCurrencyEditor(const QString& code)
{
    const auto context = mainContext();
    if (!context)
        return;
    // Leaves at most one currency sheet controller per page. Deleting it clears the QPointer, and
    // deleting null does nothing, so no test is needed.
    delete m_currencyEditor.data();
    auto* editor = new ORVCurrencyEditorController(this);
    // Stored before the sheet is presented, so currencyEditor() already answers while the call
    // below is running.
    m_currencyEditor = editor;
    const QPointer<ORVCurrencySettingsViewController> self(this);
    editor->presentEditorForCurrencyWithCode(code, context, presentationWindow(),
                                             [self](const ORVCurrencyEditorController::CurrencyRef& currency, bool inserted) {
                                                 if (!self || !currency)
                                                     return;
                                                 // The commit must stay the left operand: `||` then
                                                 // runs it for edits as well as insertions. With the
                                                 // operands swapped, an edited currency would never
                                                 // be committed.
                                                 if (!self->commitOrShowError() || !inserted)
                                                     // An edit of a shown currency follows through the document's change notice.
                                                     return;
                                                 // The new currency is named by its ID, since its row
                                                 // number is not known until the list has been read
                                                 // again.
                                                 self->selectItemsAfterRefresh({ORVCurrencySettingsPresenter::currencyID(currency)});
                                                 // Rates for the new currency.
                                                 self->requestExchangeRates();
                                             });
}

// The callbacks of both sheets end their work here. True lets them go on to a follow-up such as a
// download of rates; false stops them after the failure has been shown.
bool ORVCurrencySettingsViewController::commitOrShowError()
{
    orv::Error error;
    if (m_presenter.commit(&error))
        return true;
    presentError(ORVDocumentAccess::worded(error));
    // The discarded changes go from the list too.
    setNeedsRefreshDataForViewIncludeChildren(false, false);
    return false;
}

void ORVCurrencySettingsViewController::deleteSelectedCurrencies()
{
    const QList<qsizetype> rows = selectedRows();
    ORVDocument* owner = document();
    // The document keeps one currency: a selection of every row deletes nothing.
    if (!owner || !m_presenter.deleteEnabled(rows.size()))
        return;
    const QStringList ids = m_presenter.currencyIDsOfRows(rows);
    // IDs and first row are taken before the deletion starts, while the row numbers still match
    // the list. A selection of rows 4, 2 and 3 gives 2. min_element needs at least one row here,
    // so deleteEnabled must refuse an empty selection.
    const qsizetype firstRow = *std::min_element(rows.begin(), rows.end());
    owner->deletions().deleteCurrencies(QSet<QString>(ids.begin(), ids.end()), true, presentationWindow(), afterDeletingFromRow(firstRow));
}

void ORVCurrencySettingsViewController::updateExchangeRates()
{
    requestExchangeRates();
}

// Serves the user's own command, a newly inserted currency and a pair switched to automatic rates.
void ORVCurrencySettingsViewController::requestExchangeRates()
{
    ORVDocument* owner = document();
    if (!owner)
        return;
    // A failure (no network, the rate service's refusal) is told in the page's window.
    const QPointer<ORVCurrencySettingsViewController> self(this);
    owner->refresher().refreshExchangeRates([self](const orv::Error& error) {
        // A null error means success, and the callback then has nothing left to do.
        if (!self || error.isNull())
            return;
        // The new error keeps the domain and code but gets a title that fits the page. A
        // description "No network." with the suggestion "Try again." becomes "No network. Try
        // again."; without a suggestion no space is added. The original error is passed along as
        // the last argument.
        const QString suggestion = error.localizedRecoverySuggestion();
        self->presentError(
            orv::Error::make(error.domain(), error.code(), currencySettingsText("The exchange rates could not be updated."),
                             error.localizedDescription() + (suggestion.isEmpty() ? QString() : QLatin1Char(' ') + suggestion), error));
    });
}

void ORVCurrencySettingsViewController::updateExchangeRateForCurrencyTakenFromSender(const ORVMRepresentedObjectCommand& command)
{
    // An object of another type, or none, casts to null and the command is ignored. The shared
    // pointer keeps the line alive for the whole call, since editExchangeRate takes it by
    // reference.
    const auto line = std::dynamic_pointer_cast<ORVExchangeRateInfo>(orv::objectFromVariant(command.representedObject));
    if (line)
        editExchangeRate(*line);
}

void ORVCurrencySettingsViewController::editExchangeRate(const ORVExchangeRateInfo& line)
{
    const auto context = mainContext();
    if (!context)
        return;
    // Follows the same pattern as the currency sheet: drop the earlier controller, store the new
    // one, then present it.
    delete m_rateEditor.data();
    auto* editor = new ORVCurrencyExchangeRateEditorController(this);
    m_rateEditor = editor;
    const QPointer<ORVCurrencySettingsViewController> self(this);
    editor->presentExchangeRateEditorForCurrencyCode(line.fromCurrencyCode, line.toCurrencyCode, context, presentationWindow(),
                                                     [self](const orv::Error& error, bool automatic) {
                                                         if (!self)
                                                             return;
                                                         if (!error.isNull()) {
                                                             // A cancellation shows nothing; a pair that is gone says so.
                                                             self->presentError(error);
                                                             // Nothing is committed on this path, but the list is
                                                             // read again so that a pair which no longer exists
                                                             // disappears from it.
                                                             self->setNeedsRefreshDataForViewIncludeChildren(false, false);
                                                             return;
                                                         }
                                                         // The commit runs for both kinds of rate. A rate
                                                         // typed by hand ends there, while an automatic one
                                                         // also needs a download to get its value.
                                                         if (self->commitOrShowError() && automatic)
                                                             self->requestExchangeRates();
                                                     });
}

void ORVCurrencySettingsViewController::readRows()
{
    ORVDocument* owner = document();
    // The presenter is refreshed before the keys are announced, so bindings that read them again
    // get the new rows. A key added to ownerBindings() that depends on the rows must be announced
    // here too, or the layout goes on showing its old value.
    m_presenter.refresh(owner ? owner->displayCurrencyID() : QString());
    changed({QStringLiteral("orderedCurrencies"), QStringLiteral("orderedCurrencyNames"), QStringLiteral("selectedDefaultCurrencyIndex"),
             QStringLiteral("rowHeight"), QStringLiteral("supportsExchangeRates")});
}

const ORVCLayoutOwnerBindings<ORVCurrencySettingsViewController>& ORVCurrencySettingsViewController::ownerBindings()
{
    using Page = ORVCurrencySettingsViewController;
    // Built once, on first use, and shared by all instances. That is why the lambdas capture
    // nothing and take the page as a parameter. Starting from the base class's bindings keeps its
    // keys answered here as well.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVSettingsSelectionPage::ownerBindings(),
        {
            {QStringLiteral("orderedCurrencyNames"), [](const Page& page) { return page.m_presenter.orderedCurrencyNames(); }},
            {QStringLiteral("selectedDefaultCurrencyIndex"),
             [](const Page& page) { return qint64(page.m_presenter.selectedDefaultCurrencyIndex()); }},
            {QStringLiteral("rowHeight"), [](const Page& page) { return page.m_presenter.rowHeight(); }},
            {QStringLiteral("supportsExchangeRates"), [](const Page& page) { return page.m_presenter.supportsExchangeRates(); }},
        }};
    return bindings;
}

QVariant ORVCurrencySettingsViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

bool ORVCurrencySettingsViewController::setOwnerValueForKey(const QVariant& value, const QString& key)
{
    // The only key handled here. Writing it changes no currency: a read of the same key still
    // gives the presenter's index until the command has gone through the document.
    if (key != QLatin1String("selectedDefaultCurrencyIndex"))
        return false;
    // Kept for the popup's command that follows; the shown index follows the document.
    m_chosenDisplayCurrencyIndex = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
    return true;
}

QStringList ORVCurrencySettingsViewController::snapshotLines() const
{
    QStringList lines{QStringLiteral("settings: Currencies")};
    for (const auto& row : orderedCurrencies()) {
        QStringList rates;
        for (const ORVExchangeRateInfo& line : row->exchangeRates())
            rates << QStringLiteral("%1 %2").arg(line.toCurrencyCode, ORVCurrencySettingsPresenter::exchangeRateText(line.exchangeRate));
        // A display currency Euro with one rate gives "row: Euro (display) | USD 1.1" if the
        // rate's text is 1.1. Passing all the arguments to one arg() call fills the places in a
        // single pass, so a "%2" inside a name is not replaced.
        lines << QStringLiteral("row: %1%2 | %3")
                     .arg(row->valueForKey(QStringLiteral("displayName")).toString(),
                          row->isDisplayCurrency() ? QStringLiteral(" (display)") : QString(), rates.join(QStringLiteral(", ")));
    }
    return lines;
}

void ORVCurrencySettingsViewController::registerActions()
{
    namespace A = ORVSettingsActions;
    const auto always = [](const ORVMValidationItem&) { return true; };
    // The selection is counted each time an item is validated, so the answer follows the current
    // selection and not the one at registration.
    const auto oneSelected = [this](const ORVMValidationItem&) { return editEnabled(selectedRows().size()); };
    const auto deletable = [this](const ORVMValidationItem&) { return deleteEnabled(selectedRows().size()); };
    addAction(A::selectDefaultCurrency, [this](const ORVMCommand& command) { selectDefaultCurrency(command); });
    addAction(
        A::insertNewCurrency, [this](QObject*) { insertNewCurrency(); }, always);
    addAction(
        A::editSelectedCurrency, [this](QObject*) { editSelectedCurrency(); }, oneSelected);
    addAction(
        A::deleteSelectedCurrencies, [this](QObject*) { deleteSelectedCurrencies(); }, deletable);
    // The general delete command runs the same method under the same rule as the page's own
    // command above.
    addAction(
        A::deleteSelection, [this](QObject*) { deleteSelectedCurrencies(); }, deletable);
    addAction(
        A::updateExchangeRates, [this](QObject*) { updateExchangeRates(); }, always);
    addAction(A::updateExchangeRateForCurrencyTakenFromSender,
              [this](const ORVMRepresentedObjectCommand& command) { updateExchangeRateForCurrencyTakenFromSender(command); });
}
