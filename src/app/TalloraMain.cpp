// The Tallora program: the application object with its modules, its launch, and the event loop.
#include "ORVApplicationModules.h"
#include "Shell/Public/ORVApplication.h"

int main(int argc, char** argv)
{
    ORVApplication application(argc, argv, ORVRegisterApplicationModules);
    QStringList files = ORVApplication::arguments();
    files.removeFirst();
    application.finishLaunching(files);
    return ORVApplication::exec();
}
