#pragma once
// What an import did with the foreign transactions it was given, counted where each decision is
// made (ORVCAccountingTransactionImporter): written as new transactions, matched to transactions
// already in the register (by amount and date, check number, the source's own lookup or as the
// other side of a transfer), recognised as already imported (or repeated within the file), or
// ignored by the source's rule. Rows left out because a value does not read are counted by the
// list of unreadable transactions instead, and correction actions are not counted.

#include <QMetaType>
#include <QtGlobal>

struct ORVCAccountingImportCounts {
    qsizetype added = 0;
    qsizetype matched = 0;
    qsizetype duplicates = 0;
    qsizetype ignored = 0;

    qsizetype skipped() const { return duplicates + ignored; }
    ORVCAccountingImportCounts& operator+=(const ORVCAccountingImportCounts& other)
    {
        added += other.added;
        matched += other.matched;
        duplicates += other.duplicates;
        ignored += other.ignored;
        return *this;
    }
    friend bool operator==(const ORVCAccountingImportCounts&, const ORVCAccountingImportCounts&) = default;
};
Q_DECLARE_METATYPE(ORVCAccountingImportCounts)
