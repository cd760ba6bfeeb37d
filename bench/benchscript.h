#pragma once

#include "interchange/fountainparser.h"
#include "interchange/fountainwriter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Longer scripts made from a short sample, for the benchmarks that measure how
// a stage grows with the length of a screenplay.

// The file format an importer knows a file by, from its suffix.
inline QString benchScriptFormat(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("fdx"))
        return QStringLiteral("Final Draft");
    if (suffix == QLatin1String("xml") || suffix == QLatin1String("osf"))
        return QStringLiteral("Open Screenplay Format");
    return QStringLiteral("Fountain");
}

// The text inside the first element of name, repeated; the rest of the file
// once. The element must not nest in itself.
inline QByteArray repeatXmlBody(const QByteArray &bytes, const QByteArray &name, int copies)
{
    const QByteArray open = "<" + name + ">";
    const QByteArray close = "</" + name + ">";
    const qsizetype start = bytes.indexOf(open);
    if (start < 0)
        return bytes;
    const qsizetype from = start + open.size();
    const qsizetype end = bytes.indexOf(close, from);
    if (end < 0)
        return bytes;
    return bytes.left(from) + bytes.mid(from, end - from).repeated(copies) + bytes.mid(end);
}

// A script made of copies of bytes' script body, with its title page once.
inline QByteArray repeatedScript(const QByteArray &bytes, const QString &format, int copies)
{
    if (copies == 1)
        return bytes;
    if (format == QLatin1String("Final Draft"))
        return repeatXmlBody(bytes, "Content", copies);
    if (format == QLatin1String("Open Screenplay Format"))
        return repeatXmlBody(bytes, "paragraphs", copies);

    const Fountain::Parser parser(QString::fromUtf8(bytes), Fountain::Parser::AllOptions);
    Fountain::Body body;
    for (int i = 0; i < copies; ++i)
        body += parser.body();
    const Fountain::Writer writer(
        parser.titlePage(), body, Fountain::Writer::StrictSyntax | Fountain::Writer::Emphasis);
    return writer.toString().toUtf8();
}

// A file made of copies of fileName's script body, with its title page once.
// Empty when the file cannot be read.
inline QByteArray repeatedScript(const QString &fileName, const QString &format, int copies)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return repeatedScript(file.readAll(), format, copies);
}

// A Fountain script of one scene: the first heading of fileName's Fountain script, then its
// paragraphs over and over (later headings as action, sections, synopses and page breaks
// left out; with minBytes, those shorter too) while the scene holds at most maxBytes of text
// (UTF-8) in at most maxParagraphs. Empty when the file cannot be read or holds no heading.
inline QByteArray oneSceneScript(
    const QString &fileName, qint64 maxBytes, int maxParagraphs, int minBytes = 0)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const Fountain::Parser parser(QString::fromUtf8(file.readAll()), Fountain::Parser::AllOptions);
    Fountain::Body paragraphs;
    Fountain::Body scene;
    for (Fountain::Element element : parser.body()) {
        switch (element.type) {
        case Fountain::Element::Heading:
            if (scene.isEmpty()) {
                scene.append(element);
                continue;
            }
            element.type = Fountain::Element::Action;
            element.sceneNumber.clear();
            break;
        case Fountain::Element::Section:
        case Fountain::Element::Synopsis:
        case Fountain::Element::PageBreak:
        case Fountain::Element::Blank:
        case Fountain::Element::Null:
            continue;
        default:
            break;
        }
        if (!scene.isEmpty() && element.text.toUtf8().size() >= minBytes)
            paragraphs.append(element);
    }
    if (scene.isEmpty() || paragraphs.isEmpty())
        return QByteArray();

    qint64 bytes = 0;
    for (int i = 0; scene.size() - 1 < maxParagraphs; ++i) {
        const Fountain::Element &element = paragraphs.at(i % paragraphs.size());
        // One more for the line end that joins it to a paragraph of its kind before it, when
        // the importer reads the two as one.
        const qint64 size = element.text.toUtf8().size() + 1;
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        scene.append(element);
    }
    const Fountain::Writer writer(
        parser.titlePage(), scene, Fountain::Writer::StrictSyntax | Fountain::Writer::Emphasis);
    return writer.toString().toUtf8();
}
