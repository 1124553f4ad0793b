// The first full sync of the benchmark document (AccountingBenchDocument.h) with the fake sync
// service over loopback TLS, through the service layer's sync operation, at 10,000 and at
// 100,000 transactions:
//
// SyncFirstUpload_<N>: a working copy of the document bound to a new server document and synced
// with type 2, as the setup assistants start one. Baseline: a plain export of the same rows —
// hand-written SQLite (statements prepared once) reading the transactions, line items, accounts,
// currencies and transaction types, and writing the same record XML, gzip, AES, Base64 and JSON
// bodies (fifty records a body, as the engine pushes them) to a file.
//
// SyncFirstDownload_<N>: that server document downloaded into a new empty document (type 1).
// Baseline: the export's file read back (JSON, Base64, AES, inflate, record XML) and the same
// rows inserted with hand-written SQLite (running balances included) into a new empty document.
//
// Targets: upload within 5x, download within 2x; the time per transaction at 10,000 and at
// 100,000 within 1.3x of each other (printed after the table). Peak memory of each phase is
// printed beside its baseline's, both the process's resident peak from the phase's start; the
// fake service runs in a child process (SyncBenchDocuments.h), so the figures are the client's.
// The benchmarks are built with the project and run by hand; the run takes a few minutes.

#include "RatioReporter.h"
#include "SyncBenchDocuments.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "SyncServices/Service/ORVCSyncServiceEntity.h"
#include "SyncServices/Service/ORVCSyncServiceObject.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {

using orvbench::SyncBenchDevice;

// The two sizes also appear as text in syncFirstRegister's labels and in the headings of
// syncFirstPrintLinearity, which have to change along with them.
constexpr int syncFirstSmall = 10000;
constexpr int syncFirstLarge = 100000;
// Records in one body of the export, as the engine pushes them.
constexpr int syncFirstBodyRecords = 50;

// What the run measured, for the lines after the table: seconds of each benchmark.
std::map<std::string, double>& syncFirstSeconds()
{
    // Keys are the full names from syncFirstName, baselines included, and an entry exists only for
    // a benchmark that succeeded. A repeated run overwrites its entry.
    static std::map<std::string, double> seconds;
    return seconds;
}

// The server document each size was uploaded into, and the file of each size's plain export.
std::map<int, QString>& syncFirstUploaded()
{
    // Written after a successful upload and read by the download of the same size, so one upload
    // serves both benchmarks.
    static std::map<int, QString> documents;
    return documents;
}

// Written by the upload baseline and read by the download baseline; both must get the path from
// here to meet in the same file.
QString syncFirstExportFile(int size)
{
    return orvbench::accountingBenchDocumentOfSize(size).scratch(QStringLiteral("plain-export.jsonl"));
}

// The one place where names are formed: ("SyncFirstUpload", 10000, true) gives
// "SyncFirstUpload_10000_baseline". The result maps, the notes and the printed tables look entries
// up by these exact strings.
std::string syncFirstName(const char* what, int size, bool baseline = false)
{
    return std::string(what) + "_" + std::to_string(size) + (baseline ? "_baseline" : "");
}

// Resident memory of a phase, in MiB: where it started and its peak.
struct SyncFirstMemory {
    double start = 0;
    double peak = 0;
};

// The memory of each benchmark that ran, by name, for the notes beside the table's rows.
std::map<std::string, SyncFirstMemory>& syncFirstMemories()
{
    static std::map<std::string, SyncFirstMemory> memories;
    return memories;
}

// The row's note: the sync's peak (and where it started), and its baseline's beside it once that ran.
void syncFirstNotePeaks(const std::string& name)
{
    // Called after each recorded result with the sync's name, so a pair gets its note first with
    // the sync's figures alone and again with both once the baseline is in. If only the baseline
    // ran there is no sync row to annotate, and nothing is noted.
    const auto& memories = syncFirstMemories();
    const auto sync = memories.find(name);
    if (sync == memories.end())
        return;
    const auto baseline = memories.find(name + "_baseline");
    // rfind with position 0 can match only at the start, so it tests the prefix.
    const char* baselineName = name.rfind("SyncFirstUpload", 0) == 0 ? "plain export" : "plain import";
    char note[128];
    if (baseline == memories.end())
        std::snprintf(note, sizeof note, "peak %.0f MiB (from %.0f)", sync->second.peak, sync->second.start);
    else
        std::snprintf(note, sizeof note, "peak %.0f MiB (from %.0f), %s %.0f MiB (from %.0f)", sync->second.peak, sync->second.start,
                      baselineName, baseline->second.peak, baseline->second.start);
    orvbench::notePath(name, note);
}

// Processor seconds of each benchmark that ran (the client's process, all threads), by name.
std::map<std::string, double>& syncFirstProcessorSeconds()
{
    // Kept apart from the wall times because syncFirstPrintProcessorTimes compares only these.
    static std::map<std::string, double> seconds;
    return seconds;
}

