#pragma once
// A keyed-archivable directory of content services the way a user looks for them: organization,
// then site, then container. Ownership runs one way so that archives keep shared objects shared
// without cycles of owners: the directory owns everything; a site owns its containers and its
// organization; a container owns its organization and refers to its site weakly; an
// organization refers to its sites and containers weakly (they register themselves when their
// organization is set, so the organization's lists are rebuilt when an archive is read).
// Archives are read from a directory or a site as their root.

#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/ORVBankServicesExport.h"
#include "platform/KeyedCoding.h"

#include <QMap>
#include <QUrl>

namespace orv {
class KeyedUnarchiver;
}

class ORVCContentServiceSite;
class ORVCContentServiceContainer;

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCContentServiceOrganization : public orv::KeyedCoding {
public:
    static std::shared_ptr<ORVCContentServiceOrganization> organizationWithId(qint64 identifier, const QString& name);
    qint64 identifier() const { return m_identifier; }
    void setIdentifier(qint64 identifier) { m_identifier = identifier; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // The sites and containers that name this organization, by id.
    QMap<qint64, std::shared_ptr<ORVCContentServiceSite>> sites() const;
    QMap<qint64, std::shared_ptr<ORVCContentServiceContainer>> containers() const;
    void registerSite(const std::shared_ptr<ORVCContentServiceSite>& site);
    void registerContainer(const std::shared_ptr<ORVCContentServiceContainer>& container);

    QString archivedClassName() const override { return QStringLiteral("ORVCContentServiceOrganization"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    bool initWithCoder(orv::KeyedUnarchiver& coder);

private:
    qint64 m_identifier = 0;
    QString m_name;
    QMap<qint64, std::weak_ptr<ORVCContentServiceSite>> m_sites;
    QMap<qint64, std::weak_ptr<ORVCContentServiceContainer>> m_containers;
};

using ORVCContentServiceOrganizationRef = std::shared_ptr<ORVCContentServiceOrganization>;

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCContentServiceSite : public orv::KeyedCoding,
                                                              public std::enable_shared_from_this<ORVCContentServiceSite> {
public:
    static std::shared_ptr<ORVCContentServiceSite> siteWithId(qint64 identifier, const QString& name);
    qint64 identifier() const { return m_identifier; }
    void setIdentifier(qint64 identifier) { m_identifier = identifier; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QUrl homeURL() const { return m_homeURL; }
    void setHomeURL(const QUrl& url) { m_homeURL = url; }
    ORVCContentServiceOrganizationRef organization() const { return m_organization; }
    void setOrganization(const ORVCContentServiceOrganizationRef& organization);
    // By container identifier; empty when none were set.
    QMap<qint64, std::shared_ptr<ORVCContentServiceContainer>>& containers() { return m_containers; }
    void setContainers(const QMap<qint64, std::shared_ptr<ORVCContentServiceContainer>>& containers) { m_containers = containers; }
    // The containers sorted by their type text.
    QList<std::shared_ptr<ORVCContentServiceContainer>> contentContainers() const;

    QString description() const;
    QString archivedClassName() const override { return QStringLiteral("ORVCContentServiceSite"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    bool initWithCoder(orv::KeyedUnarchiver& coder);

private:
    qint64 m_identifier = 0;
    QString m_name;
    QUrl m_homeURL;
    ORVCContentServiceOrganizationRef m_organization;
    QMap<qint64, std::shared_ptr<ORVCContentServiceContainer>> m_containers;
};

using ORVCContentServiceSiteRef = std::shared_ptr<ORVCContentServiceSite>;

class ORVCContentServiceContainer : public orv::KeyedCoding, public std::enable_shared_from_this<ORVCContentServiceContainer> {
public:
    static std::shared_ptr<ORVCContentServiceContainer> containerWithId(qint64 identifier, const QString& name);
    qint64 identifier() const { return m_identifier; }
    void setIdentifier(qint64 identifier) { m_identifier = identifier; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    bool beta() const { return m_beta; }
    void setBeta(bool beta) { m_beta = beta; }
    ORVCContentServiceOrganizationRef organization() const { return m_organization; }
    void setOrganization(const ORVCContentServiceOrganizationRef& organization);
    ORVCContentServiceSiteRef site() const { return m_site.lock(); }
    void setSite(const ORVCContentServiceSiteRef& site) { m_site = site; }

    QString description() const;
    QString archivedClassName() const override { return QStringLiteral("ORVCContentServiceContainer"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    bool initWithCoder(orv::KeyedUnarchiver& coder);

private:
    qint64 m_identifier = 0;
    QString m_name;
    QString m_type;
    bool m_beta = false;
    ORVCContentServiceOrganizationRef m_organization;
    std::weak_ptr<ORVCContentServiceSite> m_site;
};

using ORVCContentServiceContainerRef = std::shared_ptr<ORVCContentServiceContainer>;

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCContentServiceDatabase : public orv::KeyedCoding {
public:
    const QMap<qint64, ORVCContentServiceContainerRef>& containers() const { return m_containers; }
    const QMap<qint64, ORVCContentServiceOrganizationRef>& organizations() const { return m_organizations; }
    const QMap<qint64, ORVCContentServiceSiteRef>& sites() const { return m_sites; }
    // Files a content service the directory does not hold yet under its organization and site.
    void addContentService(const ORVCContentService& service);

    QString archivedClassName() const override { return QStringLiteral("ORVCContentServiceDatabase"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    bool initWithCoder(orv::KeyedUnarchiver& coder);

    // Lets `unarchiver` read directories, organizations, sites and containers.
    static void registerClassesWithUnarchiver(orv::KeyedUnarchiver& unarchiver);

private:
    QMap<qint64, ORVCContentServiceContainerRef> m_containers;
    QMap<qint64, ORVCContentServiceOrganizationRef> m_organizations;
    QMap<qint64, ORVCContentServiceSiteRef> m_sites;
};
