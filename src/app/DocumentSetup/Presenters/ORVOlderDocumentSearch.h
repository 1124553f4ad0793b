#pragma once
// The search for documents of older versions on this computer, which decides whether the setup
// assistant suggests an upgrade. There is no machine-wide metadata index on this desktop and the
// disk is never walked: the search looks only in the user's Documents and Desktop folders (the
// roots, settable for tests), at most four folders deep and 10,000 entries in all, skips hidden
// entries, follows no links and never enters a package (a folder with the extension of a document
// type). A package whose extension is one of the given ones counts unless its path lies inside an
// older version's private folder ("/com.orvworks.Coffra5/Documents/"); the search stops at the
// first that counts.
//
// `start` scans on a worker thread and answers on the main thread; an answer whose search object
// is gone by then is not given.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ORVOlderDocumentSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumDepth = 4;
    static constexpr int maximumEntries = 10000;
    // The folder whose documents belong to an older version itself and do not count.
    static const QString privateDocumentsFolder;

    // `packageExtensions`: the migratable types' extensions; no roots: the user's Documents and
    // Desktop folders (or those set for tests).
    explicit ORVOlderDocumentSearch(QStringList packageExtensions, QStringList roots = {}, QObject* parent = nullptr);
    ~ORVOlderDocumentSearch() override;

    // The roots searched when none are given; empty restores the user's folders.
    static void setDefaultRoots(const QStringList& roots);
    static QStringList defaultRoots();

    // Scans off the main thread; `answer` gets whether a document counts, on the main thread.
    void start(std::function<void(bool found)> answer);
    // The scan itself, on the calling thread.
    static bool scan(const QStringList& roots, const QStringList& packageExtensions);

private:
    QStringList m_packageExtensions;
    QStringList m_roots;
};
