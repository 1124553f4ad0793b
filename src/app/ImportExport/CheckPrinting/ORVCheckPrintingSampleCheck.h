#pragma once
// The sample check the setup sheet shows and prints: fixed sample values with the payer block, and
// a sample page of checks numbered from 1000 upward, each with its own MICR line.
#include "ImportExport/CheckPrinting/ORVCheckPrintingAddressBook.h"

#include <QList>
#include <QString>
#include <QVariantMap>

struct ORVCheckPrintingSampleCheck {
    // The payer block when nothing is stored: the own card's name and address, else
    // "Your Name\n123 Your St\nSomewhere, CA 92929".
    static QString defaultPayerText(const ORVCheckPrintingAddressBook& book);
    // The sample check; `payer` is the stored payer text (empty: the default payer text).
    static QVariantMap sampleCheckInfo(const QString& payer, const ORVCheckPrintingAddressBook& book);
    // `count` copies numbered 1000, 1001, ... with the MICR line of each number.
    static QList<QVariantMap> samplePage(const QVariantMap& sample, int count);
};
