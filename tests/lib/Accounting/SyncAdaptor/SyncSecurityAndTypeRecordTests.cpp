/*
 * Checks how security and transaction type records find their local counterpart, which values win
 * when both sides have one, and how codes and references are translated. SyncRecordsFixture
 * prepares a book with two currencies and one adaptor for currencies, securities and transaction
 * types, and the two derived fixtures add record builders and readers for their type. A test
 * applies records, then compares the model, the "remote=local" rows and the log. Later records
 * depend on earlier ones, because a row written by one pass decides how the next record with that
 * id is treated.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"
#include "support/LogCapture.h"

namespace {

using Adaptor = ORVCAccountingSyncDataSourceAdaptor;
const QString SecurityType = QStringLiteral("Security");
const QString TypeType = QStringLiteral("TransactionTypeV2");

class SyncRecordsFixture : public ::testing::Test {
protected:
    SyncRecordsFixture()
    {
        adaptor = Adaptor::create({QStringLiteral("Currency"), SecurityType, TypeType}, book.context, book.cacheFolder.path());
        book.perform([&] {
            eur = book.currency("EUR", "Euro", "€");
            // The currency ids are copied to strings so that tests can build records outside
            // perform.
            usdID = book.usd->uniqueID();
            eurID = eur->uniqueID();
        });
    }
    ~SyncRecordsFixture() override
    {
        // The currency reference is dropped inside perform while the book member is still alive.
        book.perform([&] { eur.reset(); });
    }
    // Fails the test if the batch fails, and returns the ids of records the adaptor changed to fit
    // the model. A skipped record doesn't make the batch fail, so such tests read the log.
    QStringList apply(const ORVCSyncEngineDataSource::Entities& records, const QString& type)
    {
        QStringList updated;
        orv::Error error;
        EXPECT_TRUE(adaptor->updateModelWithSyncEntities(book.engine, records, type, true, orv::Date::now(), &updated, nullptr, &error))
            << error.debugDescription().toStdString();
        return updated;
    }
    QStringList rows(const QString& type)
    {
        QStringList result;
        book.perform([&] { result = book.rows(type); });
        return result;
    }

    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingCurrencyRef eur;
    QString usdID;
    QString eurID;
};

// ---- Securities ----

class SyncSecurityRecords : public SyncRecordsFixture {
protected:
    // Name, type and risk are the same for all records, which leaves symbol, CUSIP and currency as
    // the differences that can decide a match. The codes 11 and 4 are in the record's numbering;
    // the model's are 5 and 1, as the table test shows.
    std::shared_ptr<ORVCSyncAccountingSecurity> record(const char* id, const char* symbol, const char* cusip, const QString& currencyID)
    {
        auto made = std::make_shared<ORVCSyncAccountingSecurity>(QString::fromUtf8(id));
        made->setName(QStringLiteral("Acme Corp"));
        made->setSymbol(QString::fromUtf8(symbol));
        made->setCusip(QString::fromUtf8(cusip));
        made->setCurrency(ORVCSyncEntityReference(QStringLiteral("Currency"), currencyID));
        made->setSecurityType(11);
        made->setSecurityRiskType(4);
        return made;
    }
    // Inserts a security that has no pair yet and returns its id. If the insertion fails, the
    // ASSERT leaves just the lambda and the returned id is empty.
    QString localSecurity(const char* symbol, const char* cusip, const ORVCAccountingCurrencyRef& currency)
    {
        QString id;
        book.perform([&] {
            orv::Error error;
            const auto made = insertNewSecurity(*book.context, QStringLiteral("Acme"), QString::fromUtf8(symbol), QString::fromUtf8(cusip),
                                                currency, false, QString(), &error);
            ASSERT_TRUE(made) << error.debugDescription().toStdString();
            id = made->uniqueID();
        });
        return id;
    }
    // Counting the securities shows whether a record was matched to a local one or added another.
    qsizetype securityCount()
    {
        qsizetype count = 0;
        book.perform([&] { count = orderedAllSecurities(*book.context).size(); });
        return count;
    }
};

TEST_F(SyncSecurityRecords, AnUnpairedSecurityIsAdoptedByCUSIPOrBySymbolInItsCurrency)
{
    struct Case {
        const char* what;
        const char* localSymbol;
        const char* localCusip;
        bool localInEuros;
        const char* recordSymbol;
        const char* recordCusip;
        bool adopted;
    };
    const Case cases[] = {
        {"the same CUSIP and currency", "AC1", "000123", false, "OTHER", "000123", true},
        {"the same symbol and currency", "ACME", "", false, "ACME", "", true},
        {"the same symbol in another currency", "ACME", "", true, "ACME", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the book back to a state without securities or pairs. All cases use the id R1, so
        // a pair left over from the previous case would be followed instead of the match by CUSIP
        // or symbol.
        book.perform([&] {
            for (const auto& security : orderedAllSecurities(*book.context))
                ASSERT_TRUE(deleteSecurity(*book.context, security));
            book.sync->deleteSyncedDocumentError();
            // The member still refers to the deleted document, so a new one has to be bound before
            // rows are read.
            book.document = book.bound();
        });
        const QString local = localSecurity(c.localSymbol, c.localCusip, c.localInEuros ? eur : book.usd);
        apply({record("R1", c.recordSymbol, c.recordCusip, usdID)}, SecurityType);
        // A match leaves the local security alone in the book; otherwise the record's own security
        // joins it and there are two.
        EXPECT_EQ(securityCount(), c.adopted ? 1 : 2);
        const QStringList pairs = rows(SecurityType);
        ASSERT_EQ(pairs.size(), 1);
        // Compares two truth values, so it works both ways: an adopted security must be paired
        // with R1, and in the euro case the pair must name some other security.
        EXPECT_EQ(pairs.constFirst() == QStringLiteral("R1=") + local, c.adopted) << pairs.constFirst().toStdString();
    }
}

TEST_F(SyncSecurityRecords, APairedSecurityIsNotAdoptedTwice)
{
    localSecurity("ACME", "", book.usd);
    apply({record("R1", "ACME", "", usdID)}, SecurityType);
    // R1 has taken the one ACME security. R2 has the same symbol, but a paired security is out of
    // reach, so a second ACME is created.
    apply({record("R2", "ACME", "", usdID)}, SecurityType);
    EXPECT_EQ(securityCount(), 2);
    EXPECT_EQ(rows(SecurityType).size(), 2);

    // The model allows one security per CUSIP and currency: a second record of a paired CUSIP can
    // never apply here. It is skipped and logged, and the batch goes on.
    localSecurity("BETA", "000999", book.usd);
    apply({record("R3", "BETA", "000999", usdID)}, SecurityType);
    orvtest::LogCapture log;
    // BETA is paired with R3 by now, so R4 can neither adopt it nor create another security with
    // the same CUSIP and currency.
    apply({record("R4", "BETA2", "000999", usdID), record("R5", "GAMMA", "", usdID)}, SecurityType);
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped Security record R4: ORVAccountModelErrorsDomain 1018")));
    EXPECT_FALSE(log.contains(QStringLiteral("000999"))) << "log lines name records by type and id only";
    // Two named ACME, then BETA and GAMMA make four securities; the rows are those of R1, R2, R3
    // and R5.
    EXPECT_EQ(securityCount(), 4);
    EXPECT_EQ(rows(SecurityType).size(), 4) << "R5 after the skipped record is applied";
}

TEST_F(SyncSecurityRecords, ASecurityInACurrencyTheDocumentLacksIsSkipped)
{
    orvtest::LogCapture log;
    apply({record("R1", "ACME", "", QStringLiteral("no-such-currency")), record("R2", "BETA", "", usdID)}, SecurityType);
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped Security record R1")));
    EXPECT_EQ(securityCount(), 1) << "the batch goes on";
    // The new security took the record's id as its own, because no local security was using it.
    // Nothing is paired for R1.
    EXPECT_EQ(rows(SecurityType), QStringList{QStringLiteral("R2=R2")});
}

TEST_F(SyncSecurityRecords, TheLatestPriceClearsOnlyExplicitlyEmptyFieldsAndKeepsItsPrecedence)
{
    const QString local = localSecurity("ACME", "", book.usd);
    const orv::Date day = book.day("2026-04-01");
    book.perform([&] {
        auto history =
            ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context)->findSecurityPriceItemForId(local, true);
        // Stores a historical price with close 11, high 12 and low 9 for the day the records will
        // name. These are the values the cases below expect wherever a record must not change
        // anything.
        history->setSecurityPrice(ORVCAccountingSecurityPriceSourceHistory, ORVFAmount(orv::Decimal(10)), ORVFAmount(orv::Decimal(11)),
                                  ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVFAmount(orv::Decimal(12)),
                                  ORVFAmount(orv::Decimal(9)), ORVCAccountingPriceUnchanged, day);
    });
    // Reads one field of the stored price of that day and hands it out of perform as a copy. It
    // dereferences both the history and the price, so it may be used only once a price for the day
    // exists.
    auto stored = [&](auto read) {
        std::optional<orv::Decimal> value;
        book.perform([&] {
            auto history = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context)
                               ->findSecurityPriceItemForId(local, false);
            value = read(*history->securityPriceForDate(day, true));
        });
        return value;
    };
    struct Case {
        const char* what;
        qint64 recordSource;
        bool clearHigh;
        std::optional<orv::Decimal> close;
        std::optional<orv::Decimal> high;
    };
    // The cases run in order on the same stored price. The first must leave 11 and 12 in place,
    // the second replaces the close with 20, and the third still finds the high of 12 to clear.
    const Case cases[] = {
        {"a lower source changes nothing", 2 /* intra-day */, true, orv::Decimal(11), orv::Decimal(12)},
        {"an absent high leaves it", 3 /* historical */, false, orv::Decimal(20), orv::Decimal(12)},
        {"an explicitly empty high clears it", 3, true, orv::Decimal(20), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto incoming = record("R1", "ACME", "", usdID);
        auto price = std::make_shared<ORVCSyncAccountingSecurityPrice>();
        price->setDate(day);
        // The source is given in the record's numbering, which is one above the model's: 3 stands
        // for 2 there. A record from a lower source than the stored price is ignored as a whole,
        // its close of 20 included.
        price->setDataSource(c.recordSource);
        price->setClosePrice(orv::Decimal(20));
        // Setting an empty value and not setting the field are different things in a record: the
        // first asks for the high to be removed, the second says nothing about it.
        if (c.clearHigh)
            price->setHighPrice(std::nullopt);
        incoming->setLatestSecurityPrice(price);
        apply({incoming}, SecurityType);
        EXPECT_EQ(stored([](const ORVCAccountingSecurityPrice& p) { return p.closePrice(); }), c.close);
        EXPECT_EQ(stored([](const ORVCAccountingSecurityPrice& p) { return p.highPrice(); }), c.high);
        // No record mentions the low, so it has to stay 9 through all three cases.
        EXPECT_EQ(stored([](const ORVCAccountingSecurityPrice& p) { return p.lowPrice(); }), std::optional<orv::Decimal>(orv::Decimal(9)));
    }

    // The record built from the model carries the latest price and the converted codes.
    const auto built = adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1")}, SecurityType, nullptr);
    const auto security = std::dynamic_pointer_cast<ORVCSyncAccountingSecurity>(built->value(QStringLiteral("R1")));
    ASSERT_TRUE(security && security->latestSecurityPrice());
    EXPECT_EQ(security->latestSecurityPrice()->closePrice(), std::optional<orv::Decimal>(orv::Decimal(20)));
    EXPECT_EQ(security->latestSecurityPrice()->dataSource(), 3);
    EXPECT_EQ(security->securityType(), 11u);
    EXPECT_EQ(security->securityRiskType(), 4u);
    EXPECT_EQ(security->currency()->uniqueID(), usdID);
}

