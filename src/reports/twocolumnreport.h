/*
 * Holds the settings of a two-column report and the overrides that act on them. Each setting is a
 * property backed by one member, and keys such as layout_FieldLabel start with the property's
 * name, so the two have to be renamed together. Settings need to be in place before doGenerate
 * runs, because it reads the members as it goes along. Page breaks for OpenDocument output are a
 * separate step, polishOdfContent, which canPolishOdfContent offers only while each scene is to
 * start a new page.
 */
#pragma once

#include "document/abstractreportgenerator.h"
#include "reports/reportselectorfields.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QTextCursor;
class QTextTable;
class ScreenplayElement;

// The screenplay, or a filtered part of it, as one two-column table per
// scene: speakers and action on the left and dialogue on the right, or every
// paragraph in one column with the other left free for notes. GUI thread only.
class TwoColumnReport : public AbstractReportGenerator
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instances must be created using QueldaDocument only.")

    Q_CLASSINFO("Title", "Two Column Report")
    Q_CLASSINFO("Keywords", "audio video format,av format,left right format")
    Q_CLASSINFO("Description", "Generate screenplay output in two columns.")
    Q_CLASSINFO("Icon", ":/icons/reports/twocolumn_report.png")
    Q_CLASSINFO("layout_FieldGroup", "Layout")
    Q_CLASSINFO("layout_FieldLabel", "Page layout")
    Q_CLASSINFO("layout_FieldEditor", "TwoColumnLayoutSelector")
    Q_CLASSINFO("leftColumnWidth_FieldGroup", "Layout")
    Q_CLASSINFO("leftColumnWidth_FieldLabel", "Column Width Distribution")
    Q_CLASSINFO("leftColumnWidth_FieldEditor", "TwoColumnWidthDistributionEditor")
    Q_CLASSINFO("generateTitlePage_FieldGroup", "Options")
    Q_CLASSINFO("generateTitlePage_FieldLabel", "Generate title page.")
    Q_CLASSINFO("generateTitlePage_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeLogline_FieldGroup", "Options")
    Q_CLASSINFO("includeLogline_FieldLabel", "Include logline in title page.")
    Q_CLASSINFO("includeLogline_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneNumbers_FieldGroup", "Options")
    Q_CLASSINFO("includeSceneNumbers_FieldLabel", "Include scene numbers.")
    Q_CLASSINFO("includeSceneNumbers_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneIcons_FieldGroup", "Options")
    Q_CLASSINFO("includeSceneIcons_FieldLabel", "Include scene icons.")
    Q_CLASSINFO("includeSceneIcons_FieldEditor", "CheckBox")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldGroup", "Options")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldLabel", "Print each scene on a new page.")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldEditor", "CheckBox")
    Q_CLASSINFO("ignorePageBreaks_FieldGroup", "Options")
    Q_CLASSINFO("ignorePageBreaks_FieldLabel", "Ignore page breaks.")
    Q_CLASSINFO("ignorePageBreaks_FieldEditor", "CheckBox")
    Q_CLASSINFO("preserveMarkupFormatting_FieldGroup", "Options")
    Q_CLASSINFO("preserveMarkupFormatting_FieldLabel",
        "Preserve bold, italics, and other formatting done using Markup tools.")
    Q_CLASSINFO("preserveMarkupFormatting_FieldEditor", "CheckBox")
    Q_CLASSINFO("preserveMarkupFormatting_FieldNote", "Checked by default if single font is used.")
    Q_CLASSINFO("useSingleFont_FieldGroup", "Options")
    Q_CLASSINFO("useSingleFont_FieldLabel",
        "Use a single font, instead of separate ones for each language.")
    Q_CLASSINFO("useSingleFont_FieldEditor", "CheckBox")
    QUELDA_REPORT_CHARACTERS_FIELD
    Q_CLASSINFO("highlightCharacterDialogues_FieldGroup", "Characters")
    Q_CLASSINFO("highlightCharacterDialogues_FieldLabel",
        "Highlight dialogues of characters selected above.")
    Q_CLASSINFO("highlightCharacterDialogues_FieldEditor", "CheckBox")
    QUELDA_REPORT_SCENES_FIELD
    QUELDA_REPORT_EPISODES_FIELD
    QUELDA_REPORT_TAGS_FIELD
    QUELDA_REPORT_KEYWORDS_FIELD

