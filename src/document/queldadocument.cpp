#include "document/queldadocument.h"

#include "core/garbagecollector.h"
#include "document/documentfilesystem.h"
#include "document/pagesetup.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"

#include <QCoreApplication>
#include <QPointer>

QueldaDocument *QueldaDocument::instance()
{
    static QPointer<QueldaDocument> theInstance;
    if (theInstance.isNull())
        theInstance = new QueldaDocument(QCoreApplication::instance());
    return theInstance;
}

QueldaDocument::QueldaDocument(QObject *parent)
    : QObject(parent)
{
    reset();
}

QueldaDocument::~QueldaDocument() = default;

void QueldaDocument::reset()
{
    Structure *oldStructure = m_structure;
    Screenplay *oldScreenplay = m_screenplay;
    ScreenplayFormat *oldFormat = m_printFormat;
    DocumentFileSystem *oldFileSystem = m_fileSystem;

    m_fileSystem = new DocumentFileSystem(this);
    m_structure = new Structure(this);
    m_screenplay = new Screenplay(this);
    m_printFormat = new ScreenplayFormat(this);

    emit structureChanged();
    emit screenplayChanged();
    emit printFormatChanged();

    PageSetup *oldPageSetup = m_pageSetup;
    m_pageSetup = new PageSetup(this);
    emit pageSetupChanged();
    m_printFormat->pageLayout()->setPaperSize(
        ScreenplayPageLayout::PaperSize(m_pageSetup->paperSize()));

    // The old screenplay goes before the scenes its entries show.
    GarbageCollector::instance()->add(oldScreenplay);
    GarbageCollector::instance()->add(oldStructure);
    GarbageCollector::instance()->add(oldFormat);
    GarbageCollector::instance()->add(oldFileSystem);
    if (oldPageSetup != nullptr) {
        oldPageSetup->disconnect(this);
        GarbageCollector::instance()->add(oldPageSetup);
    }
}

#include "moc_queldadocument.cpp"