TEST_F(SyncSecurityRecords, TypeRiskAndPriceSourceTablesReadBothWays)
{
    // Model code first, record code second. The two agree up to 4, then model 5 is 11 in a record,
    // and models 6 to 11 are one lower there. Both directions are checked on the same pairs, so
    // changing one table alone shows up here.
    const std::pair<qint64, quint64> types[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},  {5, 11},
                                                {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 9}, {11, 10}};
    for (const auto& [model, record] : types) {
        EXPECT_EQ(Adaptor::syncSecurityTypeFromAccountingSecurityType(model), record) << model;
        EXPECT_EQ(Adaptor::accountingSecurityTypeFromSyncSecurityType(record), model) << record;
    }
    // Unknown codes fall back to the same pair in both directions: model 12 becomes 11 and record
    // 40 becomes 5.
    EXPECT_EQ(Adaptor::syncSecurityTypeFromAccountingSecurityType(12), 11u);
    EXPECT_EQ(Adaptor::accountingSecurityTypeFromSyncSecurityType(40), 5);

    const std::pair<qint64, quint64> risks[] = {{0, 0}, {1, 4}, {2, 1}, {3, 3}, {4, 2}};
    for (const auto& [model, record] : risks) {
        EXPECT_EQ(Adaptor::syncSecurityRiskTypeFromAccountingSecurityRiskType(model), record) << model;
        EXPECT_EQ(Adaptor::accountingSecurityRiskTypeFromSyncSecurityRiskType(record), model) << record;
    }
    // An unknown risk doesn't come back as it went out: model 7 is sent as 5, and 5 is read as 0,
    // the same as any record code outside the table.
    EXPECT_EQ(Adaptor::syncSecurityRiskTypeFromAccountingSecurityRiskType(7), 5u);
    EXPECT_EQ(Adaptor::accountingSecurityRiskTypeFromSyncSecurityRiskType(5), 0);
    EXPECT_EQ(Adaptor::accountingSecurityRiskTypeFromSyncSecurityRiskType(9), 0);

    // The record's price sources are the model's plus one, which leaves 0 free there for a source
    // that can't be expressed.
    for (qint64 model = 0; model <= 3; ++model) {
        EXPECT_EQ(Adaptor::syncSecurityPriceDataSourceFromAccountingSecurityPriceDataSource(model), model + 1);
        EXPECT_EQ(Adaptor::accountingSecurityPriceDataSourceFromSyncSecurityPriceDataSource(model + 1), model);
    }
    EXPECT_EQ(Adaptor::syncSecurityPriceDataSourceFromAccountingSecurityPriceDataSource(4), 0);
    // Record code 0 and codes above the range are read as model 0, which is also what the valid
    // code 1 gives, so the model can't tell them apart afterwards.
    EXPECT_EQ(Adaptor::accountingSecurityPriceDataSourceFromSyncSecurityPriceDataSource(0), 0);
    EXPECT_EQ(Adaptor::accountingSecurityPriceDataSourceFromSyncSecurityPriceDataSource(5), 0);
}

