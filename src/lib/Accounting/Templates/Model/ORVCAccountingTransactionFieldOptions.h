#pragma once
// The fields of a transaction that applying a template may overwrite, as a bit set. The
// transaction editor keeps its user-edited and autofilled masks in the same bits.

#include <QtGlobal>

using ORVCAccountingTransactionFieldOptions = quint64;

enum : ORVCAccountingTransactionFieldOptions {
    ORVCAccountingTransactionFieldAmount = 1,
    ORVCAccountingTransactionFieldLineItems = 2,
    ORVCAccountingTransactionFieldTitle = 4,
    ORVCAccountingTransactionFieldTransactionType = 8,
    ORVCAccountingTransactionFieldNote = 16,
    ORVCAccountingTransactionFieldTransactionNumber = 32,
};
