/*
 * Lists a document's status errors in an assistant screen and starts the fix for one of them.
 * Entering with exactly one error tries its fix at once; otherwise, or when that fix cannot start,
 * the base class's entry runs and the loaded screen receives the table. A row's button leads
 * through resolveSelectedError() to resolveStatusError(), which picks a session by the error's
 * domain, and pushFixSession() runs it. When that session finishes, the domain's error is cleared
 * and a refresh of the document is requested. m_rows holds the errors last loaded into the table
 * and must match its rows, because the row heights are computed from it.
 */
#include "Shell/Controllers/ORVDocumentStatusOverviewStep.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Presenters/ORVDocumentStatusFixes.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Foundation/Process/ORVFProcess.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bank service's codes with a fix: credentials (sign in again), a newer program needed.
constexpr qint64 ORVDocumentStatusOverviewCredentialsCode = 4;
constexpr qint64 ORVDocumentStatusOverviewNewerVersionCode = 14;
// The list's width before it is laid out (the screen's main area).
constexpr int ORVDocumentStatusOverviewDefaultWidth = 440;

// Calls back when the widget it watches changes its size.
class ORVDocumentStatusOverviewResizeWatcher final : public QObject {
public:
    ORVDocumentStatusOverviewResizeWatcher(QWidget* watched, std::function<void()> resized)
        : QObject(watched), m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        // The base class returns false, which lets the event go on to the widget; returning true
        // would swallow the resize.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_resized;
};

} // namespace

// ---- A row ----

ORVDocumentStatusErrorRowView::ORVDocumentStatusErrorRowView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("status-error-row"));
    m_textField = new QLabel(this);
    m_textField->setObjectName(QStringLiteral("status-error-message"));
    m_textField->setWordWrap(true);
    // Messages are shown literally: a "<b>" in one appears as those characters instead of turning
    // the text bold.
    m_textField->setTextFormat(Qt::PlainText);
    m_suggestionField = new QLabel(this);
    m_suggestionField->setObjectName(QStringLiteral("status-error-suggestion"));
    m_suggestionField->setWordWrap(true);
    m_suggestionField->setTextFormat(Qt::PlainText);
    m_suggestionField->setForegroundRole(QPalette::PlaceholderText);
    QFont small = m_suggestionField->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_suggestionField->setFont(small);
    m_fixButton = new QPushButton(tr("Fix"), this);
    m_fixButton->setObjectName(QStringLiteral("status-error-fix"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_textField);
    texts->addWidget(m_suggestionField);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(texts, 1);
    layout->addWidget(m_fixButton, 0, Qt::AlignVCenter);
}

void ORVDocumentStatusErrorRowView::setObjectValue(const ORVDocumentStatusErrorRef& statusError)
{
    m_statusError = statusError;
    m_textField->setText(statusError ? statusError->statusMessage() : QString());
    m_suggestionField->setText(statusError ? statusError->suggestion() : QString());
    // A null error empties both texts and hides the button. A hidden button takes no room in the
    // layout, so the texts get its width.
    m_fixButton->setVisible(statusError && statusError->canFix());
}

// ---- The step ----

void ORVDocumentStatusOverviewStep::registerStepClass()
{
    ORVMAssistantStep::registerStepClass(stepClassName,
                                         [](const QVariantMap& params) { return std::make_shared<ORVDocumentStatusOverviewStep>(params); });
}

ORVDocumentStatusOverviewStep::ORVDocumentStatusOverviewStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVShellActions::resolveSelectedError, [this](QObject* sender) { resolveSelectedError(sender); });
}

ORVDocumentStatusOverviewStep::~ORVDocumentStatusOverviewStep()
{
    // The table is created without a parent, so the step has to delete it until a placeholder has
    // taken it. After that the step must leave it alone. Without a table the pointer is null and
    // the delete does nothing.
    if (!m_tablePlaced)
        delete m_tableView.data();
}

ORVDocument* ORVDocumentStatusOverviewStep::document() const
{
    const ORVMAssistantSessionPtr session = this->session();
    return session ? orvSessionDocument(*session) : nullptr;
}

ORVDocumentStatusErrorList ORVDocumentStatusOverviewStep::statusErrors() const
{
    ORVDocument* document = this->document();
    // A missing session, document or status gives an empty list, so callers need no checks of
    // their own.
    return document && document->documentStatus() ? document->documentStatus()->orderedStatusErrors() : ORVDocumentStatusErrorList();
}

