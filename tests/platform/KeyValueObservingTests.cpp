/*
 * Checks which observers hear of a change to a keyed value, when they hear it and what the notice
 * carries. The tests change small model objects and compare the notices that a Recorder has
 * collected. A write through setValueForKeyPath is announced around the call to setValueForKey,
 * unless the class sends its own notices, as Account does for its balance. Assigning a field
 * directly announces nothing, which the tests use to prepare state. Observed paths may run through
 * several objects or name computed keys, and the observation has to move along when an object on
 * the path is replaced.
 */
#include "platform/KeyValueCoding.h"
#include "support/CallError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orv;

namespace {

class ObservedPerson : public KeyValueCoding {
public:
    QString name;

    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("name"))
            return name;
        return KeyValueCoding::valueForKey(key);
    }
    bool setValueForKey(const QVariant& value, const QString& key, Error* error) override
    {
        if (key == QLatin1String("name")) {
            name = value.toString();
            return true;
        }
        return KeyValueCoding::setValueForKey(value, key, error);
    }
};

// An account with plain keys, a computed title, a list, an owner and a hand-notified balance.
class Account : public KeyValueCoding {
public:
    // These defaults make the first title "Cash (EUR)", which the tests on dependent keys expect
    // as the old value.
    QString name = QStringLiteral("Cash");
    QString currency = QStringLiteral("EUR");
    qint64 balance = 0;
    QVariantList items;
    std::shared_ptr<ObservedPerson> owner;

    void setBalance(qint64 value)
    {
        // The order matters: the old value is taken at willChange and the new one at didChange, so
        // the assignment has to lie between them. Both calls must name the same key to form a
        // pair.
        willChangeValueForKey(QStringLiteral("balance"));
        balance = value;
        didChangeValueForKey(QStringLiteral("balance"));
    }

    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("name"))
            return name;
        if (key == QLatin1String("currency"))
            return currency;
        if (key == QLatin1String("title"))
            return QStringLiteral("%1 (%2)").arg(name, currency);
        // Without an owner the answer is an invalid variant and not an empty string, so observers
        // can tell a missing owner from one without a name.
        if (key == QLatin1String("ownerName"))
            return owner ? QVariant(owner->name) : QVariant();
        if (key == QLatin1String("balance"))
            return balance;
        if (key == QLatin1String("items"))
            return items;
        if (key == QLatin1String("owner"))
            return variantFromObject(owner);
        return KeyValueCoding::valueForKey(key);
    }

    bool setValueForKey(const QVariant& value, const QString& key, Error* error) override
    {
        // Plain keys only assign their field, because the notices are sent around this call. The
        // balance goes through setBalance, which sends its own. For the owner, the cast leaves a
        // null pointer when the variant holds no object or one of another class, so writing an
        // invalid variant clears it.
        if (key == QLatin1String("name"))
            name = value.toString();
        else if (key == QLatin1String("currency"))
            currency = value.toString();
        else if (key == QLatin1String("balance"))
            setBalance(value.toLongLong());
        else if (key == QLatin1String("items"))
            items = value.toList();
        else if (key == QLatin1String("owner"))
            owner = std::dynamic_pointer_cast<ObservedPerson>(objectFromVariant(value));
        else
            return KeyValueCoding::setValueForKey(value, key, error);
        return true;
    }

    // Returning true for "balance" as well would announce a keyed write twice, once around
    // setValueForKey and once inside setBalance.
    bool automaticallyNotifiesObserversForKey(const QString& key) const override { return key != QLatin1String("balance"); }

    // Names the paths whose change also changes a computed key. "title" needs two keys of the same
    // object. "ownerName" needs a path through another object, so it must fire both when the owner
    // is renamed and when the owner is replaced. A computed key missing from this list would
    // change without a notice.
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override
    {
        if (key == QLatin1String("title"))
            return {QStringLiteral("name"), QStringLiteral("currency")};
        if (key == QLatin1String("ownerName"))
            return {QStringLiteral("owner.name")};
        return {};
    }
};

struct Notice {
    QString keyPath;
    // Not owned; used to compare identity with the object that was observed.
    KeyValueCoding* object = nullptr;
    KeyValueChange change;
    void* context = nullptr;
    // Read from the object during the callback, which shows whether the notice came before or
    // after the change took place.
    QVariant valueWhenNoticed;
};

class Recorder : public KeyValueObserver {
public:
    QList<Notice> notices;
    // Runs after the notice has been stored, so a callback that removes its own observer still
    // leaves that notice in the list.
    std::function<void(const Notice&)> onNotice;

    void observeValueForKeyPath(const QString& keyPath, KeyValueCoding* object, const KeyValueChange& change, void* context) override
    {
        notices.append({keyPath, object, change, context, object->valueForKeyPath(keyPath)});
        if (onNotice)
            onNotice(notices.last());
    }
};

// Asks for both values. A notice carries only what was asked for at registration, and the other
// fields stay invalid.
constexpr KeyValueObservingOptions kNewAndOld = KeyValueObservingOptionNew | KeyValueObservingOptionOld;

} // namespace

