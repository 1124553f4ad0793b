/*
 * Describes a small accounting model and fills a FixtureStore with objects whose values include
 * missing ones, zeros, non-ASCII text and SQL wildcards. accountingModel() gives the store its
 * entities; the constructor then inserts the objects through local helpers, which also record each
 * one in objects under a short name. Links are made by looking these names up, so an object has to
 * be added before another refers to it. The constructor does not write to the database: that takes
 * a call of save() on the store.
 */
#include "AccountingFixture.h"

#include "platform/Decimal.h"

using namespace orv;

namespace orvtest {

namespace {
using Kind = FixtureRelationship::Kind;

// Each entity is given as name, table, parent, attributes and relationships. The last field of a
// relationship depends on its kind: empty for to-one, the to-one key on the other side for to-many
// (childAccounts is the reverse of pParentAccount), and the name of the join table for
// many-to-many (LineItemTags).
QList<FixtureEntity> accountingModel()
{
    const auto text = SqlColumnKind::Text;
    const auto decimal = SqlColumnKind::Decimal;
    // The last two entities have a parent and no table of their own. FixtureStore keeps their rows
    // in the table of TemplateSelector, with pPayee and pDetailsExpression as further columns, so
    // an attribute key may occur only once within such a family.
    return {
        {QStringLiteral("Account"),
         QStringLiteral("Account"),
         {},
         {{QStringLiteral("pUniqueID"), text},
          {QStringLiteral("pName"), text},
          {QStringLiteral("pFullName"), text},
          {QStringLiteral("pHidden"), SqlColumnKind::Boolean},
          {QStringLiteral("pAccountClass"), SqlColumnKind::Integer}},
         {{QStringLiteral("pParentAccount"), QStringLiteral("Account"), Kind::ToOne, {}},
          {QStringLiteral("childAccounts"), QStringLiteral("Account"), Kind::ToMany, QStringLiteral("pParentAccount")}}},
        {QStringLiteral("TransactionType"),
         QStringLiteral("TransactionType"),
         {},
         {{QStringLiteral("pBaseType"), SqlColumnKind::Integer}, {QStringLiteral("pName"), text}},
         {}},
        // "Transaction" is an SQL keyword: the compiler must quote it.
        {QStringLiteral("Transaction"),
         QStringLiteral("Transaction"),
         {},
         {{QStringLiteral("pUniqueID"), text},
          {QStringLiteral("pTitle"), text},
          {QStringLiteral("pNote"), text},
          {QStringLiteral("pDate"), SqlColumnKind::Date},
          {QStringLiteral("pCheckNumber"), SqlColumnKind::Integer},
          {QStringLiteral("pAdjustment"), SqlColumnKind::Boolean}},
         {{QStringLiteral("pTransactionType"), QStringLiteral("TransactionType"), Kind::ToOne, {}},
          {QStringLiteral("lineItems"), QStringLiteral("LineItem"), Kind::ToMany, QStringLiteral("pTransaction")}}},
        {QStringLiteral("LineItem"),
         QStringLiteral("LineItem"),
         {},
         {{QStringLiteral("pTransactionAmount"), decimal},
          {QStringLiteral("pMemo"), text},
          {QStringLiteral("pCleared"), SqlColumnKind::Boolean}},
         {{QStringLiteral("pAccount"), QStringLiteral("Account"), Kind::ToOne, {}},
          {QStringLiteral("pTransaction"), QStringLiteral("Transaction"), Kind::ToOne, {}},
          {QStringLiteral("pSecurityLineItem"), QStringLiteral("SecurityLineItem"), Kind::ToOne, {}},
          {QStringLiteral("pTags"), QStringLiteral("Tag"), Kind::ManyToMany, QStringLiteral("LineItemTags")}}},
        {QStringLiteral("Tag"), QStringLiteral("Tag"), {}, {{QStringLiteral("pName"), text}}, {}},
        {QStringLiteral("SecurityLineItem"),
         QStringLiteral("SecurityLineItem"),
         {},
         {{QStringLiteral("pAmount"), decimal},
          {QStringLiteral("pShares"), decimal},
          {QStringLiteral("pCommission"), decimal},
          {QStringLiteral("pPricePerShare"), decimal}},
         {{QStringLiteral("pSecurity"), QStringLiteral("Security"), Kind::ToOne, {}}}},
        {QStringLiteral("Security"),
         QStringLiteral("Security"),
         {},
         {{QStringLiteral("pName"), text}, {QStringLiteral("pNote"), text}, {QStringLiteral("pSymbol"), text}},
         {}},
        {QStringLiteral("TransactionTemplate"),
         QStringLiteral("TransactionTemplate"),
         {},
         {{QStringLiteral("pTitle"), text}, {QStringLiteral("pActive"), SqlColumnKind::Boolean}, {QStringLiteral("pAmount"), decimal}},
         {{QStringLiteral("pTemplateSelectors"), QStringLiteral("TemplateSelector"), Kind::ToMany,
           QStringLiteral("pTransactionTemplate")}}},
        {QStringLiteral("TemplateSelector"),
         QStringLiteral("TemplateSelector"),
         {},
         {{QStringLiteral("pUniqueID"), text}},
         {{QStringLiteral("pTransactionTemplate"), QStringLiteral("TransactionTemplate"), Kind::ToOne, {}}}},
        {QStringLiteral("PayeeTemplateSelector"), {}, QStringLiteral("TemplateSelector"), {{QStringLiteral("pPayee"), text}}, {}},
        {QStringLiteral("ImportSourceTemplateSelector"),
         {},
         QStringLiteral("TemplateSelector"),
         {{QStringLiteral("pDetailsExpression"), text}},
         {}},
    };
}

// Leaves out pairs whose value is invalid, so that such a key has no entry at all. valueForKey()
// then answers nil for it, and save() writes NULL.
QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> pairs)
{
    QVariantMap map;
    for (const auto& [key, value] : pairs) {
        if (value.isValid())
            map.insert(QString::fromUtf8(key), value);
    }
    return map;
}

// An invalid QVariant stands for no value. It is not the same as false or 0: a1 has pHidden false,
// while a2 has no pHidden.
const QVariant nil;

// Amounts are decimals, as the model keeps them.
QVariant amount(const QVariant& number)
{
    // Goes through text because a double holds 9.99 only approximately: its text is "9.99", and
    // the Decimal made from that is exact. Nil stays nil, so values() leaves it out.
    return number.isValid() ? QVariant::fromValue(Decimal::fromString(number.toString())) : QVariant();
}
} // namespace