void ORVDocumentStatusOverviewStep::advanceIntoStepWithData(const QVariant& data)
{
    const ORVDocumentStatusErrorList errors = statusErrors();
    if (errors.size() == 1) {
        // Straight into the one fix; the assistant moves on when it ends.
        m_shouldAdvanceWhenSessionEnds = true;
        // Once the fix is running, the base class's entry is skipped. A lone error that only
        // starts the version check returns false here and so falls through to the list.
        if (resolveStatusError(errors.first()))
            return;
    }
    // Also undoes a value left from an earlier entry with a single error.
    m_shouldAdvanceWhenSessionEnds = false;
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVDocumentStatusOverviewStep::didLoadScreen()
{
    // The placeholder is no configurable primitive: the step hands it the list itself.
    ORVMAssistantScreen* screen = hasScreen() ? this->screen() : nullptr;
    const ORVCLayoutPrimitivePtr body = screen ? screen->bodyPrimitive() : nullptr;
    // The table has to be placed before reloadTable() below, which fills no rows while there is no
    // table.
    if (ORVCLayoutPrimitive* placeholder = body ? body->primitiveWithIdentifier(listPlaceholderIdentifier) : nullptr)
        configurePrimitive(placeholder, 0);
    ORVMAssistantStep::didLoadScreen();
    reloadTable();
}

void ORVDocumentStatusOverviewStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    // The cast gives null for a null primitive and for one of another kind, and both are ignored,
    // as is a placeholder with another identifier.
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || placeholder->identifier() != listPlaceholderIdentifier)
        return;
    // The table is built once; a later call hands the same one to the placeholder again.
    if (!m_tableView) {
        auto* table = new QTableWidget(0, 1);
        table->setObjectName(QStringLiteral("status-errors"));
        table->horizontalHeader()->hide();
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->verticalHeader()->hide();
        table->setShowGrid(false);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        table->setMinimumSize(320, 120);
        // The messages wrap at the column's width: the rows follow it.
        const QPointer<ORVDocumentStatusOverviewStep> self(this);
        // The table can outlive the step once it is placed, so the callback checks a guarded
        // pointer before using it.
        new ORVDocumentStatusOverviewResizeWatcher(table->viewport(), [self] {
            if (self)
                self->updateRowHeights();
        });
        m_tableView = table;
        m_tablePlaced = false;
    }
    placeholder->setView(m_tableView);
    m_tablePlaced = true;
}

void ORVDocumentStatusOverviewStep::reloadTable()
{
    // Refreshed even when there is no table yet. It must come before updateRowHeights(), which
    // reads the errors from here.
    m_rows = statusErrors();
    if (!m_tableView)
        return;
    m_tableView->clearContents();
    m_tableView->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        auto* view = new ORVDocumentStatusErrorRowView;
        view->setObjectValue(m_rows.at(row));
        // The step is the connection's context, so the connection ends with the step. The button
        // passes itself along because resolveSelectedError() finds the error through the button's
        // parent.
        connect(view->fixButton(), &QPushButton::clicked, this, [this, button = view->fixButton()] { resolveSelectedError(button); });
        // The table takes ownership of the row view, which was created without a parent.
        m_tableView->setCellWidget(row, 0, view);
    }
    updateRowHeights();
}

void ORVDocumentStatusOverviewStep::updateRowHeights()
{
    if (!m_tableView)
        return;
    for (int row = 0; row < m_tableView->rowCount(); ++row)
        m_tableView->setRowHeight(row, heightOfRow(row));
}

int ORVDocumentStatusOverviewStep::heightOfRow(int row) const
{
    // A row with no matching entry in m_rows gets height 0 rather than an access past the end.
    if (row < 0 || row >= m_rows.size())
        return 0;
    // The one column fills the list's viewport (its header settles after the viewport's size).
    int width = m_tableView && m_tableView->viewport()->width() > 1 ? m_tableView->viewport()->width() : 0;
    if (width <= 0)
        width = ORVDocumentStatusOverviewDefaultWidth;
    // A row view of one line of message at the column's width: its height and its text field's;
    // the message's fitting height at the text field's width makes up the difference.
    ORVDocumentStatusErrorRowView prototype;
    // The real error goes in first, so the Fix button is shown or hidden as in the actual row and
    // leaves the message the same width.
    prototype.setObjectValue(m_rows.at(row));
    QLabel* field = prototype.textField();
    const QString message = field->text();
    field->setText(QStringLiteral("X"));
    prototype.resize(width, prototype.sizeHint().height());
    // The prototype is never shown, so its layout must be run by hand; otherwise the field's size
    // would not yet match the width set above.
    prototype.layout()->activate();
    const int base = prototype.height();
    const int current = field->height();
    field->setText(message.isEmpty() ? QStringLiteral(" ") : message);
    const int fitting = field->heightForWidth(field->width());
    // With a base of 48, a one-line field of 16 and a message needing 48, the row becomes 48 + 48
    // - 16 = 80. The maximum keeps a message that needs less than the one-line field from
    // shrinking the row below its base.
    return base + std::max(fitting, current) - current;
}

