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
    application.finishLaunching(files);
    return ORVApplication::exec();
}
