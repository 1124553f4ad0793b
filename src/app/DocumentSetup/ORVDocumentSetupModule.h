#pragma once
// The door of the document setup (subsystem 24): the new-document setup assistant
// ("document-setup-assistant") that every new document runs as a sheet on its window, the
// preparation of a new document (fiscal year start, default category list, first currency) and
// the default category lists it reads. Other modules include this header, ORVDocumentSetupActions.h
// and the headers of DocumentSetup/Public/ only.
class ORVApplicationEnvironment;

class ORVDocumentSetupModule {
public:
    // Keeps the environment (its sheet presenter, defaults and migrator serve the steps and
    // actions) and registers what the module brings. Tests register again with an environment of
    // their own.
    static void registerModule(ORVApplicationEnvironment& environment);
    // The environment the module registered with; a default one before.
    static const ORVApplicationEnvironment& environment();
};
