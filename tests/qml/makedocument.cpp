#include "app/application.h"
#include "app/startup.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"

#include <QFileInfo>

#include <cstdio>

// Imports a screenplay through the program's own import and saves it as a Quelda document:
// quelda-makedocument SOURCE OUT.quelda. The pictures of the program with a document open
// start from a real screenplay this way.
int main(int argc, char **argv)
{
    // The program's own name and version, or the program takes the document for a stranger's.
    const QVersionNumber version = setupApplicationIdentity();
    Application app(argc, argv, version);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: quelda-makedocument SOURCE OUT.quelda\n");
        return 2;
    }
    Startup::createSingletons();
    QueldaDocument *document = QueldaDocument::instance();
    const auto failed = [document](const char *what) {
        std::fprintf(stderr, "quelda-makedocument: %s: %s\n", what,
                     qPrintable(document->errorReport()->errorMessage()));
        return 1;
    };
    if (!document->openOrImport(arguments.at(1)))
        return failed("cannot import");
    const QString target = QFileInfo(arguments.at(2)).absoluteFilePath();
    document->saveAs(target);
    if (document->fileName() != target || !QFileInfo(target).isFile())
        return failed("cannot save");
    // Releases the file's lock for the program that opens it next.
    document->reset();
    return 0;
}
