/*
 * Saves the overview's choices into the document's report settings, with every save passing
 * through write. That method reads the settings in a fresh context, lets the caller's function
 * change them, then stages and commits the result. The other methods only supply the change, so
 * they share its error handling and its rule that nothing is stored unless every step succeeds.
 */
#include "Dashboards/Presenters/ORVOverviewSummarySettingsWriter.h"

#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include <QCoreApplication>

bool ORVOverviewSummarySettingsWriter::write(const std::function<bool(ORVOverviewSummarySettings&, orv::Error*)>& change, orv::Error* error)
{
    // A missing environment and a context that could not be made end the same way: the error is
    // filled in, if the caller wants one, and nothing is written.
    const auto context = m_environment ? m_environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
    if (!context) {
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, 4,
                                      QCoreApplication::translate("ORVOverviewSummary", "The overview's settings could not be saved."));
        return false;
    }
    bool written = false;
    // The call waits for the block, which is why the block may capture the locals and the caller's
    // arguments by reference.
    context->performBlockAndWait([&] {
        const auto settings = ORVAccountingContextUIState::persistedReportSettingsForWriting(*context, error);
        // Leaving here keeps `written` false. The settings changed so far are only the copy in
        // memory; they are not staged, and the error is whatever the failing step set.
        if (!settings || !change(*settings->overviewSettings(), error))
            return;
        // The order matters: the commit runs only after staging has succeeded, and both must
        // succeed for the result to be true.
        written =
            ORVAccountingContextUIState::setPersistedReportSettings(*context, *settings, error) && context->commitStoreAttributes(error);
    });
    return written;
}

bool ORVOverviewSummarySettingsWriter::writePeriod(Period period, const std::optional<ORVFDateRecurrenceRule>& rule, orv::Error* error)
{
    return write(
        [&](ORVOverviewSummarySettings& settings, orv::Error*) {
            // Each period has its own entry, and the other two are left as they were read. A new
            // Period value needs its own case here, or the write would succeed without changing
            // anything.
            switch (period) {
            case Period::Reminders:
                settings.setRemindersRecurrenceRule(rule);
                break;
            case Period::Investments:
                settings.setInvestmentsRecurrenceRule(rule);
                break;
            case Period::Tags:
                settings.setTagsRecurrenceRule(rule);
                break;
            }
            return true;
        },
        error);
}

bool ORVOverviewSummarySettingsWriter::writeSelectedBudgetID(const QString& budgetID, orv::Error* error)
{
    return write(
        [&](ORVOverviewSummarySettings& settings, orv::Error*) {
            settings.setSelectedBudgetID(budgetID);
            return true;
        },
        error);
}

bool ORVOverviewSummarySettingsWriter::writeAccountConfigurations(const ORVOverviewSummarySettings& edited, orv::Error* error)
{
    // The stored forms as they stand in the edited copy: an entry the popover never changed goes
    // back byte for byte.
    return write(
        [&](ORVOverviewSummarySettings& settings, orv::Error*) {
            for (const QString& key :
                 {QStringLiteral("netWorthSourceAccountConfiguration"), QStringLiteral("spendingSourceAccountConfiguration"),
                  QStringLiteral("spendingDestinationAccountConfiguration")}) {
                // An entry missing from the edited copy is removed from the stored settings too.
                // If `edited` holds only the net-worth configuration, both spending configurations
                // are removed, while entries outside these three keys are not touched.
                if (edited.data().contains(key))
                    settings.data().insert(key, edited.data().value(key));
                else
                    settings.data().remove(key);
            }
            return true;
        },
        error);
}