public:
    // The values are fixed numbers, so a layout added later does not shift the others. doGenerate
    // tests for VideoAudioLayout and EverythingRight and treats any other value as left, so a new
    // layout prints like EverythingLeft until it has a branch of its own.
    enum Layout { VideoAudioLayout = 0, EverythingLeft = 1, EverythingRight = 2 };
    Q_ENUM(Layout)

    Q_INVOKABLE explicit TwoColumnReport(QObject *parent = nullptr);
    ~TwoColumnReport() override;

    Q_PROPERTY(Layout layout READ layout WRITE setLayout NOTIFY layoutChanged)
    void setLayout(Layout value);
    Layout layout() const { return m_layout; }

    // The left column's share of the width, kept within 0.2 .. 0.8.
    Q_PROPERTY(qreal leftColumnWidth READ leftColumnWidth WRITE setLeftColumnWidth NOTIFY
            leftColumnWidthChanged)
    void setLeftColumnWidth(qreal value);
    qreal leftColumnWidth() const { return m_leftColumnWidth; }

    // Acts on PDF output alone; other formats start with the first scene.
    Q_PROPERTY(bool generateTitlePage READ isGenerateTitlePage WRITE setGenerateTitlePage NOTIFY
            generateTitlePageChanged)
    void setGenerateTitlePage(bool value);
    bool isGenerateTitlePage() const { return m_generateTitlePage; }

    // Has an effect only when a title page is generated, and so only for PDF.
    Q_PROPERTY(bool includeLogline READ isIncludeLogline WRITE setIncludeLogline NOTIFY
            includeLoglineChanged)
    void setIncludeLogline(bool value);
    bool isIncludeLogline() const { return m_includeLogline; }

    // The number is part of the heading row, so a scene whose heading is disabled shows none.
    Q_PROPERTY(bool includeSceneNumbers READ isIncludeSceneNumbers WRITE setIncludeSceneNumbers
            NOTIFY includeSceneNumbersChanged)
    void setIncludeSceneNumbers(bool value);
    bool isIncludeSceneNumbers() const { return m_includeSceneNumbers; }

    // Icons are inline objects in the heading row and are inserted for PDF output only.
    Q_PROPERTY(bool includeSceneIcons READ isIncludeSceneIcons WRITE setIncludeSceneIcons NOTIFY
            includeSceneIconsChanged)
    void setIncludeSceneIcons(bool value);
    bool isIncludeSceneIcons() const { return m_includeSceneIcons; }

    // Also switches the ODF step on and off through canPolishOdfContent, and is not cancelled by
    // ignorePageBreaks.
    Q_PROPERTY(bool printEachSceneOnANewPage READ isPrintEachSceneOnANewPage WRITE
            setPrintEachSceneOnANewPage NOTIFY printEachSceneOnANewPageChanged)
    void setPrintEachSceneOnANewPage(bool value);
    bool isPrintEachSceneOnANewPage() const { return m_printEachSceneOnANewPage; }

    // Covers the breaks set on screenplay elements; printEachSceneOnANewPage works regardless.
    Q_PROPERTY(bool ignorePageBreaks READ isIgnorePageBreaks WRITE setIgnorePageBreaks NOTIFY
            ignorePageBreaksChanged)
    void setIgnorePageBreaks(bool value);
    bool isIgnorePageBreaks() const { return m_ignorePageBreaks; }

    // Switching this off drops formatting of parts of a paragraph; the style that comes from its
    // type, such as bold names, stays.
    Q_PROPERTY(bool preserveMarkupFormatting READ isPreserveMarkupFormatting WRITE
            setPreserveMarkupFormatting NOTIFY preserveMarkupFormattingChanged)
    void setPreserveMarkupFormatting(bool value);
    bool isPreserveMarkupFormatting() const { return m_preserveMarkupFormatting; }

    // Passed on inverted to LanguageEngine::insertTextAtCursor with each piece of text.
    Q_PROPERTY(bool useSingleFont READ isUseSingleFont WRITE setUseSingleFont NOTIFY
            useSingleFontChanged)
    void setUseSingleFont(bool value);
    bool isUseSingleFont() const { return m_useSingleFont; }

    // Does two jobs: a scene is printed only if one of these characters is in it, and the position
    // in the list sets the highlight colour. An empty list leaves the choice of scenes to the
    // other filters.
    Q_PROPERTY(QStringList characterNames READ characterNames WRITE setCharacterNames NOTIFY
            characterNamesChanged)
    void setCharacterNames(const QStringList &value);
    QStringList characterNames() const { return m_characterNames; }

    // Colours the dialogue and not the name. It needs characterNames to be filled, and turning it
    // off leaves the scene filter working.
    Q_PROPERTY(bool highlightCharacterDialogues READ isHighlightCharacterDialogues WRITE
            setHighlightCharacterDialogues NOTIFY highlightCharacterDialoguesChanged)
    void setHighlightCharacterDialogues(bool value);
    bool isHighlightCharacterDialogues() const { return m_highlightCharacterDialogues; }

    // Element indexes of the screenplay entries to print.
    Q_PROPERTY(QList<int> sceneNumbers READ sceneNumbers WRITE setSceneNumbers NOTIFY
            sceneIndexesChanged)
    void setSceneNumbers(const QList<int> &value);
    // These are compared with elementIndex, so they are not the scene numbers shown on the page.
    QList<int> sceneNumbers() const { return m_sceneNumbers; }

    // Episode numbers counted from 1.
    Q_PROPERTY(QList<int> episodeNumbers READ episodeNumbers WRITE setEpisodeNumbers NOTIFY
            episodeNumbersChanged)
    void setEpisodeNumbers(const QList<int> &value);
    // Looked at only when the screenplay has episodes.
    QList<int> episodeNumbers() const { return m_episodeNumbers; }

    // Structure group names.
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)
    void setTags(const QStringList &value);
    QStringList tags() const { return m_tags; }

    // Scene tags.
    Q_PROPERTY(QStringList keywords READ keywords WRITE setKeywords NOTIFY keywordsChanged)
    void setKeywords(const QStringList &value);
    QStringList keywords() const { return m_keywords; }

    // The colours characterNames get, by position, for highlighted dialogue.
    static const QList<QColor> &highlightPalette();

