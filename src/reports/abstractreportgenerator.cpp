/*
 * Takes a report's name and description from the class information of the concrete class, and
 * keeps the extension of the output file in step with the chosen format.
 */
#include "reports/abstractreportgenerator.h"

#include <QMetaClassInfo>

AbstractReportGenerator::AbstractReportGenerator(QObject *parent)
    : AbstractDeviceIO(parent)
{
}

AbstractReportGenerator::~AbstractReportGenerator() = default;

void AbstractReportGenerator::setFormat(Format value)
{
    if (m_format == value)
        return;

    m_format = value;
    emit formatChanged();

    // The new format must be stored before this, since fileNameExtension reads m_format.
    if (!fileName().isEmpty())
        setFileName(polishFileName(fileName()));
}

QString AbstractReportGenerator::name() const
{
    const QString title = classInfo("Title");
    return title.isEmpty() ? QStringLiteral("Report") : title;
}

QString AbstractReportGenerator::description() const
{
    return classInfo("Description");
}

QString AbstractReportGenerator::fileNameExtension() const
{
    return m_format == OpenDocumentFormat ? QStringLiteral("odt") : QStringLiteral("pdf");
}

QString AbstractReportGenerator::classInfo(const char *name) const
{
    // metaObject() is virtual, so this finds the entries of the concrete class, or inherited ones.
    const QMetaObject *mo = metaObject();
    const int index = mo->indexOfClassInfo(name);
    return index < 0 ? QString() : QString::fromLatin1(mo->classInfo(index).value());
}

#include "moc_abstractreportgenerator.cpp"
