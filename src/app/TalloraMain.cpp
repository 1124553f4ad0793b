// The Tallora program: the application object with its modules, its launch, and the event loop.
#include "ORVApplicationModules.h"
#include "Shell/Public/ORVApplication.h"

#ifdef TALLORA_HAS_WEB_ENGINE
#include "ORVWebEngine.h"
#endif

int main(int argc, char** argv)
{
#ifdef TALLORA_HAS_WEB_ENGINE
    orvRegisterWebEngine();
#endif
    ORVApplication application(argc, argv, ORVRegisterApplicationModules);
    QStringList files = ORVApplication::arguments();
    files.removeFirst();
    // A start while the program runs hands its files and links to the running one and ends.
    if (application.handOverToRunningInstance(files))
        return 0;
    application.finishLaunching(files);
    return ORVApplication::exec();
}
