/*
 * Lets the user settle which order a file's dates are read in. Loading the screen puts the choice
 * view in its placeholder, then fills it from the session and stores the first candidate as the
 * choice. Each later row choice overwrites that value, with m_codes linking row numbers to date
 * formats.
 */
#include "ImportExport/Controllers/ORVFileImportDateFormatSelectionStep.h"

#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"

#include "ImportExport/Presenters/ORVFileImportDateFormats.h"
#include "ImportExport/Presenters/ORVFileImportSessionPresenter.h"
#include "ImportExport/Views/ORVDateFormatChoiceView.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <QPushButton>

ORVFileImportDateFormatSelectionStep::ORVFileImportDateFormatSelectionStep(const QVariantMap& params) : ORVMAssistantStep(params) {}

// Until the view is placed this step is its only owner and must delete it; afterwards the step
// leaves deletion alone. Deleting a null pointer does nothing, so a view never made needs no
// check.
ORVFileImportDateFormatSelectionStep::~ORVFileImportDateFormatSelectionStep()
{
    if (!m_matrixPlaced)
        delete m_matrix.data();
}

ORVDateFormatChoiceView* ORVFileImportDateFormatSelectionStep::matrix()
{
    if (!m_matrix) {
        m_matrix = new ORVDateFormatChoiceView;
        // A fresh view belongs to the step again, even if an earlier one had been placed.
        m_matrixPlaced = false;
        connect(m_matrix, &ORVDateFormatChoiceView::rowChosen, this, &ORVFileImportDateFormatSelectionStep::didChooseDate);
    }
    return m_matrix;
}

void ORVFileImportDateFormatSelectionStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    loadChoices();
}

void ORVFileImportDateFormatSelectionStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || placeholder->identifier() != placeholderIdentifier)
        return;
    placeholder->setView(matrix());
    m_matrixPlaced = true;
}

void ORVFileImportDateFormatSelectionStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    // Only the pointer is dropped, not the view. The next call to matrix() builds and connects a
    // new one.
    if (primitive && primitive->identifier() == placeholderIdentifier)
        m_matrix = nullptr;
}

void ORVFileImportDateFormatSelectionStep::loadChoices()
{
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    if (!session)
        return;
    ORVFileImportSessionPresenter data(*session);
    m_codes = data.inferredDateFormats();
    matrix()->setTitles(orvDateFormatChoiceTitles(m_codes, data.ambiguousDateString()));
    // Matches the default first row, so going on without a click still has a format. With no
    // candidates the choice is cleared, which removes one left by an earlier file.
    data.setChosenDateFormat(m_codes.isEmpty() ? std::nullopt : std::optional<int>(m_codes.first()));
}

void ORVFileImportDateFormatSelectionStep::didChooseDate(int row)
{
    if (hasScreen()) {
        const QList<QPushButton*> buttons = screen()->buttons();
        if (!buttons.isEmpty() && buttons.last())
            buttons.last()->setEnabled(true);
    }
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    // With two codes, row 1 stores the second; rows -1 and 2 store nothing, though the button
    // above is already enabled.
    if (!session || row < 0 || row >= m_codes.size())
        return;
    ORVFileImportSessionPresenter(*session).setChosenDateFormat(m_codes.at(row));
}
