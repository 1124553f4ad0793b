/*
 * Checks that setting an attribute of a managed object tells an observer once before and once
 * after the change, whether it is set by key or by key path, and not at all after the observer is
 * removed. ChangeRecorder keeps the notices in the order they arrive, and the test counts them
 * after each set.
 */
#include "StoreTestSupport.h"

#include "platform/KeyValueObserving.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {
class ChangeRecorder : public KeyValueObserver {
public:
    struct Notice {
        QString keyPath;
        KeyValueChange change;
    };
    QList<Notice> notices;
    void observeValueForKeyPath(const QString& keyPath, KeyValueCoding*, const KeyValueChange& change, void*) override
    {
        notices.append({keyPath, change});
    }
};
} // namespace

TEST(ManagedObjectObserving, ObserversHearEachAttributeChangeOnceWithOldAndNewValues)
{
    StoreStack stack;
    stack.context->performAndWait([&] {
        const auto account =
            storetest::insert(stack.context, QStringLiteral("PrimaryAccount"), {{QStringLiteral("pName"), QStringLiteral("Checking")}});
        ChangeRecorder recorder;
        // With the prior option one set produces two notices, so the counts below go up in pairs.
        account->addObserver(&recorder, QStringLiteral("pName"),
                             KeyValueObservingOptionOld | KeyValueObservingOptionNew | KeyValueObservingOptionPrior);

        ASSERT_TRUE(account->setValueForKey(QStringLiteral("Savings"), QStringLiteral("pName")));
        ASSERT_EQ(recorder.notices.size(), 2); // prior, then after
        EXPECT_TRUE(recorder.notices[0].change.isPrior);
        EXPECT_EQ(recorder.notices[0].change.oldValue.toString(), QStringLiteral("Checking"));
        EXPECT_FALSE(recorder.notices[1].change.isPrior);
        EXPECT_EQ(recorder.notices[1].change.oldValue.toString(), QStringLiteral("Checking"));
        EXPECT_EQ(recorder.notices[1].change.newValue.toString(), QStringLiteral("Savings"));

        // Through a key path the change is still announced once, by the entity itself.
        recorder.notices.clear();
        ASSERT_TRUE(account->setValueForKeyPath(QStringLiteral("Joint"), QStringLiteral("pName")));
        ASSERT_EQ(recorder.notices.size(), 2);
        EXPECT_EQ(recorder.notices[1].change.newValue.toString(), QStringLiteral("Joint"));

        // The recorder is declared after the account and so is destroyed first; its registration
        // has to end before this block does.
        EXPECT_TRUE(account->removeObserver(&recorder, QStringLiteral("pName")));
        ASSERT_TRUE(account->setValueForKey(QStringLiteral("Closed"), QStringLiteral("pName")));
        // The two notices are those left from the key path change; setting the name to Closed
        // added none.
        EXPECT_EQ(recorder.notices.size(), 2);
    });
}