// The order of the calls below is part of the fixture. The store numbers objects as they are
// inserted, a5 getting 1 and a1 getting 2, so the numbers do not follow the names.
AccountingFixture::AccountingFixture() : store(accountingModel())
{
    // The other helpers go through add(), which both stores an object and names it. Names have to
    // be unique: a second use would replace the entry in objects while both objects stay in the
    // store.
    auto add = [this](const char* name, const char* entity, const QVariantMap& attributes) {
        auto object = store.insert(QString::fromUtf8(entity), attributes);
        objects.insert(QString::fromUtf8(name), object);
        return object;
    };
    auto account = [&](const char* name, const char* id, const char* shortName, const char* fullName, QVariant hidden, int accountClass,
                       const char* parent) {
        auto object = add(name, "Account",
                          values({{"pUniqueID", QString::fromUtf8(id)},
                                  {"pName", QString::fromUtf8(shortName)},
                                  {"pFullName", QString::fromUtf8(fullName)},
                                  {"pHidden", hidden},
                                  {"pAccountClass", accountClass}}));
        // relate() also puts the account into the childAccounts of its parent. It dereferences the
        // parent, whose name therefore has to be in objects already.
        if (parent)
            store.relate(object, QStringLiteral("pParentAccount"), objects.value(QString::fromUtf8(parent)));
    };
    // a5 comes first because a2, a3 and a6 name it as their parent. Over these rows pHidden takes
    // all three states: false, true and nil.
    account("a5", "A5", "Expenses", "Expenses", false, 2, nullptr);
    account("a1", "A1", "Checking", "Checking", false, 1, nullptr);
    account("a2", "A2", "Groceries", "Expenses:Groceries", nil, 2, "a5");
    account("a3", "A3", "Rent", "Expenses:Rent", true, 2, "a5");
    account("a4", "A4", "Brokerage", "Brokerage", nil, 3, nullptr);
    account("a6", "A6", "Café Crème", "Expenses:Café Crème", nil, 2, "a5");

    add("tt1", "TransactionType", values({{"pBaseType", 1}, {"pName", QStringLiteral("Deposit")}}));
    add("tt2", "TransactionType", values({{"pBaseType", 2}, {"pName", QStringLiteral("Withdrawal")}}));
    add("tt3", "TransactionType", values({{"pBaseType", 3}, {"pName", QStringLiteral("Transfer")}}));

    // "Groceries" and "Grocery store" share their first six letters, so a prefix match on "Grocer"
    // finds two tags where equality with "Groceries" finds one.
    add("g1", "Tag", values({{"pName", QStringLiteral("Groceries")}}));
    add("g2", "Tag", values({{"pName", QStringLiteral("Grocery store")}}));
    add("g3", "Tag", values({{"pName", QStringLiteral("")}}));
    add("g4", "Tag", values({{"pName", QStringLiteral("Work")}}));

    add("sec1", "Security",
        values({{"pName", QStringLiteral("Acme Corp")}, {"pNote", QStringLiteral("Widgets")}, {"pSymbol", QStringLiteral("ACME")}}));
    // This security has no pNote, so a key path to it ends in nil here and in text for sec1.
    add("sec2", "Security", values({{"pName", QStringLiteral("Bond Fund")}, {"pSymbol", QStringLiteral("BND")}}));

    // pUniqueID is the short name in upper case, "t1" becoming "T1". With a null type,
    // pTransactionType has no value, as in t8 and t10.
    auto transaction = [&](const char* name, QVariant title, QVariant note, QVariant date, QVariant check, QVariant adjustment,
                           const char* type) {
        auto object = add(name, "Transaction",
                          values({{"pUniqueID", QString::fromUtf8(name).toUpper()},
                                  {"pTitle", title},
                                  {"pNote", note},
                                  {"pDate", date},
                                  {"pCheckNumber", check},
                                  {"pAdjustment", adjustment}}));
        if (type)
            store.relate(object, QStringLiteral("pTransactionType"), objects.value(QString::fromUtf8(type)));
    };
    // One count runs over the items of all transactions: t1 gets li1 and li2, t2 gets li3 and li4.
    // An item put in between renames all that follow and changes what a lookup by name finds.
    int itemCount = 0;
    auto item = [&](const char* transactionName, QVariant value, QVariant memo, const char* accountName,
                    std::initializer_list<const char*> tags = {}, const char* securityItem = nullptr, QVariant cleared = {}) {
        // The temporary behind constData() lives until this full expression ends, by which time
        // add() has made its own QString from the name.
        auto object = add(QStringLiteral("li%1").arg(++itemCount).toUtf8().constData(), "LineItem",
                          values({{"pTransactionAmount", amount(value)}, {"pMemo", memo}, {"pCleared", cleared}}));
        // This also appends the item to the lineItems of the transaction, in the order of the
        // item() calls.
        store.relate(object, QStringLiteral("pTransaction"), objects.value(QString::fromUtf8(transactionName)));
        if (accountName)
            store.relate(object, QStringLiteral("pAccount"), objects.value(QString::fromUtf8(accountName)));
        // Tags are kept on the line item only: Tag declares no relationship back, and addToMany()
        // changes just the one side.
        for (const char* tag : tags)
            store.addToMany(object, QStringLiteral("pTags"), objects.value(QString::fromUtf8(tag)));
        if (securityItem)
            store.relate(object, QStringLiteral("pSecurityLineItem"), objects.value(QString::fromUtf8(securityItem)));
    };
    // Has to run before the item() that names the result, as sli1 does before the first item of
    // t4.
    auto securityItem = [&](const char* name, QVariant value, QVariant shares, QVariant commission, QVariant price, const char* security) {
        auto object = add(name, "SecurityLineItem",
                          values({{"pAmount", amount(value)},
                                  {"pShares", amount(shares)},
                                  {"pCommission", amount(commission)},
                                  {"pPricePerShare", amount(price)}}));
        store.relate(object, QStringLiteral("pSecurity"), objects.value(QString::fromUtf8(security)));
    };

    // Where a transaction has two items their amounts cancel, such as -1250.5 and 1250.5. t8 has a
    // single item and t10 has none, so sums and counts over lineItems can be told apart.
    transaction("t1", QStringLiteral("Market"), QStringLiteral("weekly"), date(1, 5), 101, nil, "tt2");
    item("t1", -1250.5, QStringLiteral("Weekly shop"), "a2", {"g1"}, nullptr, true);
    item("t1", 1250.5, nil, "a1", {}, nullptr, false);
    transaction("t2", QStringLiteral("Rent January"), nil, date(2, 1), nil, false, "tt2");
    item("t2", -1200, QStringLiteral("rent"), "a3");
    item("t2", 1200, nil, "a1", {}, nullptr, true);
    // The check number is 0 here and nil in t2, which sets a present zero against a missing value.
    transaction("t3", QStringLiteral("Salary"), QStringLiteral("ACME payroll"), date(3, 1), 0, true, "tt1");
    item("t3", 3000, QStringLiteral(""), "a1");
    item("t3", -3000, nil, nullptr);
    transaction("t4", QStringLiteral("Buy ACME"), nil, date(3, 15), 1250, nil, "tt3");
    securityItem("sli1", -1000, 10, 9.99, 100, "sec1");
    item("t4", -1000, QStringLiteral("ACME shares"), "a4", {}, "sli1");
    item("t4", 1000, nil, "a1");
    transaction("t5", QStringLiteral("Café visit"), QStringLiteral("crème brûlée"), date(4, 1), nil, nil, "tt2");
    item("t5", -12.5, QStringLiteral("Café"), "a6", {"g2", "g4"});
    item("t5", 12.5, nil, "a1");
    transaction("t6", QStringLiteral("Zero memo"), nil, date(4, 10), 5, nil, "tt2");
    // The amount is zero but present, and the item has a tag but no account, so a path through
    // pAccount ends in nil.
    item("t6", 0, QStringLiteral("zero but tagged"), nullptr, {"g3"});
    item("t6", 0, nil, "a1");
    transaction("t7", QStringLiteral("Bond coupon"), nil, date(5, 1), nil, nil, "tt1");
    // Shares and commission are 0 while the price is nil, so one object shows both cases.
    securityItem("sli2", 25, 0, 0, nil, "sec2");
    item("t7", 25, nil, "a4", {}, "sli2");
    item("t7", -25, nil, "a1");
    transaction("t8", nil, nil, date(6, 1), 102, nil, nullptr);
    item("t8", -99.99, QStringLiteral("misc"), nullptr);
    // % and _ are wildcards in SQL LIKE, and quotes delimit literals and names, so these texts
    // show whether a predicate takes them as plain characters. save() binds them as parameters and
    // stores them letter for letter.
    transaction("t9", QStringLiteral("100% real_deal's"), QStringLiteral("it's 50% off"), date(6, 15), nil, nil, "tt2");
    item("t9", -50, QStringLiteral("O'Brien; DROP TABLE \"LineItem\"; --"), "a2");
    item("t9", 50, nil, "a1");
    // Has no date, type or items. lineItems stays the empty list that insert() gave it, which is
    // the case of a to-many relationship over nothing.
    transaction("t10", QStringLiteral("Empty"), nil, nil, nil, nil, nullptr);

    // template is a C++ keyword, hence the trailing underscore.
    auto template_ = [&](const char* name, QVariant title, QVariant active, QVariant value) {
        add(name, "TransactionTemplate", values({{"pTitle", title}, {"pActive", active}, {"pAmount", amount(value)}}));
    };
    // key names the attribute that belongs to the given entity alone, pPayee or
    // pDetailsExpression. relate() recognises the selector as a TemplateSelector through its
    // parent and adds it to the pTemplateSelectors of the owner.
    auto selector = [&](const char* name, const char* entity, const char* id, const char* key, const char* value, const char* owner) {
        auto object = add(name, entity, values({{"pUniqueID", QString::fromUtf8(id)}, {key, QString::fromUtf8(value)}}));
        store.relate(object, QStringLiteral("pTransactionTemplate"), objects.value(QString::fromUtf8(owner)));
    };
    template_("tmpl1", QStringLiteral("Rent"), true, -1200);
    template_("tmpl2", QStringLiteral("Coffee"), false, -4.5);
    template_("tmpl3", QStringLiteral("Unused"), nil, nil);
    // tmpl1 gets a selector of each kind, tmpl2 gets one, and tmpl3 keeps an empty list.
    selector("ps1", "PayeeTemplateSelector", "S1", "pPayee", "Landlord", "tmpl1");
    selector("is1", "ImportSourceTemplateSelector", "S2", "pDetailsExpression", "ACME.*", "tmpl1");
    selector("ps2", "PayeeTemplateSelector", "S3", "pPayee", "Café", "tmpl2");
}

} // namespace orvtest