void syncFirstRecord(benchmark::State& state, const std::string& name, double seconds, SyncFirstMemory memory, qint64 transactions,
                     double processorSeconds)
{
    // Stores the figures for the tables printed after the run and also shows them as counters in
    // the benchmark's own row.
    syncFirstSeconds()[name] = seconds;
    syncFirstProcessorSeconds()[name] = processorSeconds;
    state.counters["cpu_s"] = processorSeconds;
    syncFirstMemories()[name] = memory;
    state.counters["peak_MiB"] = memory.peak;
    state.counters["start_MiB"] = memory.start;
    // 25 seconds for 100,000 transactions give 250 microseconds. A count of zero reports 0 instead
    // of dividing by it.
    state.counters["per_transaction_us"] = transactions > 0 ? seconds * 1e6 / double(transactions) : 0;
    const std::string baselineSuffix = "_baseline";
    // The length is tested first because the position passed to compare is an unsigned difference
    // that would wrap round for a shorter name.
    const bool baseline = name.size() > baselineSuffix.size()
        && name.compare(name.size() - baselineSuffix.size(), baselineSuffix.size(), baselineSuffix) == 0;
    // The suffix is cut off, so a baseline's result updates the note of the sync it belongs to.
    // The memory entry is already stored at this point, and the note reads it from there.
    syncFirstNotePeaks(baseline ? name.substr(0, name.size() - baselineSuffix.size()) : name);
}

// Counts through a read-only connection of its own, so the number reflects what has been committed
// to the file rather than what another connection still holds.
qint64 syncFirstCount(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open count");
    const qint64 count = orvbench::accountingbenchdocument::scalar(db, QString::fromUtf8(sql));
    sqlite3_close(db);
    return count;
}

// ---- The syncs ----

void syncFirstUpload(benchmark::State& state, int size)
{
    // The source document is obtained before the loop, so generating it does not count towards the
    // sync.
    const auto& source = orvbench::accountingBenchDocumentOfSize(size);
    for (auto _ : state) {
        state.PauseTiming();
        // A new server document per iteration, so each upload is a first one and finds nothing to
        // compare with.
        const QString documentID = orvbench::syncBenchService().newDocument();
        auto device = std::make_unique<SyncBenchDevice>(source.document());
        device->bind(documentID, 2);
        // The peak is reset after the working copy is opened and bound, and the starting level is
        // read straight after. What the set-up used in passing therefore does not show up as the
        // sync's peak.
        orvbench::resetPeakMemory();
        const double start = orvbench::residentMemoryMiB();
        state.ResumeTiming();
        // Measured by hand in addition to the library's clock, because the tables after the run
        // need the seconds of the sync alone, without the paused parts.
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = orvbench::processorSeconds();
        orv::Error error;
        const bool synced = device->sync(&error);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = orvbench::processorSeconds() - cpuStart;
        state.PauseTiming();
        // Read as soon as the timing ends, before the bookkeeping or an error text can raise the
        // peak.
        const double peak = orvbench::peakMemoryMiB();
        if (!synced) {
            state.SkipWithError(("the upload failed: " + error.debugDescription().toStdString()).c_str());
            return;
        }
        // Noted only after success, so the download benchmark never starts from a partly filled
        // server document.
        syncFirstUploaded()[size] = documentID;
        syncFirstRecord(state, syncFirstName("SyncFirstUpload", size), seconds, {start, peak}, size, cpu);
        // The device is released while the timing is paused, so closing the working copy is not
        // counted.
        device.reset();
        state.ResumeTiming();
    }
}

void syncFirstDownload(benchmark::State& state, int size)
{
    if (!syncFirstUploaded().count(size)) {
        // Run on its own (a filter): upload first, untimed.
        const QString documentID = orvbench::syncBenchService().newDocument();
        SyncBenchDevice device(orvbench::accountingBenchDocumentOfSize(size).document());
        device.bind(documentID, 2);
        requireSuccess(device.sync(), "upload before the download");
        syncFirstUploaded()[size] = documentID;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Without a source path the device starts with a new empty document, and everything found
        // in it afterwards came from the server or from the empty document itself.
        auto device = std::make_unique<SyncBenchDevice>();
        device->bind(syncFirstUploaded()[size], 1);
        orvbench::resetPeakMemory();
        const double start = orvbench::residentMemoryMiB();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = orvbench::processorSeconds();
        orv::Error error;
        const bool synced = device->sync(&error);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = orvbench::processorSeconds() - cpuStart;
        state.PauseTiming();
        const double peak = orvbench::peakMemoryMiB();
        if (!synced) {
            state.SkipWithError(("the download failed: " + error.debugDescription().toStdString()).c_str());
            return;
        }
        // A sync that reports success must also have brought everything. Transactions are compared
        // with the size; the number of line items is not fixed by it, so it is compared with the
        // source document's own count.
        const qint64 transactions = syncFirstCount(device->database(), "SELECT COUNT(*) FROM E_Transaction");
        const qint64 lineItems = syncFirstCount(device->database(), "SELECT COUNT(*) FROM E_LineItem");
        if (transactions != size
            || lineItems != syncFirstCount(orvbench::accountingBenchDocumentOfSize(size).database(), "SELECT COUNT(*) FROM E_LineItem")) {
            state.SkipWithError("the download is incomplete");
            return;
        }
        // Recorded only after the check, so an incomplete download leaves no figures in the tables
        // or the notes.
        syncFirstRecord(state, syncFirstName("SyncFirstDownload", size), seconds, {start, peak}, size, cpu);
        device.reset();
        state.ResumeTiming();
    }
}

