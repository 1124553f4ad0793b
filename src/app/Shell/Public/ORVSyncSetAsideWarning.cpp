/*
 * Turns the number of left-out server records into a warning with a translated description and
 * recovery suggestion.
 */
#include "Shell/Public/ORVSyncSetAsideWarning.h"

#include <QCoreApplication>

orv::Error ORVSyncSetAsideWarning::warningForCount(quint64 count)
{
    // Zero gives a default-constructed error, so callers can pass the count without checking it
    // first.
    if (count == 0)
        return orv::Error();
    // Singular and plural are separate whole sentences, so each can be translated on its own.
    const QString description = count == 1
        ? QCoreApplication::translate("Localizable", "1 item from the server could not be read and was left out.")
        : QCoreApplication::translate("Localizable", "%1 items from the server could not be read and were left out.").arg(count);
    orv::Error warning = orv::Error::make(errorDomain, errorCode, description);
    warning.setUserInfoValue(orv::NSLocalizedRecoverySuggestionErrorKey,
                             QCoreApplication::translate("Localizable",
                                                         "The rest of the document was synchronised. The items left out "
                                                         "stay on the server as they are."));
    return warning;
}
