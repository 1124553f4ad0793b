#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"

namespace budgettest {

namespace {

QList<ORVCAccountingDataStoreExtensionRef> budgetBookExtensions(bool withGoals, bool withTemplates)
{
    QList<ORVCAccountingDataStoreExtensionRef> extensions{std::make_shared<ORVCAccountingBudgetExtension>()};
    if (withGoals)
        extensions.append(std::make_shared<ORVCAccountingGoalExtension>());
    if (withTemplates)
        extensions.append(std::make_shared<ORVCAccountingTemplateExtension>());
    return extensions;
}

} // namespace

BudgetBook::BudgetBook(const QString& timeZone, bool withGoals, bool withTemplates)
    : Book(budgetBookExtensions(withGoals, withTemplates), timeZone)
{
    extension = budgetContextExtension(*context);
    EXPECT_TRUE(extension);
    if (withTemplates) {
        templates = templateContextExtension(*context);
        EXPECT_TRUE(templates);
    }
}

ORVCAccountingBudgetRef BudgetBook::budget(const char* name)
{
    orv::Error error;
    auto made = extension->insertNewBudgetWithName(QString::fromUtf8(name), false, usd, std::nullopt, QString(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

void BudgetBook::save()
{
    orv::Error error;
    EXPECT_TRUE(moc()->save(&error)) << error.debugDescription().toStdString();
}

orv::Decimal amount(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

std::string text(const std::optional<orv::Decimal>& value)
{
    return value ? value->toString().toStdString() : std::string("none");
}

} // namespace budgettest
