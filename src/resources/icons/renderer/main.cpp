// quelda-iconrender: rasterises the program's icons in one run, so that the
// repository keeps only the glyph table and the SVGs drawn for the program.
//
// Usage: quelda-iconrender <table> <material folder> <drawn folder> <output folder>
//                          [<font file>...]
//
// Each table line is "<icon path> <glyph> [<width>x<height>]": the glyph is a
// Material icon name (outlined style), "filled:<name>" for the filled style, or
// "drawn" for <drawn folder>/<icon path with .svg>. Icons are 48 px square
// unless a size is given. The font files, when given, are loaded first so that
// the text of drawn pictures renders in the program's own type, whatever the
// machine has installed. Exits non-zero, naming the line, when a glyph is
// missing or does not render, so that a broken table fails the build.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdio>

namespace {

// Dark grey rather than black, like the icons kept in the repository; the
// dark theme inverts it to a light grey.
const QColor s_glyphColor(0x33, 0x33, 0x33);

struct IconRow
{
    int line = 0;
    QString path;
    QString glyph;
    QSize size { 48, 48 };
};

void fail(const QString &message)
{
    std::fprintf(stderr, "quelda-iconrender: %s\n", qPrintable(message));
}

bool readTable(const QString &fileName, QList<IconRow> &rows)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fail(QStringLiteral("cannot read %1").arg(fileName));
        return false;
    }
    static const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        ++lineNumber;
        const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        IconRow row;
        row.line = lineNumber;
        if (fields.size() < 2 || fields.size() > 3) {
            fail(QStringLiteral("%1:%2: expected \"<icon path> <glyph> [WxH]\"")
                     .arg(fileName)
                     .arg(lineNumber));
            return false;
        }
        row.path = fields.at(0);
        row.glyph = fields.at(1);
        if (fields.size() == 3) {
            const auto match = sizePattern.match(fields.at(2));
            if (!match.hasMatch()) {
                fail(QStringLiteral("%1:%2: bad size %3")
                         .arg(fileName)
                         .arg(lineNumber)
                         .arg(fields.at(2)));
                return false;
            }
            row.size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        }
        // Icon paths end up in the build tree: nothing may climb out of it.
        if (row.path.contains(QStringLiteral("..")) || row.path.startsWith(QLatin1Char('/'))
            || !row.path.endsWith(QStringLiteral(".png"))) {
            fail(QStringLiteral("%1:%2: bad icon path %3")
                     .arg(fileName)
                     .arg(lineNumber)
                     .arg(row.path));
            return false;
        }
        rows.append(row);
    }
    return true;
}

QString glyphFile(const IconRow &row, const QString &materialDir, const QString &drawnDir)
{
    if (row.glyph == QStringLiteral("drawn"))
        return drawnDir + QLatin1Char('/') + row.path.chopped(4) + QStringLiteral(".svg");
    if (row.glyph.startsWith(QStringLiteral("filled:")))
        return materialDir + QStringLiteral("/filled/") + row.glyph.mid(7) + QStringLiteral(".svg");
    return materialDir + QStringLiteral("/outlined/") + row.glyph + QStringLiteral(".svg");
}

bool render(const IconRow &row, const QString &svgFile, const QString &outFile, bool recolor)
{
    QSvgRenderer renderer(svgFile);
    if (!renderer.isValid()) {
        fail(
            QStringLiteral("line %1: %2 is missing or not a valid SVG").arg(row.line).arg(svgFile));
        return false;
    }
    QImage image(row.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(row.size)));
        if (recolor) {
            // Material glyphs are black shapes: keep their coverage, change their colour.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), s_glyphColor);
        }
    }
    QDir().mkpath(QFileInfo(outFile).absolutePath());
    QSaveFile out(outFile);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
        fail(QStringLiteral("cannot write %1").arg(outFile));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // QSvgRenderer needs a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        fail(QStringLiteral("usage: quelda-iconrender <table> <material folder> "
                            "<drawn folder> <output folder> [<font file>...]"));
        return 2;
    }
    for (const QString &font : args.mid(5)) {
        if (QFontDatabase::addApplicationFont(font) < 0) {
            fail(QStringLiteral("cannot load the font %1").arg(font));
            return 2;
        }
    }
    QList<IconRow> rows;
    if (!readTable(args.at(1), rows))
        return 1;
    bool ok = true;
    for (const IconRow &row : std::as_const(rows)) {
        const QString svg = glyphFile(row, args.at(2), args.at(3));
        ok = render(row, svg, args.at(4) + QLatin1Char('/') + row.path,
                 row.glyph != QStringLiteral("drawn"))
            && ok;
    }
    return ok ? 0 : 1;
}