// ---- The plain export and import ----

QString syncFirstColumnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its length, because the first call may convert the value and the
    // byte count then refers to the converted text. The pointer is valid only until the statement
    // moves on, hence the copy. NULL becomes a null QString, which syncFirstBindText turns back
    // into NULL.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

// The caller owns the statement and must finalize it before closing db. The SQL itself serves as
// the failure message.
sqlite3_stmt* syncFirstPrepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    requireSuccess(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK, sql);
    return statement;
}

std::unique_ptr<ORVCSyncCipher> syncFirstCipher()
{
    // Export and import both get their key from the service's key data and the bench password, so
    // what one encrypts the other can decrypt.
    auto cipher = ORVCSyncCipher::cipherWithRawData(orvbench::syncBenchService().keyData);
    requireSuccess(cipher && cipher->unlockWithPassword(orvbench::syncBenchPassword()), "cipher");
    return cipher;
}

// Writes the records as the engine sends them, fifty a JSON body, one body a line.
class SyncFirstBodyWriter {
public:
    // Keeps references only: the file and the cipher must outlive the writer. syncFirstExport
    // declares them first, so they are destroyed after it.
    SyncFirstBodyWriter(QFile& file, const ORVCSyncCipher& cipher) : m_file(file), m_cipher(cipher) {}
    // Writes a last body that is not full. After an explicit flush the list is empty and this does
    // nothing.
    ~SyncFirstBodyWriter() { flush(); }
    void add(const ORVCSyncEntity& record)
    {
        auto info = std::make_shared<ORVCSyncServiceEntityInfo>();
        info->setEntityID(record.uniqueID());
        info->setEntityType(record.entityTypeName());
        // Each record is turned into XML and encrypted as it is added, so no more than fifty
        // encrypted records are held in memory at a time.
        info->setEntityData(m_cipher.encrypt(record.writeXMLDataPretty(false, true, nullptr)));
        m_infos.append(info);
        ++written;
        // With 120 records, bodies are written after the 50th and the 100th, and the remaining 20
        // wait for the final flush.
        if (m_infos.size() == syncFirstBodyRecords)
            flush();
    }
    void flush()
    {
        if (m_infos.isEmpty())
            return;
        m_file.write(orvcDataWithJSONSyncServiceObjects(m_infos).value_or(QByteArray()));
        // The newline marks the end of a body; the import reads the file line by line and parses
        // each line as one JSON array.
        m_file.write("\n");
        m_infos.clear();
    }
    qint64 written = 0;

private:
    QFile& m_file;
    const ORVCSyncCipher& m_cipher;
    QList<ORVCSyncServiceEntityInfoRef> m_infos;
};

