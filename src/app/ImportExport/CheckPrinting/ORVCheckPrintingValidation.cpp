/*
 * Decides whether a batch of checks can be printed with a style and words the alert when it
 * cannot. It first gathers from the visible cells which data the style needs, then looks for a
 * check without that data. The result goes, with the account name and the number of checks, to
 * informativeText.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingValidation.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingCheckInfo.h"

#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The translation context is the controller's name, so translations of these texts have to be
// filed under it.
QString checkValidationLocalized(const char* text)
{
    return QCoreApplication::translate("ORVCheckPrintingController", text);
}

} // namespace

ORVCheckPrintingValidation::Missing ORVCheckPrintingValidation::missingInformation(const ORVCheckPrintingPages::Primitives& primitives,
                                                                                   const ORVCheckPrintingConfiguration& configuration,
                                                                                   const QList<QVariantMap>& checks)
{
    bool needsMICR = false;
    bool needsNumber = false;
    for (const ORVCheckPrintingPanelConfiguration& panelConfiguration : configuration.panelConfigurations) {
        const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, configuration, panelConfiguration.panelID);
        if (!panel)
            continue;
        for (const ORVCheckPrintingCellConfiguration& cellConfiguration : panelConfiguration.cells) {
            const ORVMLayoutPlacementPanelCellPtr cell = panel->cellWithIdentifier(cellConfiguration.cellID);
            if (!cell || cell->hidden())
                continue;
            // With only the MICR field visible, checks that all have a MICR entry but of which one
            // has no number still give CheckNumber, because this sets both flags.
            if (cell->cellIdentifier == ORVCheckPrintingCellIDs::micr)
                needsMICR = needsNumber = true;
            else if (cell->cellIdentifier == ORVCheckPrintingCellIDs::number)
                needsNumber = true;
        }
    }
    namespace K = ORVCheckPrintingCheckInfoKeys;
    // Tests only that the key is present: a check holding an empty value under it counts as having
    // it. With no checks at all nothing is lacking and the result is Nothing.
    const auto lacks = [&checks](const QString& key) {
        return std::any_of(checks.cbegin(), checks.cend(), [&key](const QVariantMap& check) { return !check.contains(key); });
    };
    // Only one gap is reported at a time, and the MICR line comes first. When both are missing,
    // the number is reported once the MICR line has been supplied.
    if (needsMICR && lacks(K::micr))
        return Missing::MICRLine;
    if (needsNumber && lacks(K::checkNumber))
        return Missing::CheckNumber;
    return Missing::Nothing;
}

QString ORVCheckPrintingValidation::messageText()
{
    return checkValidationLocalized("Some information is missing.");
}

QString ORVCheckPrintingValidation::informativeText(Missing missing, const QString& accountName, qsizetype checkCount)
{
    switch (missing) {
    case Missing::MICRLine:
        return checkValidationLocalized("Please provide an account number and ABA number for the account %1.").arg(accountName);
    case Missing::CheckNumber:
        // Any count other than 1, zero included, takes the plural wording.
        return checkCount == 1 ? checkValidationLocalized("Please make sure that the selected transaction has a transaction number.")
                               : checkValidationLocalized("Please make sure that the selected transactions have transaction numbers.");
    // Has no text of its own and falls through to the empty string below.
    case Missing::Nothing:
        break;
    }
    return QString();
}
