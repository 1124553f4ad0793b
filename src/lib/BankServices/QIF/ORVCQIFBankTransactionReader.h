#pragma once
// Fills one QIF bank transaction from the lines of its record: the lines every QIF transaction
// has ("C" status, "D" date, "T"/"U" amount, "P" payee, "M" memo, "A" address, "L" category)
// and those particular to bank transactions ("N" check number or type keyword, "S", "E" and "$"
// splits). Codes are read in either case. The caller resolves categories and classes; here the
// "L" and "S" texts are kept as written ("category/class:class").

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/QIF/ORVCQIFBankTransaction.h"

#include <functional>

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCQIFBankTransactionReader {
public:
    // Reads a "D" text into a date; absent when it does not read.
    using DateReader = std::function<std::optional<orv::Date>(const QString& text)>;

    // Without a date reader, "D" lines leave the date unset.
    explicit ORVCQIFBankTransactionReader(ORVCQIFBankTransaction& transaction, DateReader dateReader = nullptr)
        : m_transaction(transaction), m_dateReader(std::move(dateReader))
    {
    }

    // One line: its code (either case) and the text after it. Unknown codes are logged.
    void readLine(QChar code, const QString& text);

private:
    ORVCQIFBankTransactionSplitItem& openSplitItem();

    ORVCQIFBankTransaction& m_transaction;
    DateReader m_dateReader;
    ORVCQIFBankTransactionSplitItemRef m_openItem;
    bool m_hasTAmount = false;
};

// Reads the records of a bank, cash or credit-card section (the lines after its "!Type:" header,
// up to the next header) into transactions, in file order. Each record ends with a "^" line; a last
// record without one is kept. Empty lines are skipped, a line's final carriage return dropped. The
// dates of the section are read in the first day-month-year order that fits all of them (the
// engine's preferred orders first); when none fits all, each date is read on its own. Every
// transaction gets an identifier from `generator`. A date format (1 to 6, the inference engine's
// orders) reads every date in that order instead. `lineNumbers` (one per line, when given) are
// the lines' numbers in the file; each transaction keeps its record's first.
class ORVCQIFTransactionUniqueIdentifierGenerator;
ORV_BANK_SERVICES_TESTS_EXPORT QList<std::shared_ptr<ORVCQIFBankTransaction>>
orvcReadQIFBankTransactionSection(const QStringList& lines, ORVCQIFTransactionUniqueIdentifierGenerator& generator, int dateFormat = 0,
                                  const QList<qsizetype>& lineNumbers = {});

// The date reader of a section whose "D" texts are given: format 0 reads them all in the first
// order that fits every one of them (each on its own when none does); 1 to 6 read that order.
ORVCQIFBankTransactionReader::DateReader orvcQIFSectionDateReader(const QStringList& dateTexts, int dateFormat = 0);
