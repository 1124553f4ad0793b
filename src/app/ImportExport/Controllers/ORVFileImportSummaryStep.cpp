/*
 * Shows the results of the import on the assistant's summary screen. Once the screen loads, the
 * view is put in its placeholder and filled with texts worked out from the session.
 */
#include "ImportExport/Controllers/ORVFileImportSummaryStep.h"

#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"

#include "ImportExport/Presenters/ORVFileImportSummary.h"
#include "ImportExport/Views/ORVImportSummaryView.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

ORVFileImportSummaryStep::ORVFileImportSummaryStep(const QVariantMap& params) : ORVMAssistantStep(params) {}

ORVFileImportSummaryStep::~ORVFileImportSummaryStep()
{
    // A view that never reached a placeholder has no other owner, so it is deleted here.
    if (!m_viewPlaced)
        delete m_view.data();
}

ORVImportSummaryView* ORVFileImportSummaryStep::summaryView()
{
    if (!m_view) {
        m_view = new ORVImportSummaryView;
        m_viewPlaced = false;
    }
    return m_view;
}

void ORVFileImportSummaryStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    // Comes after the placeholder set-up, so the texts go to the view on screen; summaryView()
    // would still make one if none existed.
    loadSummary();
}

void ORVFileImportSummaryStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || placeholder->identifier() != placeholderIdentifier)
        return;
    placeholder->setView(summaryView());
    m_viewPlaced = true;
}

void ORVFileImportSummaryStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    // Forgets the view without deleting it, so that a later load starts with a new one.
    if (primitive && primitive->identifier() == placeholderIdentifier)
        m_view = nullptr;
}

void ORVFileImportSummaryStep::loadSummary()
{
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    if (!session)
        return;
    // All texts are taken from the session in one call, and loading again replaces them.
    const ORVFileImportSummaryTexts texts = orvFileImportSummaryTexts(*session);
    summaryView()->setCountLine(texts.countLine);
    summaryView()->setBalanceLines(texts.balanceLines);
    summaryView()->setHeadline(texts.headline);
    summaryView()->setLines(texts.lines);
}
