#pragma once
// The shell's door: the application object and its delegate, documents and their windows, and the
// way presenters reach a document (Shell/Public/). Other modules include this header, the shell's
// action names (ORVShellActions.h) and the headers of Shell/Public/ only.
class ORVApplicationEnvironment;

class ORVShellModule {
public:
    // Registers what the shell brings into the environment: its resources (the category lists),
    // the values of its user defaults ("Development" NO, "ORVAutosavingDelay" 60 seconds) and the
    // application's named colours.
    static void registerModule(ORVApplicationEnvironment& environment);
};
