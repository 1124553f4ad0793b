// The Tallora program: the application object, its launch, and the event loop.
#include "Shell/Application/ORVApplication.h"

int main(int argc, char** argv)
{
    ORVApplication application(argc, argv);
    QStringList files = ORVApplication::arguments();
    files.removeFirst();
    application.finishLaunching(files);
    return ORVApplication::exec();
}