// The plain export: the rows read with hand-written SQLite, written as records. Returns the
// number of transactions written.
qint64 syncFirstExport(const QString& database, const QString& path)
{
    // The order of the sections matters twice. Here, later records need the unique ids collected
    // from earlier ones; in the import, accounts look up currencies and line items look up
    // accounts that must have been inserted before them.
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
                   "open export");
    QFile file(path);
    requireSuccess(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "export file");
    const auto cipher = syncFirstCipher();
    SyncFirstBodyWriter writer(file, *cipher);

    // Maps row keys to unique ids. Rows refer to each other by _pk, while records refer by unique
    // id, so each reference below is translated through one of these tables.
    QHash<qint64, QString> currencies;
    sqlite3_stmt* currency = syncFirstPrepare(db, "SELECT _pk, pUniqueID, pCode, pName, pSymbol FROM E_Currency");
    while (sqlite3_step(currency) == SQLITE_ROW) {
        ORVCSyncAccountingCurrency record(syncFirstColumnText(currency, 1));
        record.setCode(syncFirstColumnText(currency, 2));
        record.setName(syncFirstColumnText(currency, 3));
        record.setSymbol(syncFirstColumnText(currency, 4));
        currencies.insert(sqlite3_column_int64(currency, 0), record.uniqueID());
        writer.add(record);
    }
    sqlite3_finalize(currency);

    // The base type is kept beside the id because a transaction's record carries both in its type
    // specification.
    QHash<qint64, std::pair<QString, qint64>> types;
    sqlite3_stmt* type = syncFirstPrepare(db, "SELECT _pk, pUniqueID, pBaseType, pName, pShortName FROM E_TransactionType");
    while (sqlite3_step(type) == SQLITE_ROW) {
        ORVCSyncAccountingTransactionType record(syncFirstColumnText(type, 1));
        record.setBaseType(quint64(sqlite3_column_int64(type, 2)));
        record.setName(syncFirstColumnText(type, 3));
        record.setShortName(syncFirstColumnText(type, 4));
        types.insert(sqlite3_column_int64(type, 0), {record.uniqueID(), sqlite3_column_int64(type, 2)});
        writer.add(record);
    }
    sqlite3_finalize(type);

    QHash<qint64, QString> accounts;
    sqlite3_stmt* account = syncFirstPrepare(db, "SELECT _pk, pUniqueID, pAccountClass, pName, pNote, pHidden, currency FROM E_Account");
    while (sqlite3_step(account) == SQLITE_ROW) {
        ORVCSyncAccountingAccount record(syncFirstColumnText(account, 1));
        record.setAccountClass(quint64(sqlite3_column_int64(account, 2)));
        record.setName(syncFirstColumnText(account, 3));
        record.setNote(syncFirstColumnText(account, 4));
        record.setHidden(sqlite3_column_int(account, 5) != 0);
        // The NULL test comes first because an integer read of NULL gives 0, which would turn "no
        // currency" into a reference with an empty id.
        if (sqlite3_column_type(account, 6) != SQLITE_NULL)
            record.setCurrency(
                ORVCSyncEntityReference(ORVCSyncAccountingCurrency::EntityTypeName, currencies.value(sqlite3_column_int64(account, 6))));
        accounts.insert(sqlite3_column_int64(account, 0), record.uniqueID());
        writer.add(record);
    }
    sqlite3_finalize(account);

    // Transactions and their line items, both in transaction order, walked side by side.
    sqlite3_stmt* transaction = syncFirstPrepare(db,
                                                 "SELECT _pk, pUniqueID, pDate, pTitle, pNote, pAdjustment, pCheckNumber, pCurrency, "
                                                 "pTransactionType FROM E_Transaction ORDER BY _pk");
    // The LEFT JOIN keeps line items that belong to no statement; an inner join would drop them
    // from the export. Sorting by transaction and then key puts the lines of one transaction next
    // to each other, in the order of the outer query.
    sqlite3_stmt* lineItem =
        syncFirstPrepare(db,
                         "SELECT l.pTransaction, l.pUniqueID, l.pAccount, l.pTransactionAmount, l.pExchangeRate, l.pMemo, "
                         "l.pCleared, s.pUniqueID FROM E_LineItem l LEFT JOIN E_Statement s ON s._pk = l.pStatement "
                         "ORDER BY l.pTransaction, l._pk");
    // The line item statement is always one row ahead: it stands on the next line not yet used,
    // and moreLines tells whether there is one.
    bool moreLines = sqlite3_step(lineItem) == SQLITE_ROW;
    qint64 transactions = 0;
    while (sqlite3_step(transaction) == SQLITE_ROW) {
        // With transactions 1 and 2 and lines belonging to 1, 1 and 2, the first pass takes two
        // lines and stops at the third, which is still current when transaction 2 is read. One
        // pass over each table is enough, but it relies on each line item belonging to an existing
        // transaction.
        const qint64 key = sqlite3_column_int64(transaction, 0);
        ORVCSyncAccountingTransaction record(syncFirstColumnText(transaction, 1));
        record.setCurrency(
            ORVCSyncEntityReference(ORVCSyncAccountingCurrency::EntityTypeName, currencies.value(sqlite3_column_int64(transaction, 7))));
        // value returns a temporary pair; binding it to a const reference keeps it alive to the
        // end of the loop body. An unknown key gives an empty id and base type 0.
        const auto& [typeID, baseType] = types.value(sqlite3_column_int64(transaction, 8));
        auto specification = std::make_shared<ORVCSyncAccountingTransactionTypeSpecification>();
        specification->setBaseType(quint64(baseType));
        specification->setTransactionType(ORVCSyncEntityReference(ORVCSyncAccountingTransactionType::EntityTypeName, typeID));
        record.setTransactionType(specification);
        record.setTitle(syncFirstColumnText(transaction, 3));
        record.setNote(syncFirstColumnText(transaction, 4));
        record.setDate(orv::Date(sqlite3_column_double(transaction, 2)));
        record.setAdjustment(sqlite3_column_int(transaction, 5) != 0);
        // A NULL column reads as 0, so a missing number and a stored 0 both leave the record
        // without a check number.
        const qint64 checkNumber = sqlite3_column_int64(transaction, 6);
        record.setCheckNumber(checkNumber != 0 ? std::optional<qint64>(checkNumber) : std::nullopt);
        QVariantList lines;
        while (moreLines && sqlite3_column_int64(lineItem, 0) == key) {
            auto line = std::make_shared<ORVCSyncAccountingLineItem>();
            line->setIdentifier(syncFirstColumnText(lineItem, 1));
            line->setAccount(
                ORVCSyncEntityReference(ORVCSyncAccountingAccount::EntityTypeName, accounts.value(sqlite3_column_int64(lineItem, 2))));
            const orv::Decimal amount = orv::Decimal::fromString(syncFirstColumnText(lineItem, 3));
            line->setTransacitonAmount(amount);
            // The row stores the amount in the transaction's currency and a rate; the record wants
            // the account's amount too. An amount of 100 at a rate of 1.5 gives 150. Both factors
            // come from text as decimals, so no binary rounding enters.
            line->setAccountAmount(amount.multiplying(orv::Decimal::fromString(syncFirstColumnText(lineItem, 4))));
            line->setMemo(syncFirstColumnText(lineItem, 5));
            line->setCleared(sqlite3_column_int(lineItem, 6) != 0);
            if (sqlite3_column_type(lineItem, 7) != SQLITE_NULL)
                line->setStatement(ORVCSyncEntityReference(ORVCSyncAccountingStatement::EntityTypeName, syncFirstColumnText(lineItem, 7)));
            lines.append(ORVCSyncValue::fromObject(line));
            // Stepping comes last, because it replaces the row whose columns were read above.
            moreLines = sqlite3_step(lineItem) == SQLITE_ROW;
        }
        record.setLineItems(lines);
        writer.add(record);
        ++transactions;
    }
    sqlite3_finalize(transaction);
    sqlite3_finalize(lineItem);
    sqlite3_close(db);
    // Flushed here so that the last body is written before the count is returned, not left to the
    // destructor.
    writer.flush();
    return transactions;
}