TEST_F(SyncSecurityRecords, SecurityReferencesGoThroughTheIdentifierMap)
{
    const QString local = localSecurity("ACME", "000123", book.usd);
    // The CUSIP matches, so the local security is adopted and R1 becomes its remote id. The
    // lookups below rely on that pair.
    apply({record("R1", "ACME", "000123", usdID)}, SecurityType);
    book.perform([&] {
        const auto document = adaptor->syncDocument();
        EXPECT_EQ(adaptor->securityEntityReferenceForSecurityID(local, document)->uniqueID(), QStringLiteral("R1"))
            << "the other device knows the security as R1";
        EXPECT_EQ(adaptor->securityIDForSecurityEntityReference(ORVCSyncEntityReference(SecurityType, QStringLiteral("R1")), document),
                  local);
        // An id without a pair is handed back unchanged, not refused, so a result from this call
        // is no proof that such a security exists.
        EXPECT_EQ(adaptor->securityIDForSecurityEntityReference(ORVCSyncEntityReference(SecurityType, QStringLiteral("X")), document),
                  QStringLiteral("X"));
        // A null id gives no reference at all instead of one with an empty id.
        EXPECT_FALSE(adaptor->securityEntityReferenceForSecurityID(QString(), document));
    });
}

// ---- Transaction types ----

