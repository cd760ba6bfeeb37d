#pragma once

#include "interchange/abstracttextdocumentexporter.h"
#include "interchangetesting.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QStringList>
#include <QXmlStreamReader>

namespace TextExportTesting {

// Forwards writes to another device until a byte budget is spent, then
// fails every write, as a disk that fills up in the middle of an export.
class ShortDevice : public QIODevice
{
public:
    ShortDevice(QIODevice *target, qint64 budget)
        : m_target(target)
        , m_budget(budget)
    {
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (size > m_budget) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_budget -= size;
        return m_target->write(data, size);
    }

private:
    QIODevice *m_target = nullptr;
    qint64 m_budget = 0;
};

// An exporter whose target runs out of space after budget bytes.
template <typename Exporter> class ShortOfSpace : public Exporter
{
public:
    qint64 budget = 100;

protected:
    bool doExport(QIODevice *device) override
    {
        ShortDevice shortDevice(device, budget);
        shortDevice.open(QIODevice::WriteOnly);
        return Exporter::doExport(&shortDevice);
    }
};

// Gives tests the protected layout step of an exporter.
template <typename Exporter> class Preparing : public Exporter
{
public:
    using AbstractTextDocumentExporter::prepareTextDocument;
};

// The paragraph texts of an ODF content.xml, one per text:p or text:h,
// with text:s and text:tab written out.
inline QStringList odfParagraphs(const QByteArray &xml, QString *errorMessage = nullptr)
{
    QStringList paragraphs;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("p") || name == QLatin1String("h")) {
                if (depth++ == 0)
                    paragraphs.append(QString());
            } else if (depth > 0 && name == QLatin1String("s")) {
                const int count = reader.attributes().value(QLatin1String("text:c")).toInt();
                paragraphs.last() += QString(qMax(1, count), QLatin1Char(' '));
            } else if (depth > 0 && name == QLatin1String("tab")) {
                paragraphs.last() += QLatin1Char('\t');
            }
        } else if (reader.isEndElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("p") || name == QLatin1String("h"))
                --depth;
        } else if (reader.isCharacters() && depth > 0) {
            paragraphs.last() += reader.text();
        }
    }
    if (errorMessage != nullptr)
        *errorMessage = reader.hasError() ? reader.errorString() : QString();
    return paragraphs;
}

// A small screenplay: two scenes, the second with a speaker who talks twice
// and lower-case sentence starts.
inline void buildTwoScenes()
{
    using namespace InterchangeTesting;
    clearDocument();
    QueldaDocument::instance()->screenplay()->setTitle(QStringLiteral("Night Shift"));
    addScene(QStringLiteral("INT. OFFICE - NIGHT"),
        { QStringLiteral("Action:The lamps hum over empty desks."),
            QStringLiteral("Character:MARA"), QStringLiteral("Dialogue:Anyone here?") });
    addScene(QStringLiteral("EXT. ROOF - NIGHT"),
        { QStringLiteral("Character:BOB"), QStringLiteral("Dialogue:she left. i stayed."),
            QStringLiteral("Action:he looks down at the street."), QStringLiteral("Character:BOB"),
            QStringLiteral("Dialogue:Cold up here.") });
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();
}

} // namespace TextExportTesting
