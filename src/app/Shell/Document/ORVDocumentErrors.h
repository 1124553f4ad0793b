#pragma once
// What the user reads when a document cannot be opened or saved: what happened to the document,
// in the user's words, and what to do (permission, disk full, damaged, in use, missing). The
// technical error goes to the log; no alert ever shows a path of the program's own helpers
// (working copies, staging folders).
#include "platform/Error.h"

#include <QString>
#include <QUrl>

struct ORVDocumentAlertText {
    QString message;
    QString informativeText;
};

class ORVDocumentErrors {
public:
    enum class Cause {
        Unknown,
        Missing,
        MissingData,
        NotADocument,
        Damaged,
        InUse,
        NoPermission,
        DiskFull,
        NameTooLong,
        HeldElsewhere
    };

    // The error of a package whose database is missing (an empty "*.tallora" folder too).
    static orv::Error missingDataError(const QUrl& packageURL);
    // The error of an item that is no document package: a plain folder or a regular file.
    static orv::Error notADocumentError(const QUrl& url);
    // The error of a save refused because another program changed the document on disk.
    static orv::Error changedOnDiskError(const QUrl& packageURL);

    // The cause behind an error of opening or saving the item at the URL; for write failures the
    // place is looked at (a folder the user may not write to, a full disk).
    static Cause causeOf(const orv::Error& error, const QUrl& url, bool writing);

    // The alert for a document that could not be opened / saved; logs the technical error.
    static ORVDocumentAlertText openingAlert(const QUrl& url, const orv::Error& error);
    static ORVDocumentAlertText savingAlert(const QString& displayName, const QUrl& url, const orv::Error& error);

    // The text with places where a long path may wrap (after each "/"), so an alert never runs
    // off the screen's edge.
    static QString wrappablePath(const QString& path);
};