class SyncTransactionTypeRecords : public SyncRecordsFixture {
protected:
    // The short name has a default because most of these records are deposits; records for other
    // base types pass their own.
    static std::shared_ptr<ORVCSyncAccountingTransactionType> record(const char* id, quint64 baseType, const char* name, bool builtIn,
                                                                     const char* shortName = "DEP")
    {
        auto made = std::make_shared<ORVCSyncAccountingTransactionType>(QString::fromUtf8(id));
        made->setBaseType(baseType);
        made->setName(QString::fromUtf8(name));
        made->setShortName(QString::fromUtf8(shortName));
        made->setBuiltInType(builtIn);
        return made;
    }
    // "name/base/built-in" of the type a row pairs with the remote id.
    QString pairedType(const QString& remoteID)
    {
        // The text stays empty both when the remote id has no row and when the row's local type no
        // longer exists.
        QString text;
        book.perform([&] {
            const auto row = book.document->syncedHostedEntityOfTypeWithRemoteID(TypeType, remoteID);
            const auto type = row
                ? std::dynamic_pointer_cast<ORVCAccountingTransactionType>(book.context->transactionTypeForID(row->localID()))
                : nullptr;
            if (type)
                text = QStringLiteral("%1/%2/%3").arg(type->name()).arg(type->baseType()).arg(type->isBuiltIn());
        });
        return text;
    }
    // Looks up the type the book holds for base type 1, so tests can compare ids without knowing
    // how the built-in Deposit got its own.
    QString depositID()
    {
        QString id;
        book.perform([&] { id = transactionTypeForBaseType(*book.context, 1)->uniqueID(); });
        return id;
    }
};

