#pragma once

#include "document/abstractexporter.h"

#include <QString>
#include <QStringList>

class SceneElementFormat;

// Writes the screenplay as plain text of a fixed number of characters per
// line, laid out like a typewritten screenplay: every paragraph indented,
// wrapped and aligned by the document's screen paragraph formats, long words
// hyphenated, optionally with scene numbers, index-card titles and synopses,
// and episode and act breaks. The text is UTF-8; the exporter only reads the
// document. GUI thread only.
class TextExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Screenplay/Text File")
    Q_CLASSINFO("NameFilters", "Text File (*.txt)")
    Q_CLASSINFO("Description", "Exports the current screenplay as a text file.")
    Q_CLASSINFO("Icon", ":/icons/exporter/text.png")
    Q_CLASSINFO("maxLettersPerLine_FieldLabel", "Number of characters per line:")
    Q_CLASSINFO("maxLettersPerLine_FieldEditor", "IntegerSpinBox")
    Q_CLASSINFO("maxLettersPerLine_FieldMinValue", "30")
    Q_CLASSINFO("maxLettersPerLine_FieldMaxValue", "150")
    Q_CLASSINFO("maxLettersPerLine_FieldDefaultValue", "60")
    Q_CLASSINFO("includeSceneNumbers_FieldLabel", "Include scene numbers.")
    Q_CLASSINFO("includeSceneNumbers_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeEpisodeAndActBreaks_FieldLabel", "Include episode and act breaks.")
    Q_CLASSINFO("includeEpisodeAndActBreaks_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneSynopsis_FieldLabel", "Include scene synopsis.")
    Q_CLASSINFO("includeSceneSynopsis_FieldEditor", "CheckBox")

public:
    Q_INVOKABLE explicit TextExporter(QObject *parent = nullptr);
    ~TextExporter() override;

    // Characters per line. Not clamped here; the form's bounds are 30 to 150,
    // and the layout copes with any value.
    Q_PROPERTY(int maxLettersPerLine READ maxLettersPerLine WRITE setMaxLettersPerLine NOTIFY
            maxLettersPerLineChanged)
    void setMaxLettersPerLine(int value);
    int maxLettersPerLine() const { return m_maxLettersPerLine; }

    Q_PROPERTY(bool includeSceneNumbers READ includeSceneNumbers WRITE setIncludeSceneNumbers NOTIFY
            includeSceneNumbersChanged)
    void setIncludeSceneNumbers(bool value);
    bool includeSceneNumbers() const { return m_includeSceneNumbers; }

    Q_PROPERTY(bool includeEpisodeAndActBreaks READ includeEpisodeAndActBreaks WRITE
            setIncludeEpisodeAndActBreaks NOTIFY includeEpisodeAndActBreaksChanged)
    void setIncludeEpisodeAndActBreaks(bool value);
    bool includeEpisodeAndActBreaks() const { return m_includeEpisodeAndActBreaks; }

    Q_PROPERTY(bool includeSceneSynopsis READ includeSceneSynopsis WRITE setIncludeSceneSynopsis
            NOTIFY includeSceneSynopsisChanged)
    void setIncludeSceneSynopsis(bool value);
    bool includeSceneSynopsis() const { return m_includeSceneSynopsis; }

    QString fileNameExtension() const override { return QStringLiteral("txt"); }
    bool canCopyToClipboard() const override { return true; }
    bool requiresConfiguration() const override { return true; }

    // The whole text that doExport writes; empty without a document.
    QString generateText() const;

    // The smallest line width the layout works with: one letter and a hyphen.
    static constexpr int MinimumLineWidth = 2;

    // Lines of at most width characters (at least MinimumLineWidth) from the
    // simplified text. A word longer than the width is cut into pieces of
    // width - 1 letters, each ending with "-".
    static QStringList wordWrap(const QString &text, int width);

    // The simplified line widened to width by doubling blanks from the left.
    // A line of one word, or one already as wide, is returned simplified.
    static QString justifyLine(const QString &line, int width);

    // The paragraph laid out in format on lines of lineWidth characters:
    // empty lines for its spacing before, then every wrapped line indented,
    // aligned and ended with "\n".
    static QString layoutParagraph(
        const QString &text, const SceneElementFormat *format, int lineWidth);

signals:
    void maxLettersPerLineChanged();
    void includeSceneNumbersChanged();
    void includeEpisodeAndActBreaksChanged();
    void includeSceneSynopsisChanged();

protected:
    bool doExport(QIODevice *device) override;

private:
    int m_maxLettersPerLine = 60;
    bool m_includeSceneNumbers = false;
    bool m_includeEpisodeAndActBreaks = false;
    bool m_includeSceneSynopsis = false;
};
