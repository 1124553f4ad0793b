#pragma once
// Whether the checks carry what the selected style prints: a visible MICR field needs every
// check's MICR line and check number, a visible number field every check's number. Hidden fields
// (and fields a style for pre-printed stock leaves out) ask for nothing.
#include "ImportExport/CheckPrinting/ORVCheckPrintingConfiguration.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingPages.h"

#include <QList>
#include <QString>
#include <QVariantMap>

struct ORVCheckPrintingValidation {
    enum class Missing {
        Nothing,
        MICRLine,
        CheckNumber
    };

    static Missing missingInformation(const ORVCheckPrintingPages::Primitives& primitives,
                                      const ORVCheckPrintingConfiguration& configuration, const QList<QVariantMap>& checks);
    // The alert's message ("Some information is missing.") and its informative text, which names
    // the account for a missing MICR line and speaks of one or several transactions otherwise.
    static QString messageText();
    static QString informativeText(Missing missing, const QString& accountName, qsizetype checkCount);
};