TEST_F(SyncTransactionTypeRecords, TheBuiltInDepositPairsAndIsRenamed)
{
    const QString deposit = depositID();
    // The record pairs with the existing Deposit, which takes over the name. The empty result
    // shows that the record itself needed no correction.
    EXPECT_TRUE(apply({record("R1", 1, "Cash In", true)}, TypeType).isEmpty());
    EXPECT_EQ(pairedType(QStringLiteral("R1")), QStringLiteral("Cash In/1/1"));
    EXPECT_EQ(rows(TypeType), QStringList{QStringLiteral("R1=") + deposit});

    // A second identical record: the Deposit is paired, so a new type with a unique name.
    const auto second = record("R2", 1, "Cash In", true);
    // The trailing 0 in the text checked below shows that the added type is not built-in, although
    // the record claimed it was.
    EXPECT_EQ(apply({second}, TypeType), QStringList{QStringLiteral("R2")});
    EXPECT_NE(second->name(), QStringLiteral("Cash In")) << "the record follows the fixed-up name";
    EXPECT_EQ(pairedType(QStringLiteral("R2")), second->name() + QStringLiteral("/1/0"));
}

TEST_F(SyncTransactionTypeRecords, ABuiltInRecordThatSaysOtherwiseIsCorrected)
{
    const auto incoming = record("R1", 2, "Withdrawal", false, "WD");
    book.perform([&] {
        const auto withdrawal = transactionTypeForBaseType(*book.context, 2);
        ASSERT_TRUE(withdrawal);
        // Uses the book's own names so that the record matches the local withdrawal type exactly
        // and differs from it just in the built-in flag. The match wins over the flag, which is
        // corrected in the record, so R1 is listed as updated.
        incoming->setName(withdrawal->name());
        incoming->setShortName(withdrawal->shortName());
    });
    EXPECT_EQ(apply({incoming}, TypeType), QStringList{QStringLiteral("R1")});
    EXPECT_TRUE(incoming->builtInType());
}

