#include "BankServices/Directory/ORVCContentServiceDirectory.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "support/CallError.h"

#include <gtest/gtest.h>

namespace {

ORVCContentService directoryService(qint64 identifier, const char* container, qint64 siteId = 300, bool beta = false)
{
    ORVCContentService service;
    service.data() = {{QStringLiteral("identifier"), QString::number(identifier)},
                      {QStringLiteral("name"), QStringLiteral("Service %1").arg(identifier)},
                      {QStringLiteral("contentContainer"), QString::fromLatin1(container)},
                      {QStringLiteral("beta"), beta ? QStringLiteral("true") : QStringLiteral("false")},
                      {QStringLiteral("organizationId"), QStringLiteral("12")},
                      {QStringLiteral("organizationName"), QStringLiteral("Example Bank")},
                      {QStringLiteral("siteId"), QString::number(siteId)},
                      {QStringLiteral("siteName"), QStringLiteral("Example Online")},
                      {QStringLiteral("siteHomeUrl"), QStringLiteral("https://www.example-bank.com/")}};
    return service;
}

template <typename T>
std::shared_ptr<T> directoryRoundTrip(const std::shared_ptr<T>& root)
{
    orv::Error error;
    const QByteArray bytes =
        orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(root)), orv::PropertyListFormat::Binary, &error);
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    orv::KeyedUnarchiver unarchiver;
    ORVCContentServiceDatabase::registerClassesWithUnarchiver(unarchiver);
    const QVariant decoded = unarchiver.decodeRootObject(bytes, {}, &error);
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    return std::dynamic_pointer_cast<T>(decoded.value<orv::CodingRef>());
}

QStringList directoryTypes(const QList<ORVCContentServiceContainerRef>& containers)
{
    QStringList types;
    for (const auto& container : containers)
        types.append(container->type());
    return types;
}

TEST(ContentServiceDirectoryTest, AddingServicesFilesThemByOrganizationAndSite)
{
    ORVCContentServiceDatabase directory;
    directory.addContentService(directoryService(1, "stocks"));
    directory.addContentService(directoryService(2, "bank"));
    directory.addContentService(directoryService(3, "credits", 300, true));
    directory.addContentService(directoryService(3, "loans"));
    ASSERT_EQ(directory.containers().size(), 3);
    ASSERT_EQ(directory.sites().size(), 1);
    ASSERT_EQ(directory.organizations().size(), 1);
    const ORVCContentServiceSiteRef site = directory.sites().value(300);
    ASSERT_TRUE(site);
    EXPECT_EQ(directoryTypes(site->contentContainers()),
              (QStringList{QStringLiteral("bank"), QStringLiteral("credits"), QStringLiteral("stocks")}));
    EXPECT_EQ(site->homeURL(), QUrl(QStringLiteral("https://www.example-bank.com/")));
    const auto organization = directory.organizations().value(12);
    EXPECT_EQ(organization->sites().size(), 1);
    EXPECT_EQ(organization->containers().size(), 3);
    EXPECT_EQ(directory.containers().value(3)->type(), QStringLiteral("credits")) << "a known service is not filed again";
}

TEST(ContentServiceDirectoryTest, ArchiveRoundTripKeepsSharedObjectsShared)
{
    auto directory = std::make_shared<ORVCContentServiceDatabase>();
    directory->addContentService(directoryService(1, "stocks"));
    directory->addContentService(directoryService(3, "credits", 300, true));
    directory->addContentService(directoryService(4, "bank", 301));
    const auto restored = directoryRoundTrip(directory);
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->containers().size(), 3);
    const auto card = restored->containers().value(3);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->beta());
    EXPECT_EQ(card->name(), QStringLiteral("Service 3"));
    ASSERT_TRUE(card->site());
    EXPECT_EQ(card->site().get(), restored->sites().value(300).get()) << "the container's site is the directory's site";
    EXPECT_EQ(card->organization().get(), restored->organizations().value(12).get());
    EXPECT_EQ(card->site()->organization().get(), card->organization().get());
    EXPECT_EQ(card->site()->containers().value(3).get(), card.get());
    EXPECT_EQ(restored->organizations().value(12)->sites().size(), 2) << "the organization's lists are rebuilt";
}

TEST(ContentServiceDirectoryTest, SiteArchivedWithoutContainers)
{
    auto site = ORVCContentServiceSite::siteWithId(7, QStringLiteral("Lonely"));
    const auto restored = directoryRoundTrip(site);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->identifier(), 7);
    EXPECT_EQ(restored->name(), QStringLiteral("Lonely"));
    EXPECT_TRUE(restored->containers().isEmpty());
    EXPECT_TRUE(restored->contentContainers().isEmpty());
    EXPECT_FALSE(restored->organization());
    EXPECT_TRUE(restored->description().contains(QStringLiteral("name: Lonely")));
}

} // namespace
