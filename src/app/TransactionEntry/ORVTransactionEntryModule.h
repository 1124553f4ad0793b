#pragma once
// The door of transaction entry: the register (the line-item table primitive, its controller,
// row objects, status and date badges, sorting) and the new-transaction date generator. Other
// modules include this header, ORVTransactionEntryActions.h and the headers of
// TransactionEntry/Public/ only.
class ORVApplicationEnvironment;

class ORVTransactionEntryModule {
public:
    // Registers the default "ORVShowTransactionImage" (YES) and reads it for every register, takes
    // the environment's clock for row badges and new-transaction dates, and registers the
    // register's layout elements and pictures.
    static void registerModule(ORVApplicationEnvironment& environment);
};