signals:
    // The signals are sent after the member is updated and only when the value differs, so a slot
    // can read the new value straight away.
    void layoutChanged();
    void leftColumnWidthChanged();
    void generateTitlePageChanged();
    void includeLoglineChanged();
    void includeSceneNumbersChanged();
    void includeSceneIconsChanged();
    void printEachSceneOnANewPageChanged();
    void ignorePageBreaksChanged();
    void preserveMarkupFormattingChanged();
    void useSingleFontChanged();
    void characterNamesChanged();
    void highlightCharacterDialoguesChanged();
    // Belongs to sceneNumbers, whose NOTIFY names it; connections have to use this name and not
    // one built from the property.
    void sceneIndexesChanged();
    void episodeNumbersChanged();
    void tagsChanged();
    void keywordsChanged();

protected:
    // Returns true even without a screenplay, in which case the document stays as it was.
    bool doGenerate(QTextDocument *document) override;
    // Returns false when the tree was left unchanged, for example when all tables share one style.
    bool polishOdfContent(QDomDocument &content) override;
    bool canPolishOdfContent() const override { return m_printEachSceneOnANewPage; }

private:
    // Does not accept null; doGenerate checks for that first. An element without a scene is
    // refused even with no filter set.
    bool includes(const ScreenplayElement *element) const;

    Layout m_layout = VideoAudioLayout;
    // Starts inside the range the setter enforces, since an initial value does not pass through
    // the clamp.
    qreal m_leftColumnWidth = 0.5;
    bool m_generateTitlePage = true;
    bool m_includeLogline = true;
    bool m_includeSceneNumbers = true;
    bool m_includeSceneIcons = true;
    bool m_printEachSceneOnANewPage = true;
    bool m_ignorePageBreaks = false;
    bool m_preserveMarkupFormatting = true;
    bool m_useSingleFont = true;
    QStringList m_characterNames;
    bool m_highlightCharacterDialogues = false;
    // Here and in the three lists below, empty means no restriction, so by default no scene is
    // filtered out.
    QList<int> m_sceneNumbers;
    QList<int> m_episodeNumbers;
    QStringList m_tags;
    QStringList m_keywords;
};
