#include "interchange/odtexporter.h"

#include "core/errorreport.h"

#include <QBuffer>
#include <QIODevice>
#include <QTextDocument>
#include <QTextDocumentWriter>

OdtExporter::OdtExporter(QObject *parent)
    : AbstractTextDocumentExporter(parent)
{
}

OdtExporter::~OdtExporter() = default;

void OdtExporter::setIncludeSceneNumbers(bool value)
{
    if (m_includeSceneNumbers == value)
        return;
    m_includeSceneNumbers = value;
    emit includeSceneNumbersChanged();
}

bool OdtExporter::doExport(QIODevice *device)
{
    QTextDocument textDocument;
    if (!prepareTextDocument(&textDocument))
        return false;

    // The writer does not watch its device, so it writes into memory and the
    // copy onto the target is checked.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QTextDocumentWriter writer(&buffer, QByteArrayLiteral("ODF"));
    if (!writer.write(&textDocument) || buffer.size() == 0) {
        error()->setErrorMessage(tr("Could not write the Open Document Text file."));
        return false;
    }
    // The writer closes its device when it is done.
    if (!buffer.isOpen())
        buffer.open(QIODevice::ReadOnly);
    return copyToDevice(&buffer, device);
}

#include "moc_odtexporter.cpp"