void ORVDocumentStatusOverviewStep::resolveSelectedError(QObject* sender)
{
    // The button sits in the row's view, whose object value is the error.
    auto* button = qobject_cast<QWidget*>(sender);
    // A sender that is no widget, or whose parent is no error row, leads to no fix.
    auto* row = button ? qobject_cast<ORVDocumentStatusErrorRowView*>(button->parentWidget()) : nullptr;
    if (row && row->objectValue())
        resolveStatusError(row->objectValue());
}

ORVMAssistantSessionPtr ORVDocumentStatusOverviewStep::signInSession() const
{
    const ORVMAssistantSessionPtr session = this->session();
    if (!session)
        return nullptr;
    // The new session is made from the running one. Without a running session the result is null,
    // which pushFixSession() treats as a fix that is not available.
    return ORVDocumentStatusFixes::makeSignInSession(*session);
}

// The result tells whether a fix session was pushed, not whether the error is solved;
// advanceIntoStepWithData() relies on this to choose between the fix and the list.
bool ORVDocumentStatusOverviewStep::resolveStatusError(const ORVDocumentStatusErrorRef& statusError)
{
    const ORVMAssistantSessionPtr session = this->session();
    if (!statusError || !session)
        return false;
    const orv::Error& error = statusError->error();
    switch (statusError->statusDomain()) {
    case ORVDocumentStatusDomain::serviceAccountSignIn:
        return pushFixSession(signInSession(), statusError->statusDomain());
    case ORVDocumentStatusDomain::directAccess:
        // The codes below are compared only for the bank service's errors; a code 4 from another
        // source gets no sign-in.
        if (!ORVDocumentStatusFixes::isBankServiceError(error))
            return false;
        if (error.code() == ORVDocumentStatusOverviewNewerVersionCode) {
            // The version check answers in its own alerts; nothing is cleared.
            if (ORVApplicationDelegate* delegate = ORVApplicationDelegate::sharedAppDelegate())
                delegate->checkForVersionUpdate();
            return false;
        }
        if (error.code() == ORVDocumentStatusOverviewCredentialsCode)
            return pushFixSession(signInSession(), statusError->statusDomain());
        return false;
    case ORVDocumentStatusDomain::cloudSync:
        return pushFixSession(ORVDocumentStatusFixes::makeSyncStatusSession(document(), *session), statusError->statusDomain());
    // Errors of other domains can be listed, but no fix is started for them here.
    default:
        return false;
    }
}

bool ORVDocumentStatusOverviewStep::pushFixSession(const ORVMAssistantSessionPtr& fix, quint32 domain)
{
    // A fix whose assistant cannot be built (its resources are missing) is not pushed: the window
    // would stand without a screen.
    if (!fix || !fix->process()) {
        qCWarning(orvApplicationLog, "The fix of the document's status error of domain %u is not available", domain);
        return false;
    }
    const QPointer<ORVDocumentStatusOverviewStep> self(this);
    // The callback runs when the fix ends, by which time the step or the document may be gone, so
    // both are held by guarded pointers. The domain is copied, so the error itself need not be
    // kept.
    const QPointer<ORVDocument> target(document());
    return pushSession(fix, {},
                       [self, target, domain](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
                           // A fix that ended in another way, such as by cancelling, leaves the
                           // error in place and requests no refresh.
                           if (endCode != ORVMAssistantSessionEndCodeFinished || !target)
                               return true;
                           // Only this domain's error is cleared, and before the refresh is
                           // requested.
                           target->documentStatus()->setErrorForDomain(std::nullopt, domain);
                           // The window the assistant is a sheet of (the document's window) refreshes the document.
                           QWidget* window = nullptr;
                           // Each link may be missing: the step, its window controller, a loaded
                           // window or that window's parent.
                           if (ORVMAssistantWindowController* assistant = self ? self->windowController() : nullptr;
                               assistant && assistant->isWindowLoaded() && assistant->window()->parentWidget())
                               window = assistant->window()->parentWidget()->window();
                           // With no parent window to be found through the assistant, the document
                           // names the window itself.
                           if (!window)
                               window = target->windowForSheet();
                           ORVMActionRouter::sendAction(ORVShellActions::performRefreshDocument, nullptr, ORVMCommand(self), window);
                           return true;
                       });
}