TEST(KeyValueObserving, PriorAndAfterNoticesCarryOldAndNewInOrder)
{
    auto account = std::make_shared<Account>();
    Recorder recorder;
    // Only the address of this variable matters, as a mark that comes back with each notice.
    int context = 0;
    account->addObserver(&recorder, QStringLiteral("name"), kNewAndOld | KeyValueObservingOptionPrior, &context);

    ASSERT_TRUE(account->setValueForKeyPath(QStringLiteral("Savings"), QStringLiteral("name")));
    // One write gives two notices, because the prior option adds one before the change to the
    // usual one after it.
    ASSERT_EQ(recorder.notices.size(), 2);
    const Notice& prior = recorder.notices[0];
    EXPECT_TRUE(prior.change.isPrior);
    EXPECT_EQ(prior.change.kind, KeyValueChangeKind::Setting);
    EXPECT_EQ(prior.change.oldValue, QVariant(QStringLiteral("Cash")));
    // The new value was asked for, but it does not exist yet when the prior notice is sent.
    EXPECT_FALSE(prior.change.newValue.isValid());
    EXPECT_EQ(prior.valueWhenNoticed, QVariant(QStringLiteral("Cash"))); // sent before the change
    const Notice& after = recorder.notices[1];
    EXPECT_FALSE(after.change.isPrior);
    EXPECT_EQ(after.change.oldValue, QVariant(QStringLiteral("Cash")));
    EXPECT_EQ(after.change.newValue, QVariant(QStringLiteral("Savings")));
    EXPECT_EQ(after.valueWhenNoticed, QVariant(QStringLiteral("Savings")));
    EXPECT_EQ(after.object, account.get());
    EXPECT_EQ(after.context, &context);
    EXPECT_EQ(after.keyPath, QStringLiteral("name"));
}

