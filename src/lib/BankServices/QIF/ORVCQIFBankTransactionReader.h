#pragma once
// Fills one QIF bank transaction from the lines of its section that are particular to bank
// transactions: "N" (check number or type keyword), "S", "E" and "$" (splits). The caller resolves
// categories and classes; here the "S" text is kept as written ("category/class:class").

#include "BankServices/QIF/ORVCQIFBankTransaction.h"

class ORVCQIFBankTransactionReader {
public:
    explicit ORVCQIFBankTransactionReader(ORVCQIFBankTransaction& transaction) : m_transaction(transaction) {}

    // One line: its code (either case) and the text after it. Unknown codes are logged.
    void readLine(QChar code, const QString& text);

private:
    ORVCQIFBankTransactionSplitItem& openSplitItem();

    ORVCQIFBankTransaction& m_transaction;
    ORVCQIFBankTransactionSplitItemRef m_openItem;
};