void syncFirstBindText(sqlite3_stmt* statement, int index, const QString& text)
{
    // Keeps the difference between no text and empty text: a null string is stored as NULL, an
    // empty one as ''.
    if (text.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
    // function returns and the step comes later.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void syncFirstStep(sqlite3_stmt* statement, const char* what)
{
    // For inserts only: a statement that returns rows would not answer SQLITE_DONE. The reset does
    // not clear the bindings, so callers must bind every parameter for each row, NULL included, or
    // the previous row's value would be stored again.
    requireSuccess(sqlite3_step(statement) == SQLITE_DONE, what);
    sqlite3_reset(statement);
}

// The plain import: the export read back and its rows inserted by hand-written SQLite into the
// database of an empty document. Returns the number of transactions inserted.
qint64 syncFirstImport(const QString& path, const QString& database)
{
    QFile file(path);
    requireSuccess(file.open(QIODevice::ReadOnly), "export file");
    const auto cipher = syncFirstCipher();
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open(QFile::encodeName(database).constData(), &db) == SQLITE_OK, "open import");
    // SQLite keeps registered functions per connection, so this connection, opened by hand, needs
    // them registered for itself.
    orv::Error registration;
    requireSuccess(orv::registerPredicateSqlFunctions(db, &registration), "functions", registration);
    using orvbench::accountingbenchdocument::scalar;
    // The entity numbers are read from this database rather than written into the code, since the
    // rows must carry the numbers this very file uses.
    const qint64 currencyEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'Currency'"));
    const qint64 transactionEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'Transaction'"));
    const qint64 lineItemEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'LineItem'"));
    const qint64 categoryEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'Category'"));
    const qint64 primaryEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'PrimaryAccount'"));
    // The empty document has transaction types of its own, so the export's type records are
    // decoded but not inserted. A transaction finds its type by base type instead; if two types
    // share one, the row read last is used.
    QHash<qint64, qint64> typeByBase;
    sqlite3_stmt* types = syncFirstPrepare(db, "SELECT pBaseType, _pk FROM E_TransactionType");
    while (sqlite3_step(types) == SQLITE_ROW)
        typeByBase.insert(sqlite3_column_int64(types, 0), sqlite3_column_int64(types, 1));
    sqlite3_finalize(types);

    // _opt is the literal 1 and takes no parameter, so parameter 3 is the unique id in these
    // statements. The line item insert also fixes the exchange rate at '1', which makes the memo
    // its parameter 6.
    sqlite3_stmt* insertCurrency = syncFirstPrepare(db,
                                                    "INSERT INTO E_Currency (_pk, _ent, _opt, pUniqueID, pCreationTime, pModificationDate, "
                                                    "pCode, pName, pSymbol) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* insertAccount =
        syncFirstPrepare(db,
                         "INSERT INTO E_Account (_pk, _ent, _opt, pUniqueID, pCreationTime, pModificationDate, "
                         "pAccountClass, pName, pNote, pHidden, currency) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* insertTransaction =
        syncFirstPrepare(db,
                         "INSERT INTO E_Transaction (_pk, _ent, _opt, pUniqueID, pCreationTime, pModificationDate, "
                         "pDate, pAdjustment, pCheckNumber, pNote, pTitle, pCurrency, pTransactionType) "
                         "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* insertLineItem =
        syncFirstPrepare(db,
                         "INSERT INTO E_LineItem (_pk, _ent, _opt, pUniqueID, pCreationTime, pTransactionAmount, "
                         "pExchangeRate, pMemo, pCleared, pRunningBalance, pTransaction, pAccount, pAccount_ent) "
                         "VALUES (?, ?, 1, ?, ?, ?, '1', ?, ?, ?, ?, ?, ?)");
    // One transaction covers all the rows, so there is a single commit, and the write lock is held
    // from the start.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    QHash<QString, qint64> currencyKeys;
    QHash<QString, std::pair<qint64, qint64>> accountKeys; // id → key, entity
    QHash<qint64, orv::Decimal> balances; // of bank accounts, by key
    // The empty document may already hold currencies and accounts, so new keys continue after the
    // highest one: with 3 rows present the first import gets 4. COALESCE turns the NULL of an
    // empty table into 0.
    qint64 currencyKey = scalar(db, QStringLiteral("SELECT COALESCE(MAX(_pk), 0) FROM E_Currency"));
    qint64 accountKey = scalar(db, QStringLiteral("SELECT COALESCE(MAX(_pk), 0) FROM E_Account"));
    // Transactions and line items are numbered from 1, which requires that the document has none
    // yet.
    qint64 transactionKey = 0;
    qint64 lineItemKey = 0;
    // Taken once, so all imported rows carry the same creation time and the clock is not read per
    // row.
    const double now = orv::Date::now().timeIntervalSinceReferenceDate();
    qint64 transactions = 0;

    while (!file.atEnd()) {
        // One line is one body of at most fifty records, so the file is never held in memory as a
        // whole.
        const QByteArray body = file.readLine();
        if (body.trimmed().isEmpty())
            continue;
        const QJsonArray read = QJsonDocument::fromJson(body).array();
        for (const QJsonValue value : read) {
            // Undoes the export's steps in reverse: Base64 first, then the cipher, and from the
            // plain data the record is rebuilt as the class it was written from.
            const QByteArray data = QByteArray::fromBase64(value[QStringLiteral("data")].toString().toLatin1());
            const ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(cipher->decrypt(data).value_or(QByteArray()), nullptr);
            requireSuccess(bool(entity), "record read back");
            // The record's class decides the table. A kind with no branch here, such as a
            // transaction type, passes through without an insert.
            if (const auto currency = std::dynamic_pointer_cast<ORVCSyncAccountingCurrency>(entity)) {
                sqlite3_bind_int64(insertCurrency, 1, ++currencyKey);
                sqlite3_bind_int64(insertCurrency, 2, currencyEntity);
                syncFirstBindText(insertCurrency, 3, currency->uniqueID());
                sqlite3_bind_double(insertCurrency, 4, now);
                sqlite3_bind_double(insertCurrency, 5, now);
                syncFirstBindText(insertCurrency, 6, currency->code());
                syncFirstBindText(insertCurrency, 7, currency->name());
                syncFirstBindText(insertCurrency, 8, currency->symbol());
                syncFirstStep(insertCurrency, "currency");
                // Remembered by unique id, so that accounts and transactions read later can store
                // the row key.
                currencyKeys.insert(currency->uniqueID(), currencyKey);
            } else if (const auto account = std::dynamic_pointer_cast<ORVCSyncAccountingAccount>(entity)) {
                const quint64 accountClass = account->accountClass();
                // Expense and income classes are stored as Category rows, other classes as
                // PrimaryAccount rows. Both share the table E_Account and differ in the entity
                // number.
                const bool category =
                    accountClass == quint64(ORVCAccountClassExpenseCategory) || accountClass == quint64(ORVCAccountClassIncomeCategory);
                sqlite3_bind_int64(insertAccount, 1, ++accountKey);
                sqlite3_bind_int64(insertAccount, 2, category ? categoryEntity : primaryEntity);
                syncFirstBindText(insertAccount, 3, account->uniqueID());
                sqlite3_bind_double(insertAccount, 4, now);
                sqlite3_bind_double(insertAccount, 5, now);
                sqlite3_bind_int64(insertAccount, 6, qint64(accountClass));
                syncFirstBindText(insertAccount, 7, account->name());
                syncFirstBindText(insertAccount, 8, account->note());
                sqlite3_bind_int(insertAccount, 9, account->hidden() ? 1 : 0);
                const auto currency = account->currency();
                if (currency)
                    sqlite3_bind_int64(insertAccount, 10, currencyKeys.value(currency->uniqueID()));
                else
                    sqlite3_bind_null(insertAccount, 10);
                syncFirstStep(insertAccount, "account");
                // The entity number is kept with the key because a line item stores both, and
                // because it decides whether a running balance is due.
                accountKeys.insert(account->uniqueID(), {accountKey, category ? categoryEntity : primaryEntity});
            } else if (const auto transaction = std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(entity)) {
                const auto currency = transaction->currency();
                const auto specification = transaction->transactionType();
                // The key keeps its value until the next transaction and is used below to tie the
                // line items to this row.
                sqlite3_bind_int64(insertTransaction, 1, ++transactionKey);
                sqlite3_bind_int64(insertTransaction, 2, transactionEntity);
                syncFirstBindText(insertTransaction, 3, transaction->uniqueID());
                sqlite3_bind_double(insertTransaction, 4, now);
                sqlite3_bind_double(insertTransaction, 5, now);
                sqlite3_bind_double(insertTransaction, 6, transaction->date().value_or(orv::Date()).timeIntervalSinceReferenceDate());
                sqlite3_bind_int(insertTransaction, 7, transaction->adjustment() ? 1 : 0);
                // The else branch is needed because bindings survive a reset: without it a
                // transaction with no check number would get the previous one's.
                if (const auto checkNumber = transaction->checkNumber())
                    sqlite3_bind_int64(insertTransaction, 8, *checkNumber);
                else
                    sqlite3_bind_null(insertTransaction, 8);
                syncFirstBindText(insertTransaction, 9, transaction->note());
                syncFirstBindText(insertTransaction, 10, transaction->title());
                sqlite3_bind_int64(insertTransaction, 11, currency ? currencyKeys.value(currency->uniqueID()) : 0);
                sqlite3_bind_int64(insertTransaction, 12, specification ? typeByBase.value(qint64(specification->baseType())) : 0);
                syncFirstStep(insertTransaction, "transaction");
                for (const QVariant& value : transaction->lineItems()) {
                    const auto line = std::dynamic_pointer_cast<ORVCSyncAccountingLineItem>(ORVCSyncValue::object(value));
                    requireSuccess(bool(line), "line item record");
                    const auto accountReference = line->account();
                    // A reference that is missing or unknown gives key 0 and entity 0, so that
                    // line takes no part in the balances.
                    const auto [key, entityNumber] = accountKeys.value(accountReference ? accountReference->uniqueID() : QString());
                    const orv::Decimal amount = line->transacitonAmount().value_or(orv::Decimal());
                    sqlite3_bind_int64(insertLineItem, 1, ++lineItemKey);
                    sqlite3_bind_int64(insertLineItem, 2, lineItemEntity);
                    syncFirstBindText(insertLineItem, 3, line->identifier());
                    sqlite3_bind_double(insertLineItem, 4, now);
                    syncFirstBindText(insertLineItem, 5, amount.toString());
                    syncFirstBindText(insertLineItem, 6, line->memo());
                    sqlite3_bind_int(insertLineItem, 7, line->cleared() ? 1 : 0);
                    // Running balances are kept per account in the order the lines are read:
                    // amounts of 100 and then -30 store 100 and 70. Lines on categories store NULL
                    // instead.
                    if (entityNumber == primaryEntity) {
                        orv::Decimal& balance = balances[key];
                        // The balance is in the account's currency, so it adds the account amount
                        // and uses the transaction amount only where the record has none.
                        balance = balance.adding(line->accountAmount().value_or(amount), nullptr, nullptr);
                        syncFirstBindText(insertLineItem, 8, balance.toString());
                    } else {
                        sqlite3_bind_null(insertLineItem, 8);
                    }
                    sqlite3_bind_int64(insertLineItem, 9, transactionKey);
                    sqlite3_bind_int64(insertLineItem, 10, key);
                    sqlite3_bind_int64(insertLineItem, 11, entityNumber);
                    syncFirstStep(insertLineItem, "line item");
                }
                ++transactions;
            }
        }
    }
    // Finalized before the connection closes, since sqlite3_close refuses to close while
    // statements are open.
    for (sqlite3_stmt* statement : {insertCurrency, insertAccount, insertTransaction, insertLineItem})
        sqlite3_finalize(statement);
    // The keys above were handed out by counters in this function, so the highest one used in each
    // table is written to _sequences. It belongs to the same transaction as the rows, so the two
    // cannot disagree.
    sqlite3_exec(db,
                 QStringLiteral("INSERT OR REPLACE INTO _sequences (tbl, max) VALUES ('E_Transaction', %1), ('E_LineItem', %2), "
                                "('E_Account', %3), ('E_Currency', %4)")
                     .arg(transactionKey)
                     .arg(lineItemKey)
                     .arg(accountKey)
                     .arg(currencyKey)
                     .toUtf8()
                     .constData(),
                 nullptr, nullptr, nullptr);
    // Checked because until the commit succeeds none of the inserted rows is in the document.
    requireSuccess(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit import");
    sqlite3_close(db);
    return transactions;
}

void syncFirstUploadBaseline(benchmark::State& state, int size)
{
    // Exports the same source document that the upload copies, so both work on identical rows.
    const auto& source = orvbench::accountingBenchDocumentOfSize(size);
    for (auto _ : state) {
        state.PauseTiming();
        orvbench::resetPeakMemory();
        const double start = orvbench::residentMemoryMiB();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = orvbench::processorSeconds();
        // The file is truncated when it is opened, so each run writes it completely and leaves it
        // for the download baseline.
        const qint64 written = syncFirstExport(source.database(), syncFirstExportFile(size));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = orvbench::processorSeconds() - cpuStart;
        state.PauseTiming();
        // The number of transactions written must match the size; otherwise no result is recorded
        // for the sync to be compared with.
        if (written != size) {
            state.SkipWithError("the export is incomplete");
            return;
        }
        syncFirstRecord(state, syncFirstName("SyncFirstUpload", size, true), seconds, {start, orvbench::peakMemoryMiB()}, size, cpu);
        state.ResumeTiming();
    }
}

void syncFirstDownloadBaseline(benchmark::State& state, int size)
{
    // When a filter skips the upload baseline, the export is made here, before the loop, and is
    // not timed.
    if (!QFile::exists(syncFirstExportFile(size)))
        syncFirstExport(orvbench::accountingBenchDocumentOfSize(size).database(), syncFirstExportFile(size));
    for (auto _ : state) {
        state.PauseTiming();
        // The same empty document as the download's, closed so the import has its database alone.
        QTemporaryDir keep;
        // Declared outside the block so that the path outlives the device it is copied from; the
        // folder keeps the copy until the iteration ends.
        QString database;
        {
            SyncBenchDevice empty;
            database = keep.filePath(QStringLiteral("core.sql"));
            requireSuccess(QFile::copy(empty.database(), database), "copy of the empty database");
        }
        orvbench::resetPeakMemory();
        const double start = orvbench::residentMemoryMiB();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = orvbench::processorSeconds();
        const qint64 inserted = syncFirstImport(syncFirstExportFile(size), database);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = orvbench::processorSeconds() - cpuStart;
        state.PauseTiming();
        // The returned number says how many transactions were inserted, the query says how many a
        // new connection finds in the file. Both must match before the time counts.
        if (inserted != size || syncFirstCount(database, "SELECT COUNT(*) FROM E_Transaction") != size) {
            state.SkipWithError("the import is incomplete");
            return;
        }
        syncFirstRecord(state, syncFirstName("SyncFirstDownload", size, true), seconds, {start, orvbench::peakMemoryMiB()}, size, cpu);
        state.ResumeTiming();
    }
}

void syncFirstRegister(int size)
{
    // The function pointer and the size are captured by value because the benchmark runs later,
    // after this function has returned. One iteration is a whole sync, and real time is used
    // because processor time would miss waiting for the service's process.
    const auto add = [](const std::string& name, void (*function)(benchmark::State&, int), int size) {
        benchmark::RegisterBenchmark(name.c_str(), [function, size](benchmark::State& state) { function(state, size); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    };
    // The order of registration is the order of the run: the upload leaves the server document for
    // the download, and its baseline leaves the export file for the download's baseline. Either
    // download can make up for what is missing, but only by doing that work again.
    add(syncFirstName("SyncFirstUpload", size), syncFirstUpload, size);
    add(syncFirstName("SyncFirstUpload", size, true), syncFirstUploadBaseline, size);
    add(syncFirstName("SyncFirstDownload", size), syncFirstDownload, size);
    add(syncFirstName("SyncFirstDownload", size, true), syncFirstDownloadBaseline, size);
    const std::string count = size == syncFirstLarge ? "100,000" : "10,000";
    orvbench::describePath(syncFirstName("SyncFirstUpload", size), "first upload (type 2) of " + count + " transactions vs plain export",
                           5);
    // The last argument is the accepted ratio to the baseline, 2 here and 5 for the upload.
    orvbench::describePath(syncFirstName("SyncFirstDownload", size),
                           "first download (type 1) of " + count + " transactions vs plain import", 2);
}

// The time per transaction at the large size against the small one.
void syncFirstPrintLinearity()
{
    const auto& seconds = syncFirstSeconds();
    std::printf("\n%-28s | %14s | %14s | %7s | %-8s |\n", "time per transaction", "at 10,000", "at 100,000", "ratio", "target");
    std::printf("%s\n", std::string(86, '-').c_str());
    for (const char* what : {"SyncFirstUpload", "SyncFirstDownload"}) {
        // Both sizes are needed for a ratio, so a path that was filtered out or failed at one size
        // gets no line.
        const auto small = seconds.find(syncFirstName(what, syncFirstSmall));
        const auto large = seconds.find(syncFirstName(what, syncFirstLarge));
        if (small == seconds.end() || large == seconds.end())
            continue;
        // Time growing in step with the size gives a ratio of 1. For example, 2 s at 10,000 is 200
        // us and 24 s at 100,000 is 240 us, which makes 1.20 and is within the limit of 1.3.
        const double perSmall = small->second * 1e6 / syncFirstSmall;
        const double perLarge = large->second * 1e6 / syncFirstLarge;
        const double ratio = perLarge / perSmall;
        std::printf("%-28s | %11.1f us | %11.1f us | %6.2fx | <= 1.3x   | %s\n", what, perSmall, perLarge, ratio,
                    ratio <= 1.3 ? "met" : "MISSED");
    }
}

// The processor time of each sync beside its baseline's: on a shared machine it moves far less
// with the load than the wall times the table compares.
void syncFirstPrintProcessorTimes()
{
    const auto& seconds = syncFirstProcessorSeconds();
    std::printf("\n%-28s | %12s | %12s | %7s |\n", "processor time", "sync", "baseline", "ratio");
    std::printf("%s\n", std::string(70, '-').c_str());
    for (const char* what : {"SyncFirstUpload", "SyncFirstDownload"})
        for (const int size : {syncFirstSmall, syncFirstLarge}) {
            const auto sync = seconds.find(syncFirstName(what, size));
            const auto baseline = seconds.find(syncFirstName(what, size, true));
            // A processor time of zero is skipped as well, since the ratio divides by it.
            if (sync == seconds.end() || baseline == seconds.end() || baseline->second <= 0)
                continue;
            std::printf("%-28s | %10.2f s | %10.2f s | %6.2fx |\n", syncFirstName(what, size).c_str(), sync->second, baseline->second,
                        sync->second / baseline->second);
        }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Comes before the set-up and the registration: the child process that runs the fake service
    // is this same program, and it must serve and leave with the service's result without running
    // a benchmark.
    if (const auto served = orvbench::runSyncBenchServiceIfChild())
        return *served;
    // The defaults go to a temporary file, so the run neither reads nor changes the user's own
    // settings. The folder is declared in main so that it exists until the last benchmark is done.
    QTemporaryDir defaultsFolder;
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    orvbench::measuredColumnName() = "sync";
    // Benchmarks registered at run time must be in place before runWithRatios starts them; the
    // small size runs first.
    for (const int size : {syncFirstSmall, syncFirstLarge})
        syncFirstRegister(size);
    const int result = orvbench::runWithRatios(argc, argv);
    // The two tables read the figures collected during the run, so they can be printed only
    // afterwards. They do not affect the exit code, which comes from runWithRatios.
    syncFirstPrintLinearity();
    syncFirstPrintProcessorTimes();
    return result;
}