TEST(KeyValueObserving, OptionsDecideWhatANoticeCarries)
{
    auto account = std::make_shared<Account>();
    Recorder plain;
    Recorder initial;
    Recorder initialWithNew;
    // Without options, registering sends nothing. The initial option sends one notice at once,
    // from inside addObserver, and that one has the current value only if the new value was asked
    // for too.
    account->addObserver(&plain, QStringLiteral("name"));
    account->addObserver(&initial, QStringLiteral("name"), KeyValueObservingOptionInitial);
    account->addObserver(&initialWithNew, QStringLiteral("name"), KeyValueObservingOptionInitial | KeyValueObservingOptionNew);

    EXPECT_TRUE(plain.notices.isEmpty());
    ASSERT_EQ(initial.notices.size(), 1);
    EXPECT_FALSE(initial.notices[0].change.newValue.isValid());
    ASSERT_EQ(initialWithNew.notices.size(), 1);
    EXPECT_EQ(initialWithNew.notices[0].change.newValue, QVariant(QStringLiteral("Cash")));

    // The write goes through orvtest::callError(), and its text is printed if the write is
    // refused, so a failure names its cause.
    EXPECT_TRUE(account->setValueForKeyPath(QStringLiteral("Giro"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText();
    ASSERT_EQ(plain.notices.size(), 1);
    // A notice without options still arrives, but it says only that something changed.
    EXPECT_FALSE(plain.notices[0].change.oldValue.isValid());
    EXPECT_FALSE(plain.notices[0].change.newValue.isValid());
    EXPECT_EQ(initialWithNew.notices.last().change.newValue, QVariant(QStringLiteral("Giro")));
}

TEST(KeyValueObserving, DependentKeysFire)
{
    auto account = std::make_shared<Account>();
    Recorder recorder;
    // Nothing ever sets "title" itself; its notices come only from writes to the two keys it
    // depends on.
    account->addObserver(&recorder, QStringLiteral("title"), kNewAndOld);

    EXPECT_TRUE(account->setValueForKeyPath(QStringLiteral("USD"), QStringLiteral("currency"), orvtest::callError()))
        << orvtest::callErrorText();
    EXPECT_TRUE(account->setValueForKeyPath(QStringLiteral("Wallet"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText();
    ASSERT_EQ(recorder.notices.size(), 2);
    // The old title has to be computed before the currency is stored: "Cash (EUR)" becomes "Cash
    // (USD)". Reading it afterwards would give the new text twice.
    EXPECT_EQ(recorder.notices[0].change.oldValue, QVariant(QStringLiteral("Cash (EUR)")));
    EXPECT_EQ(recorder.notices[0].change.newValue, QVariant(QStringLiteral("Cash (USD)")));
    EXPECT_EQ(recorder.notices[1].change.newValue, QVariant(QStringLiteral("Wallet (USD)")));

    EXPECT_TRUE(account->setValueForKeyPath(10, QStringLiteral("balance"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(recorder.notices.size(), 2); // an unrelated key
}

TEST(KeyValueObserving, DependentKeyPathsThroughOtherObjectsFollowReplacement)
{
    auto account = std::make_shared<Account>();
    auto ann = std::make_shared<ObservedPerson>();
    auto bob = std::make_shared<ObservedPerson>();
    ann->name = QStringLiteral("Ann");
    bob->name = QStringLiteral("Bob");
    // Assigned before the observer is added, so registration finds ann on the path and starts to
    // follow her.
    account->owner = ann;

    Recorder recorder;
    account->addObserver(&recorder, QStringLiteral("ownerName"), kNewAndOld);
    // The write is made on ann and not on the account, yet the account's observer hears of it,
    // because "ownerName" depends on "owner.name".
    EXPECT_TRUE(ann->setValueForKeyPath(QStringLiteral("Anna"), QStringLiteral("name"), orvtest::callError())) << orvtest::callErrorText();
    ASSERT_EQ(recorder.notices.size(), 1);
    EXPECT_EQ(recorder.notices[0].change.oldValue, QVariant(QStringLiteral("Ann")));
    EXPECT_EQ(recorder.notices[0].change.newValue, QVariant(QStringLiteral("Anna")));

    // Replacing the owner must do two things: announce the new name, and move the observation from
    // ann to bob. The later writes check both halves, since ann's rename adds no notice and bob's
    // does.
    EXPECT_TRUE(account->setValueForKeyPath(variantFromObject(bob), QStringLiteral("owner"), orvtest::callError()))
        << orvtest::callErrorText();
    ASSERT_EQ(recorder.notices.size(), 2);
    EXPECT_EQ(recorder.notices[1].change.newValue, QVariant(QStringLiteral("Bob")));

    EXPECT_TRUE(ann->setValueForKeyPath(QStringLiteral("Annie"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText(); // no longer the owner
    EXPECT_EQ(recorder.notices.size(), 2);
    EXPECT_TRUE(bob->setValueForKeyPath(QStringLiteral("Robert"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText();
    ASSERT_EQ(recorder.notices.size(), 3);
    EXPECT_EQ(recorder.notices[2].change.newValue, QVariant(QStringLiteral("Robert")));
}

TEST(KeyValueObserving, KeyPathsMoveToReplacedObjects)
{
    auto account = std::make_shared<Account>();
    auto ann = std::make_shared<ObservedPerson>();
    auto bob = std::make_shared<ObservedPerson>();
    ann->name = QStringLiteral("Ann");
    bob->name = QStringLiteral("Bob");

    Recorder recorder;
    // The path may be observed while its middle is still missing. The observation then waits at
    // the account and reaches on to the owner as soon as one is set.
    account->addObserver(&recorder, QStringLiteral("owner.name"), kNewAndOld);
    EXPECT_TRUE(account->setValueForKeyPath(variantFromObject(ann), QStringLiteral("owner"), orvtest::callError()))
        << orvtest::callErrorText();
    ASSERT_EQ(recorder.notices.size(), 1);
    EXPECT_FALSE(recorder.notices[0].change.oldValue.isValid()); // there was no owner
    EXPECT_EQ(recorder.notices[0].change.newValue, QVariant(QStringLiteral("Ann")));

    // The write walks the same path that is observed. It lands on ann and is reported once, not
    // once for each object on the way.
    ASSERT_TRUE(account->setValueForKeyPath(QStringLiteral("Anna"), QStringLiteral("owner.name")));
    ASSERT_EQ(recorder.notices.size(), 2);
    EXPECT_EQ(recorder.notices[1].change.newValue, QVariant(QStringLiteral("Anna")));

    EXPECT_TRUE(account->setValueForKeyPath(variantFromObject(bob), QStringLiteral("owner"), orvtest::callError()))
        << orvtest::callErrorText();
    EXPECT_TRUE(ann->setValueForKeyPath(QStringLiteral("Ann again"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText();
    // Two writes came before this, but only one notice was added: ann had left the path when she
    // was renamed.
    ASSERT_EQ(recorder.notices.size(), 3);
    EXPECT_EQ(recorder.notices[2].change.oldValue, QVariant(QStringLiteral("Anna")));
    EXPECT_EQ(recorder.notices[2].change.newValue, QVariant(QStringLiteral("Bob")));

    EXPECT_TRUE(account->setValueForKeyPath(QVariant(), QStringLiteral("owner"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(bob->setValueForKeyPath(QStringLiteral("Robert"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText();
    // Clearing the owner gives the fourth notice. Bob's rename after that gives none, since he is
    // no longer reachable from the account.
    EXPECT_EQ(recorder.notices.size(), 4);
    // Neither person may keep a registration once it is off the path, or the observer would go on
    // hearing from it.
    EXPECT_EQ(ann->observationCount() + bob->observationCount(), 0);
}

TEST(KeyValueObserving, ToManyChangesCarryKindIndexesAndElements)
{
    auto account = std::make_shared<Account>();
    account->items = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    Recorder recorder;
    account->addObserver(&recorder, QStringLiteral("items"), kNewAndOld | KeyValueObservingOptionPrior);

    // Values and indexes are paired as given, x with 3 and y with 1, and the indexes are positions
    // in the finished list. From a, b, c this makes a, y, b, x, c.
    ASSERT_TRUE(account->insertValuesAtIndexes({QStringLiteral("x"), QStringLiteral("y")}, {3, 1}, QStringLiteral("items")));
    EXPECT_EQ(account->items,
              (QVariantList{QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("c")}));
    // For a removal the indexes count in the list as it was: 0 and 4 are a and c, which leaves y,
    // b, x. The replacement at 1 then swaps b for z.
    ASSERT_TRUE(account->removeValuesAtIndexes({0, 4}, QStringLiteral("items")));
    ASSERT_TRUE(account->replaceValuesAtIndexes({1}, {QStringLiteral("z")}, QStringLiteral("items")));
    EXPECT_EQ(account->items, (QVariantList{QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("x")}));

    // Three edits with a prior and an after notice each.
    ASSERT_EQ(recorder.notices.size(), 6);
    // Indexes arrive in ascending order with their elements in step, so an insertion given as 3, 1
    // is reported as 1, 3 with y before x. An insertion has no old elements and a removal no new
    // ones.
    const struct {
        KeyValueChangeKind kind;
        QList<qsizetype> indexes;
        QVariant old;
        QVariant added;
    } expected[] = {
        {KeyValueChangeKind::Insertion, {1, 3}, QVariant(), QVariantList{QStringLiteral("y"), QStringLiteral("x")}},
        {KeyValueChangeKind::Removal, {0, 4}, QVariantList{QStringLiteral("a"), QStringLiteral("c")}, QVariant()},
        {KeyValueChangeKind::Replacement, {1}, QVariantList{QStringLiteral("b")}, QVariantList{QStringLiteral("z")}},
    };
    for (int i = 0; i < 3; ++i) {
        // Notices come in pairs, so edit i has its prior notice at 2i and its after notice at 2i +
        // 1.
        const KeyValueChange& prior = recorder.notices[2 * i].change;
        const KeyValueChange& after = recorder.notices[2 * i + 1].change;
        EXPECT_TRUE(prior.isPrior) << i;
        EXPECT_EQ(prior.kind, expected[i].kind) << i;
        EXPECT_EQ(prior.indexes, expected[i].indexes) << i;
        EXPECT_EQ(after.kind, expected[i].kind) << i;
        EXPECT_EQ(after.indexes, expected[i].indexes) << i;
        EXPECT_EQ(after.oldValue, expected[i].old) << i;
        EXPECT_EQ(after.newValue, expected[i].added) << i;
    }

    Error error;
    // The list has 3 elements by now, so index 7 is out of range. The next two calls are refused
    // for a repeated index and for a value that has no index.
    EXPECT_FALSE(account->removeValuesAtIndexes({7}, QStringLiteral("items"), &error));
    EXPECT_TRUE(error.is(ORVKeyValueCodingErrorDomain, ORVIndexOutOfRangeError));
    EXPECT_FALSE(account->replaceValuesAtIndexes({0, 0}, {1, 2}, QStringLiteral("items"), &error));
    EXPECT_FALSE(account->insertValuesAtIndexes({1}, {}, QStringLiteral("items"), &error));
    EXPECT_EQ(recorder.notices.size(), 6); // refused edits change nothing and say nothing
}

TEST(KeyValueObserving, ToManyChangesSeenThroughAPathArriveAsSettings)
{
    auto inner = std::make_shared<Account>();
    Recorder recorder;
    inner->addObserver(&recorder, QStringLiteral("items"), KeyValueObservingOptionNew);
    // The same edit is seen in two ways: directly as a list, and through an operator that gives a
    // single number.
    inner->addObserver(&recorder, QStringLiteral("items.@count"), KeyValueObservingOptionNew);
    EXPECT_TRUE((inner->insertValuesAtIndexes({1}, {0}, QStringLiteral("items"), orvtest::callError()))) << orvtest::callErrorText();
    ASSERT_EQ(recorder.notices.size(), 2);
    EXPECT_EQ(recorder.notices[0].change.kind, KeyValueChangeKind::Insertion);
    // Indexes mean nothing for a count, so the change arrives as a new value, here 1 after the
    // first insertion.
    EXPECT_EQ(recorder.notices[1].change.kind, KeyValueChangeKind::Setting);
    EXPECT_EQ(recorder.notices[1].change.newValue.toLongLong(), 1);
}

TEST(KeyValueObserving, ManualNotificationIsSentOnceByTheSetter)
{
    auto account = std::make_shared<Account>();
    Recorder recorder;
    account->addObserver(&recorder, QStringLiteral("balance"), kNewAndOld);
    EXPECT_TRUE(account->setValueForKeyPath(250, QStringLiteral("balance"), orvtest::callError())) << orvtest::callErrorText();
    account->setBalance(300);
    // One notice for each way of changing the balance. The keyed write ends in setBalance as well,
    // and since automatic notices are off for this key, it is not announced a second time.
    ASSERT_EQ(recorder.notices.size(), 2);
    EXPECT_EQ(recorder.notices[0].change.oldValue.toLongLong(), 0);
    EXPECT_EQ(recorder.notices[0].change.newValue.toLongLong(), 250);
    EXPECT_EQ(recorder.notices[1].change.oldValue.toLongLong(), 250);
    EXPECT_EQ(recorder.notices[1].change.newValue.toLongLong(), 300);
}

TEST(KeyValueObserving, NestedNoticesPairUp)
{
    auto account = std::make_shared<Account>();
    Recorder recorder;
    account->addObserver(&recorder, QStringLiteral("name"), kNewAndOld);
    // The calls pair like brackets. The outer willChange keeps "Cash" and the inner one keeps
    // "one". The first didChange closes the inner pair, so its notice comes first with "one" as
    // the old value, and the second closes the outer pair with "Cash". Both see "two" as the new
    // value.
    account->willChangeValueForKey(QStringLiteral("name"));
    account->name = QStringLiteral("one");
    account->willChangeValueForKey(QStringLiteral("name"));
    account->name = QStringLiteral("two");
    account->didChangeValueForKey(QStringLiteral("name"));
    account->didChangeValueForKey(QStringLiteral("name"));
    ASSERT_EQ(recorder.notices.size(), 2);
    EXPECT_EQ(recorder.notices[0].change.oldValue, QVariant(QStringLiteral("one")));
    EXPECT_EQ(recorder.notices[1].change.oldValue, QVariant(QStringLiteral("Cash")));
    EXPECT_EQ(recorder.notices[1].change.newValue, QVariant(QStringLiteral("two")));
}

TEST(KeyValueObserving, RemovalIsHarmlessAndPrecise)
{
    auto account = std::make_shared<Account>();
    Recorder recorder;
    int first = 0;
    int second = 0;
    // Removing what was never added answers false and does nothing else, with or without a
    // context.
    EXPECT_FALSE(account->removeObserver(&recorder, QStringLiteral("name"))); // never observed
    EXPECT_FALSE(account->removeObserver(&recorder, QStringLiteral("name"), &first));

    // The same observer and path under two contexts are two separate observations, each with its
    // own notices.
    account->addObserver(&recorder, QStringLiteral("name"), 0, &first);
    account->addObserver(&recorder, QStringLiteral("name"), 0, &second);
    EXPECT_EQ(account->observationCount(), 2);
    // Naming the context removes just that observation, so a second try finds nothing while the
    // other one goes on.
    EXPECT_TRUE(account->removeObserver(&recorder, QStringLiteral("name"), &first));
    EXPECT_FALSE(account->removeObserver(&recorder, QStringLiteral("name"), &first));
    EXPECT_TRUE(account->setValueForKeyPath(QStringLiteral("x"), QStringLiteral("name"), orvtest::callError())) << orvtest::callErrorText();
    ASSERT_EQ(recorder.notices.size(), 1);
    EXPECT_EQ(recorder.notices[0].context, &second);

    // Leaving out the context also finds an observation that was added with one.
    EXPECT_TRUE(account->removeObserver(&recorder, QStringLiteral("name")));
    EXPECT_EQ(account->observationCount(), 0);
    EXPECT_TRUE(account->setValueForKeyPath(QStringLiteral("y"), QStringLiteral("name"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(recorder.notices.size(), 1);
}

TEST(KeyValueObserving, ObserversAndObjectsMayGoInEitherOrder)
{
    auto account = std::make_shared<Account>();
    auto owner = std::make_shared<ObservedPerson>();
    account->owner = owner;
    {
        // Goes out of scope while still registered. Its end must remove it from the account and
        // from the owner further along the path, because both would otherwise keep a pointer to a
        // dead observer.
        Recorder shortLived;
        account->addObserver(&shortLived, QStringLiteral("owner.name"));
    }
    EXPECT_EQ(account->observationCount(), 0);
    EXPECT_EQ(owner->observationCount(), 0);
    EXPECT_TRUE(owner->setValueForKeyPath(QStringLiteral("still fine"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText();

    Recorder recorder;
    account->addObserver(&recorder, QStringLiteral("owner.name"));
    account.reset(); // the observed object goes first
    // The owner outlives the account through the local pointer. Its rename must not follow the
    // observation back to the account that is gone, and the recorder hears nothing.
    EXPECT_TRUE(owner->setValueForKeyPath(QStringLiteral("later"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText();
    EXPECT_TRUE(recorder.notices.isEmpty());
}

TEST(KeyValueObserving, ObserversMayRemoveThemselvesWhileNotified)
{
    auto account = std::make_shared<Account>();
    Recorder quitter;
    Recorder stayer;
    // Removes the observer in the middle of a delivery, at the prior notice. The notice after the
    // same change must then be dropped, and the other observer must not be skipped.
    quitter.onNotice = [&](const Notice&) { account->removeObserver(&quitter, QStringLiteral("name")); };
    account->addObserver(&quitter, QStringLiteral("name"), KeyValueObservingOptionPrior);
    account->addObserver(&stayer, QStringLiteral("name"));
    EXPECT_TRUE(account->setValueForKeyPath(QStringLiteral("a"), QStringLiteral("name"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(account->setValueForKeyPath(QStringLiteral("b"), QStringLiteral("name"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(quitter.notices.size(), 1); // only the prior notice of the first change
    // This observer did not ask for prior notices, so two writes give it two.
    EXPECT_EQ(stayer.notices.size(), 2);
}

TEST(KeyValueObserving, CopiesStartUnobserved)
{
    Account original;
    Recorder recorder;
    original.addObserver(&recorder, QStringLiteral("name"));
    // A copy takes over the fields but no observers, otherwise the recorder would hear of an
    // object it never registered with.
    Account copy = original;
    EXPECT_EQ(copy.observationCount(), 0);
    EXPECT_TRUE(copy.setValueForKeyPath(QStringLiteral("copy"), QStringLiteral("name"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(recorder.notices.isEmpty());
    EXPECT_TRUE(original.setValueForKeyPath(QStringLiteral("original"), QStringLiteral("name"), orvtest::callError()))
        << orvtest::callErrorText();
    // Being copied does not disturb the observers of the original.
    EXPECT_EQ(recorder.notices.size(), 1);
}

namespace {

// Holds one object under "item", announced when replaced through setValueForKeyPath.
class KeyValueObservingHolder : public KeyValueCoding {
public:
    // Holds any KeyValueCoding object, so that a test can swap an account for an object of quite
    // another class at the same place in a path.
    ObjectRef item;
    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("item"))
            return variantFromObject(item);
        return KeyValueCoding::valueForKey(key);
    }
    bool setValueForKey(const QVariant& value, const QString& key, Error* error) override
    {
        if (key == QLatin1String("item")) {
            // A variant without an object sets this to null, which is how the item is taken away
            // in the tests.
            item = objectFromVariant(value);
            return true;
        }
        return KeyValueCoding::setValueForKey(value, key, error);
    }
};

// Another class with a "title": it depends on "text", where an account's depends on its name and currency.
class KeyValueObservingBadge : public KeyValueCoding {
public:
    QString text = QStringLiteral("badge");
    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("text"))
            return text;
        if (key == QLatin1String("title"))
            return QStringLiteral("[%1]").arg(text);
        return KeyValueCoding::valueForKey(key);
    }
    bool setValueForKey(const QVariant& value, const QString& key, Error* error) override
    {
        if (key == QLatin1String("text")) {
            text = value.toString();
            return true;
        }
        return KeyValueCoding::setValueForKey(value, key, error);
    }
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override
    {
        // With two classes answering "title" in different ways, the dependencies have to be asked
        // of the object now on the path and cannot be remembered by key alone.
        if (key == QLatin1String("title"))
            return {QStringLiteral("text")};
        return {};
    }
};

// Fills the fields directly, so nothing is announced. The owner is a new person for each account,
// and the currency keeps its default, which is why the titles below end in "(EUR)" until it is
// changed.
std::shared_ptr<Account> KeyValueObservingAccount(const QString& name, const QString& ownerName)
{
    auto account = std::make_shared<Account>();
    account->name = name;
    account->owner = std::make_shared<ObservedPerson>();
    account->owner->name = ownerName;
    return account;
}

// Takes the base class by reference, so the same helper writes to holders, accounts, badges and
// owners. The result only says whether the write was accepted.
bool KeyValueObservingSet(KeyValueCoding& object, const QVariant& value, const char* keyPath)
{
    return object.setValueForKeyPath(value, QString::fromLatin1(keyPath));
}

} // namespace

TEST(KeyValueObserving, AReplacedObjectTakesItsDependentPathsAlongAndTheOldOneFallsSilent)
{
    // Paths through "item" with dependents (a title on two keys, an owner's name two objects on),
    // the item replaced by accounts and by an object whose title depends on other keys.
    const auto first = KeyValueObservingAccount(QStringLiteral("Cash"), QStringLiteral("Ann"));
    const auto second = KeyValueObservingAccount(QStringLiteral("Bank"), QStringLiteral("Bob"));
    const auto badge = std::make_shared<KeyValueObservingBadge>();
    KeyValueObservingHolder holder;
    // The first account is in place before the observers are added, and neither asks for an
    // initial notice, so both counts start at 0.
    holder.item = first;
    Recorder title;
    Recorder ownerName;
    holder.addObserver(&title, QStringLiteral("item.title"), KeyValueObservingOptionNew);
    holder.addObserver(&ownerName, QStringLiteral("item.ownerName"), KeyValueObservingOptionNew);

    // One write together with the state expected after it. The two counts are running totals and
    // not the notices of this step alone.
    struct Step {
        const char* what;
        // Called only when the loop reaches the step, so it acts on what the steps before it have
        // left behind.
        std::function<bool()> change;
        int titleNotices;
        int ownerNotices;
        QVariant titleValue; // the last title notice's value
        QVariant ownerValue;
    };
    // Looks up the owner when it is called, so a step reaches the owner the account has at that
    // moment. The account must have one, since the pointer is followed unchecked.
    const auto ownerOf = [](const std::shared_ptr<Account>& account) -> KeyValueCoding& { return *account->owner; };
    // The order of the steps matters. The first account is renamed and its owner too while it is
    // off the path, without notices; on its return the title is "Old (USD)" and the owner "Ann2",
    // so the values are read afresh. The badge has no "ownerName", so swapping it in sends an
    // invalid value. Later the first account gets the second's owner. Both then share one person,
    // and a rename made through the second account counts again.
    const QList<Step> steps{
        {"first's currency",
         [&] { return KeyValueObservingSet(*first, QStringLiteral("USD"), "currency"); },
         1,
         0,
         QStringLiteral("Cash (USD)"),
         {}},
        {"replaced by the second", [&] { return KeyValueObservingSet(holder, variantFromObject(second), "item"); }, 2, 1,
         QStringLiteral("Bank (EUR)"), QStringLiteral("Bob")},
        {"first's name, no longer shown", [&] { return KeyValueObservingSet(*first, QStringLiteral("Old"), "name"); }, 2, 1,
         QStringLiteral("Bank (EUR)"), QStringLiteral("Bob")},
        {"first's owner, no longer shown", [&] { return KeyValueObservingSet(ownerOf(first), QStringLiteral("Ann2"), "name"); }, 2, 1,
         QStringLiteral("Bank (EUR)"), QStringLiteral("Bob")},
        {"second's name", [&] { return KeyValueObservingSet(*second, QStringLiteral("Bank 2"), "name"); }, 3, 1,
         QStringLiteral("Bank 2 (EUR)"), QStringLiteral("Bob")},
        {"second's owner's name", [&] { return KeyValueObservingSet(ownerOf(second), QStringLiteral("Robert"), "name"); }, 3, 2,
         QStringLiteral("Bank 2 (EUR)"), QStringLiteral("Robert")},
        {"replaced by the badge",
         [&] { return KeyValueObservingSet(holder, variantFromObject(badge), "item"); },
         4,
         3,
         QStringLiteral("[badge]"),
         {}},
        {"the badge's text",
         [&] { return KeyValueObservingSet(*badge, QStringLiteral("new"), "text"); },
         5,
         3,
         QStringLiteral("[new]"),
         {}},
        {"second's currency, no longer shown",
         [&] { return KeyValueObservingSet(*second, QStringLiteral("CHF"), "currency"); },
         5,
         3,
         QStringLiteral("[new]"),
         {}},
        {"back to the first", [&] { return KeyValueObservingSet(holder, variantFromObject(first), "item"); }, 6, 4,
         QStringLiteral("Old (USD)"), QStringLiteral("Ann2")},
        {"the badge's text, no longer shown", [&] { return KeyValueObservingSet(*badge, QStringLiteral("gone"), "text"); }, 6, 4,
         QStringLiteral("Old (USD)"), QStringLiteral("Ann2")},
        {"first's owner replaced", [&] { return KeyValueObservingSet(*first, variantFromObject(second->owner), "owner"); }, 6, 5,
         QStringLiteral("Old (USD)"), QStringLiteral("Robert")},
        {"the owner it had, no longer shown", [&] { return KeyValueObservingSet(ownerOf(second), QStringLiteral("Rob"), "name"); }, 6, 6,
         QStringLiteral("Old (USD)"), QStringLiteral("Rob")},
        {"no item", [&] { return KeyValueObservingSet(holder, QVariant(), "item"); }, 7, 7, QVariant(), QVariant()},
        {"first's name, no longer shown", [&] { return KeyValueObservingSet(*first, QStringLiteral("Last"), "name"); }, 7, 7, QVariant(),
         QVariant()},
    };
    for (const Step& step : steps) {
        // Stops at the first failure, because each later step builds on the state and totals of
        // this one. The text names the step that failed.
        ASSERT_TRUE(step.change()) << step.what;
        ASSERT_EQ(title.notices.size(), step.titleNotices) << step.what;
        ASSERT_EQ(ownerName.notices.size(), step.ownerNotices) << step.what;
        // There is a last title notice from the first step on, as the count checked above shows.
        EXPECT_EQ(title.notices.last().change.newValue, step.titleValue) << step.what;
        // The first step gives no owner notice, and last() must not be called on an empty list.
        if (step.ownerNotices > 0) {
            EXPECT_EQ(ownerName.notices.last().change.newValue, step.ownerValue) << step.what;
        }
    }
}

TEST(KeyValueObserving, NoticesCarryWhatTheKeyPathAnswersAtThatMoment)
{
    // The value a notice carries is the key path's value then, also where the objects along the
    // path changed without a notice or the path goes on through a list.
    auto account = KeyValueObservingAccount(QStringLiteral("Cash"), QStringLiteral("Ann"));
    // Keeps ann alive after the account has let go of her, so that she can still be renamed.
    const auto ann = account->owner;
    const auto bob = std::make_shared<ObservedPerson>();
    bob->name = QStringLiteral("Bob");
    KeyValueObservingHolder holder;
    holder.item = account;
    Recorder recorder;
    holder.addObserver(&recorder, QStringLiteral("item.owner.name"), kNewAndOld);
    Recorder count;
    // The initial option gives this recorder its first notice during registration, with a count of
    // 0.
    holder.addObserver(&count, QStringLiteral("item.items.@count"), KeyValueObservingOptionNew | KeyValueObservingOptionInitial);

    // The owner changes without a notice: the observation still follows Ann, but what a notice
    // from her carries is what the path answers, Bob's name.
    account->owner = bob;
    ASSERT_TRUE(KeyValueObservingSet(*ann, QStringLiteral("Anna"), "name"));
    ASSERT_EQ(recorder.notices.size(), 1);
    EXPECT_EQ(recorder.notices[0].change.newValue, QVariant(QStringLiteral("Bob")));
    // The path answered Bob both before and after ann's rename, so the old value is his name as
    // well. Values remembered from the time of registration would give "Ann" here.
    EXPECT_EQ(recorder.notices[0].change.oldValue, QVariant(QStringLiteral("Bob")));
    EXPECT_EQ(recorder.notices[0].change.newValue, recorder.notices[0].valueWhenNoticed);

    ASSERT_EQ(count.notices.size(), 1);
    EXPECT_EQ(count.notices[0].change.newValue, QVariant(qint64(0)));
    ASSERT_TRUE(KeyValueObservingSet(*account, QVariantList{1, 2, 3}, "items"));
    // The list is replaced by one of 3 elements, which the count path reports, while the path to
    // the owner's name is not affected.
    ASSERT_EQ(count.notices.size(), 2);
    EXPECT_EQ(count.notices[1].change.newValue, QVariant(qint64(3)));
    const auto other = KeyValueObservingAccount(QStringLiteral("Other"), QStringLiteral("Cy"));
    // Set directly before the swap, so the count can only be read once the new account is on the
    // path.
    other->items = {1};
    ASSERT_TRUE(KeyValueObservingSet(holder, variantFromObject(other), "item"));
    // One swap reaches both recorders: the count goes from 3 to 1, and the name from "Bob" to
    // "Cy".
    ASSERT_EQ(count.notices.size(), 3);
    EXPECT_EQ(count.notices[2].change.newValue, QVariant(qint64(1)));
    ASSERT_EQ(recorder.notices.size(), 2);
    EXPECT_EQ(recorder.notices[1].change.oldValue, QVariant(QStringLiteral("Bob")));
    EXPECT_EQ(recorder.notices[1].change.newValue, QVariant(QStringLiteral("Cy")));
}

TEST(KeyValueObserving, AnObjectLetGoAsItIsReplacedTakesNothingWithIt)
{
    // The holder has the only reference: the old item goes while its replacement is announced.
    KeyValueObservingHolder holder;
    holder.item = KeyValueObservingAccount(QStringLiteral("Cash"), QStringLiteral("Ann"));
    // A weak pointer shows whether the old account is gone without keeping it alive itself.
    std::weak_ptr<KeyValueCoding> weakFirst = holder.item;
    Recorder recorder;
    holder.addObserver(&recorder, QStringLiteral("item.ownerName"), KeyValueObservingOptionNew);
    const auto second = KeyValueObservingAccount(QStringLiteral("Bank"), QStringLiteral("Bob"));
    // The assignment inside setValueForKey drops the last reference, so the old account and its
    // owner end between the notice before the change and the one after it. Moving the observation
    // must not touch them after that point.
    ASSERT_TRUE(KeyValueObservingSet(holder, variantFromObject(second), "item"));
    // Shows that the observation holds no owning reference to the objects along its path.
    EXPECT_TRUE(weakFirst.expired());
    ASSERT_EQ(recorder.notices.size(), 1);
    EXPECT_EQ(recorder.notices[0].change.newValue, QVariant(QStringLiteral("Bob")));
    // The new owner is followed although the old end of the path could no longer be asked to let
    // go.
    ASSERT_TRUE(KeyValueObservingSet(*second->owner, QStringLiteral("Robert"), "name"));
    ASSERT_EQ(recorder.notices.size(), 2);
    EXPECT_EQ(recorder.notices[1].change.newValue, QVariant(QStringLiteral("Robert")));
    // Removal at the holder also has to reach the objects further along, so the next rename of the
    // owner adds no notice.
    EXPECT_TRUE(holder.removeObserver(&recorder, QStringLiteral("item.ownerName")));
    ASSERT_TRUE(KeyValueObservingSet(*second->owner, QStringLiteral("Rob"), "name"));
    EXPECT_EQ(recorder.notices.size(), 2);
}