TEST_F(SyncTransactionTypeRecords, UnknownBaseTypesBecomeZero)
{
    // Known base types keep their number in both systems, so this conversion is a filter: 5 and
    // 999 are not among the known ones and come out as 0. A negative model value is turned into 0
    // on the way out too.
    for (const quint64 base : {quint64(0), quint64(999), quint64(5)})
        EXPECT_EQ(Adaptor::accountingTransactionBaseTypeFromSyncTransactionBaseType(base), 0) << base;
    for (const qint64 base : {1, 4, 100, 105, 210, 250, 304, 310})
        EXPECT_EQ(Adaptor::syncTransactionBaseTypeFromAccountingTransactionBaseType(base), quint64(base)) << base;
    EXPECT_EQ(Adaptor::syncTransactionBaseTypeFromAccountingTransactionBaseType(-1), 0u);
    // The model has no type of base type 0 and makes none: such a record can never apply here.
    orvtest::LogCapture log;
    // R9 becomes base type 0 and is skipped. R10 shares base type 2 with the built-in withdrawal
    // but has another name and isn't marked as built-in, so it gets a type of its own.
    apply({record("R9", 999, "Odd", false, "ODD"), record("R10", 2, "Cash Out", false, "CO")}, TypeType);
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped TransactionTypeV2 record R9")));
    EXPECT_TRUE(pairedType(QStringLiteral("R9")).isEmpty());
    EXPECT_EQ(pairedType(QStringLiteral("R10")), QStringLiteral("Cash Out/2/0"));
}

TEST_F(SyncTransactionTypeRecords, ADeletedPairIsRecreatedUnderItsLocalIDAndDeletionsAreRefused)
{
    apply({record("R1", 1, "Deposit Custom", false)}, TypeType);
    QString local;
    book.perform([&] {
        // The local id has to be read while the row and the type are both there. The type is then
        // deleted in the model, which leaves the row in place.
        local = book.document->syncedHostedEntityOfTypeWithRemoteID(TypeType, QStringLiteral("R1"))->localID();
        book.moc()->deleteObject(book.context->transactionTypeForID(local));
        ASSERT_TRUE(book.context->commitChanges());
    });
    // The row still names the old local id, so the type is made again under that id. Anything that
    // refers to the type by id keeps working, and no second row appears.
    apply({record("R1", 1, "Deposit Custom", false)}, TypeType);
    EXPECT_EQ(rows(TypeType), QStringList{QStringLiteral("R1=") + local});
    EXPECT_EQ(pairedType(QStringLiteral("R1")), QStringLiteral("Deposit Custom/1/0"));

    QStringList rejected;
    // Deletion requests for types are turned down one by one while the call itself succeeds. The
    // id "gone" has no type here, so there is nothing to refuse and it isn't listed.
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("gone")}, TypeType,
                                                           orv::Date::now(), &rejected, nullptr));
    EXPECT_EQ(rejected, QStringList{QStringLiteral("R1")}) << "no transaction type is deleted through sync";
    EXPECT_FALSE(pairedType(QStringLiteral("R1")).isEmpty());
}

TEST_F(SyncTransactionTypeRecords, ReferencesResolveThroughTheMapAndTheCache)
{
    const QString deposit = depositID();
    apply({record("R1", 1, "Deposit", true)}, TypeType);
    book.perform([&] {
        const auto document = adaptor->syncDocument();
        // Going out, the local id is replaced by the remote one; coming in, R1 leads back to the
        // same Deposit object.
        EXPECT_EQ(adaptor->transactionTypeEntityReferenceForTransactionTypeID(deposit, document)->uniqueID(), QStringLiteral("R1"));
        const auto type = adaptor->transactionTypeForEntityReference(ORVCSyncEntityReference(TypeType, QStringLiteral("R1")), document);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->uniqueID(), deposit);
        EXPECT_EQ(
            adaptor->transactionTypeIDForTransactionTypeEntityReference(ORVCSyncEntityReference(TypeType, QStringLiteral("L")), document),
            QStringLiteral("L"))
            << "a reference without a pair is a local id";
        // R1 is paired, but as a transaction type. A reference of another entity type must not be
        // resolved through that pair, even when the id is the same.
        EXPECT_FALSE(
            adaptor->transactionTypeForEntityReference(ORVCSyncEntityReference(QStringLiteral("Tag"), QStringLiteral("R1")), document));
    });
}

} // namespace
