/*
 * Declares the options, hooks and state from which a subclass builds a report on part of a
 * screenplay. The options are properties that take effect at the next doGenerate, not when they
 * are set. During that run the subclass is asked for the subtitle first, then about each scene
 * entry that passed the filters, and last for changes to the layout settings. The class is its own
 * injection object, which lets a subclass add text by overriding inject. The class information
 * entries start with a property's name, so renaming a property means renaming its entries too.
 */
#pragma once

#include "formatting/abstractscreenplaytextdocumentinjectioninterface.h"
#include "document/abstractreportgenerator.h"
#include "reports/reportselectorfields.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Screenplay;
// Only declared here, so code that destroys the unique_ptr member needs the full header; the
// constructor and destructor are therefore defined in the .cpp file.
class ScreenplayExportCopy;
class ScreenplayElement;
class ScreenplayTextDocument;

// The base of the reports that print the screenplay reduced to some of its
// scenes: by episode, structure group ("group/tag", matched against a
// scene's groups), keyword (matched against a scene's tags) and the rule of
// the subclass. doGenerate builds a subset screenplay of the chosen entries,
// which share the document's scenes and keep its scene numbers, and lays it
// out into the report's text document.
//
// Generating never changes the document: capitalizeSentences and
// polishParagraphs tidy private copies of the scenes. The subset lives until
// the next doGenerate or until the report goes, so the report must not
// outlive its document. GUI thread only.
class AbstractScreenplaySubsetReport : public AbstractReportGenerator,
                                       public AbstractScreenplayTextDocumentInjectionInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractScreenplayTextDocumentInjectionInterface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("listSceneCharacters_FieldGroup", "Options")
    Q_CLASSINFO("listSceneCharacters_FieldLabel", "List characters for each scene.")
    Q_CLASSINFO("listSceneCharacters_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneSynopsis_FieldGroup", "Options")
    Q_CLASSINFO("includeSceneSynopsis_FieldLabel", "Include synopsis of each scene.")
    Q_CLASSINFO("includeSceneSynopsis_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneFeaturedImage_FieldGroup", "Options")
    Q_CLASSINFO(
        "includeSceneFeaturedImage_FieldLabel", "Include featured image for scene, if available.")
    Q_CLASSINFO("includeSceneFeaturedImage_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneComments_FieldGroup", "Options")
    Q_CLASSINFO("includeSceneComments_FieldLabel", "Include scene comments, if available.")
    Q_CLASSINFO("includeSceneComments_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneContents_FieldGroup", "Options")
    Q_CLASSINFO("includeSceneContents_FieldLabel", "Include scene content.")
    Q_CLASSINFO("includeSceneContents_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneNumbers_FieldGroup", "Options")
    Q_CLASSINFO("includeSceneNumbers_FieldLabel", "Include scene numbers.")
    Q_CLASSINFO("includeSceneNumbers_FieldEditor", "CheckBox")
    Q_CLASSINFO("useSceneColors_FieldGroup", "Options")
    Q_CLASSINFO("useSceneColors_FieldLabel", "Use scene colors as background of scene headings.")
    Q_CLASSINFO("useSceneColors_FieldEditor", "CheckBox")
    Q_CLASSINFO("generateTitlePage_FieldGroup", "Options")
    Q_CLASSINFO("generateTitlePage_FieldLabel", "Generate title page. (PDF Only)")
    Q_CLASSINFO("generateTitlePage_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeLogline_FieldGroup", "Options")
    Q_CLASSINFO("includeLogline_FieldLabel", "Include logline in title page. (PDF Only)")
    Q_CLASSINFO("includeLogline_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneIcons_FieldGroup", "Options")
    Q_CLASSINFO("includeSceneIcons_FieldLabel", "Include scene icons in the generated PDF. (PDF Only)")
    Q_CLASSINFO("includeSceneIcons_FieldEditor", "CheckBox")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldGroup", "Options")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldLabel", "Print each scene on a new page. (PDF Only)")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeActBreaks_FieldGroup", "Options")
    Q_CLASSINFO("includeActBreaks_FieldLabel", "Include act breaks.")
    Q_CLASSINFO("includeActBreaks_FieldEditor", "CheckBox")
    Q_CLASSINFO("ignorePageBreaks_FieldGroup", "Options")
    Q_CLASSINFO("ignorePageBreaks_FieldLabel", "Ignore page breaks.")
    Q_CLASSINFO("ignorePageBreaks_FieldEditor", "CheckBox")
    QUELDA_REPORT_EPISODES_FIELD
    QUELDA_REPORT_TAGS_FIELD
    QUELDA_REPORT_KEYWORDS_FIELD

public:
    // Must stay out of line: ScreenplayExportCopy is incomplete in this header, and a defaulted
    // body here would have to delete one. It also deletes the subset ahead of the export copy.
    ~AbstractScreenplaySubsetReport() override;

    // Passed to the layout for both formats, like the synopsis, featured image, comments, scene
    // numbers, scene colors and act breaks.
    Q_PROPERTY(bool listSceneCharacters READ isListSceneCharacters WRITE setListSceneCharacters
            NOTIFY listSceneCharactersChanged)
    void setListSceneCharacters(bool value);
    bool isListSceneCharacters() const { return m_listSceneCharacters; }

    // Independent of includeSceneContents: with the contents off and this on, the report becomes a
    // list of headings with their synopses.
    Q_PROPERTY(bool includeSceneSynopsis READ isIncludeSceneSynopsis WRITE setIncludeSceneSynopsis
            NOTIFY includeSceneSynopsisChanged)
    void setIncludeSceneSynopsis(bool value);
    bool isIncludeSceneSynopsis() const { return m_includeSceneSynopsis; }

    Q_PROPERTY(bool includeSceneFeaturedImage READ isIncludeSceneFeaturedImage WRITE
            setIncludeSceneFeaturedImage NOTIFY includeSceneFeaturedImageChanged)
    void setIncludeSceneFeaturedImage(bool value);
    bool isIncludeSceneFeaturedImage() const { return m_includeSceneFeaturedImage; }

    Q_PROPERTY(bool includeSceneComments READ isIncludeSceneComments WRITE setIncludeSceneComments
            NOTIFY includeSceneCommentsChanged)
    void setIncludeSceneComments(bool value);
    bool isIncludeSceneComments() const { return m_includeSceneComments; }

    // Off leaves every scene paragraph out: headings and the other per-scene
    // items remain.
    Q_PROPERTY(bool includeSceneContents READ isIncludeSceneContents WRITE setIncludeSceneContents
            NOTIFY includeSceneContentsChanged)
    void setIncludeSceneContents(bool value);
    bool isIncludeSceneContents() const { return m_includeSceneContents; }

    // The numbers are those of the whole screenplay, so a filtered report can show gaps, such as 2
    // followed by 5.
    Q_PROPERTY(bool includeSceneNumbers READ isIncludeSceneNumbers WRITE setIncludeSceneNumbers
            NOTIFY includeSceneNumbersChanged)
    void setIncludeSceneNumbers(bool value);
    bool isIncludeSceneNumbers() const { return m_includeSceneNumbers; }

    Q_PROPERTY(bool useSceneColors READ isUseSceneColors WRITE setUseSceneColors NOTIFY
            useSceneColorsChanged)
    void setUseSceneColors(bool value);
    bool isUseSceneColors() const { return m_useSceneColors; }

    // PDF only, as are includeLogline, includeSceneIcons and
    // printEachSceneOnANewPage: an ODT never has them.
    Q_PROPERTY(bool generateTitlePage READ isGenerateTitlePage WRITE setGenerateTitlePage NOTIFY
            generateTitlePageChanged)
    void setGenerateTitlePage(bool value);
    bool isGenerateTitlePage() const { return m_generateTitlePage; }

    // Has an effect only while generateTitlePage is on. The stored value is kept when the title
    // page is switched off, so switching it on again brings the logline back.
    Q_PROPERTY(bool includeLogline READ isIncludeLogline WRITE setIncludeLogline NOTIFY
            includeLoglineChanged)
    void setIncludeLogline(bool value);
    bool isIncludeLogline() const { return m_includeLogline; }

    // On by default, yet masked by doGenerate for an ODT. The property itself does not change with
    // the format, so going back to PDF shows the icons again.
    Q_PROPERTY(bool includeSceneIcons READ isIncludeSceneIcons WRITE setIncludeSceneIcons NOTIFY
            includeSceneIconsChanged)
    void setIncludeSceneIcons(bool value);
    bool isIncludeSceneIcons() const { return m_includeSceneIcons; }

    // A layout option, separate from the page breaks stored with the entries: ignorePageBreaks
    // does not switch it off.
    Q_PROPERTY(bool printEachSceneOnANewPage READ isPrintEachSceneOnANewPage WRITE
            setPrintEachSceneOnANewPage NOTIFY printEachSceneOnANewPageChanged)
    void setPrintEachSceneOnANewPage(bool value);
    bool isPrintEachSceneOnANewPage() const { return m_printEachSceneOnANewPage; }

    // Act breaks of the chosen episodes are copied into the subset either way; this only tells the
    // layout whether to include them. Code that walks subsetScreenplay must expect them even when
    // this is off.
    Q_PROPERTY(bool includeActBreaks READ isIncludeActBreaks WRITE setIncludeActBreaks NOTIFY
            includeActBreaksChanged)
    void setIncludeActBreaks(bool value);
    bool isIncludeActBreaks() const { return m_includeActBreaks; }

    // True drops the page breaks of the copied entries.
    Q_PROPERTY(bool ignorePageBreaks READ isIgnorePageBreaks WRITE setIgnorePageBreaks NOTIFY
            ignorePageBreaksChanged)
    void setIgnorePageBreaks(bool value);
    bool isIgnorePageBreaks() const { return m_ignorePageBreaks; }

    // Set by the report dialog from the editor's settings; not form fields.
    Q_PROPERTY(bool capitalizeSentences READ isCapitalizeSentences WRITE setCapitalizeSentences
            NOTIFY capitalizeSentencesChanged DESIGNABLE false)
    void setCapitalizeSentences(bool value);
    bool isCapitalizeSentences() const { return m_capitalizeSentences; }

    // If this or capitalizeSentences is on, doGenerate works on a ScreenplayExportCopy; one copy
    // serves both rules.
    Q_PROPERTY(bool polishParagraphs READ isPolishParagraphs WRITE setPolishParagraphs NOTIFY
            polishParagraphsChanged DESIGNABLE false)
    void setPolishParagraphs(bool value);
    bool isPolishParagraphs() const { return m_polishParagraphs; }

    // Counted from 1; empty takes every episode.
    Q_PROPERTY(QList<int> episodeNumbers READ episodeNumbers WRITE setEpisodeNumbers NOTIFY
            episodeNumbersChanged)
    void setEpisodeNumbers(const QList<int> &value);
    QList<int> episodeNumbers() const { return m_episodeNumbers; }

    // Compared with a scene's groups, not with its tags, in spite of the name. A scene passes if
    // it has at least one of the entries, whatever the case; an empty list lets every scene pass.
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)
    void setTags(const QStringList &value);
    QStringList tags() const { return m_tags; }

    // Compared with a scene's tags, ignoring case: with "Night" and "Rain" listed, a scene tagged
    // "night" passes. When the tags property is set as well, a scene has to satisfy both.
    Q_PROPERTY(QStringList keywords READ keywords WRITE setKeywords NOTIFY keywordsChanged)
    void setKeywords(const QStringList &value);
    QStringList keywords() const { return m_keywords; }

    bool requiresConfiguration() const override { return true; }

    // The subset of the last doGenerate; null before one. Owned by the report.
    Screenplay *subsetScreenplay() const;

    // AbstractScreenplayTextDocumentInjectionInterface
    void inject(QTextCursor *cursor, InjectLocation location) override;
    // Inverted on purpose: the option says what to include, the interface asks what to skip. With
    // the default of true nothing is skipped.
    bool skipSceneElement() const override { return !m_includeSceneContents; }

signals:
    // Each signal is sent after its member is stored, so a slot that calls the getter sees the new
    // value. Setting an equal value sends none.
    void listSceneCharactersChanged();
    void includeSceneSynopsisChanged();
    void includeSceneFeaturedImageChanged();
    void includeSceneCommentsChanged();
    void includeSceneContentsChanged();
    void includeSceneNumbersChanged();
    void useSceneColorsChanged();
    void generateTitlePageChanged();
    void includeLoglineChanged();
    void includeSceneIconsChanged();
    void printEachSceneOnANewPageChanged();
    void includeActBreaksChanged();
    void ignorePageBreaksChanged();
    void capitalizeSentencesChanged();
    void polishParagraphsChanged();
    void episodeNumbersChanged();
    void tagsChanged();
    void keywordsChanged();

protected:
    // Protected, so that only subclasses can be created; QML_UNCREATABLE states the same for QML.
    explicit AbstractScreenplaySubsetReport(QObject *parent = nullptr);

    // Replaces the previous subset, so pointers to it or its entries are invalid afterwards. It
    // returns true in every case, also when the filters leave no scene and the subset is empty. A
    // subclass changes the result through the hooks below rather than by repeating the sequence,
    // whose order of deletion matters.
    bool doGenerate(QTextDocument *document) override;
    // Holds the rule that keeps header, footer and watermark off a title page. An override that
    // still wants it has to call this version.
    void configureTextDocumentPrinter(
        QTextDocumentPagedPrinter *printer, QTextDocument *document) override;

    // The subtitle of the subset's title page, before the episode suffix.
    virtual QString screenplaySubsetTitle() const { return QStringLiteral("Screenplay Subset"); }
    // Whether a scene entry of the document's screenplay that passed the
    // episode, group and keyword filters is printed.
    virtual bool includeScreenplayElement(ScreenplayElement *element) const
    {
        // Takes every scene by default, leaving the choice to the filters. An override can only
        // narrow the selection: it is not asked about scenes that were already dropped, nor about
        // breaks, and element->scene() is not null when it is called.
        Q_UNUSED(element)
        return true;
    }
    // Called once per doGenerate, after the options have been applied and before the content is
    // written, so what an override sets wins. The layout is a local object of doGenerate, so its
    // address must not be kept.
    virtual void configureScreenplayTextDocument(ScreenplayTextDocument &document)
    {
        Q_UNUSED(document)
    }

private:
    // Adds the episode suffix to screenplaySubsetTitle; it reads only the episode count of the
    // screenplay passed in.
    QString subsetSubtitle(const Screenplay *screenplay) const;
    // Both screenplays must list the same entries in the same order, because scenes are matched by
    // row. Sets m_subset without deleting an earlier one, which the caller has to do first.
    void buildSubset(Screenplay *source, Screenplay *scenesFrom);

    bool m_listSceneCharacters = false;
    bool m_includeSceneSynopsis = false;
    bool m_includeSceneFeaturedImage = false;
    bool m_includeSceneComments = false;
    // On by default: a report with this off has no scene paragraphs at all.
    bool m_includeSceneContents = true;
    bool m_includeSceneNumbers = true;
    bool m_useSceneColors = false;
    // On by default, so header, footer and watermark start after page one unless the user turns
    // the title page off.
    bool m_generateTitlePage = true;
    bool m_includeLogline = false;
    bool m_includeSceneIcons = true;
    bool m_printEachSceneOnANewPage = false;
    bool m_includeActBreaks = false;
    // False keeps the page breaks before and after the entries as they are in the document.
    bool m_ignorePageBreaks = false;
    // While this and m_polishParagraphs are both false, m_exportCopy stays null.
    bool m_capitalizeSentences = false;
    bool m_polishParagraphs = false;
    // An empty list means no restriction here and in the two lists below, so a new report covers
    // the whole screenplay.
    QList<int> m_episodeNumbers;
    QStringList m_tags;
    QStringList m_keywords;
    // Holds the tidied scenes the subset shows; goes after the subset.
    std::unique_ptr<ScreenplayExportCopy> m_exportCopy;
    // Does not own the subset: destroying this member deletes nothing, so its place after
    // m_exportCopy is not enough to get the order right, and the destructor and doGenerate delete
    // the subset explicitly. What it adds over a plain pointer is that it turns null when the
    // subset is deleted.
    QPointer<Screenplay> m_subset;
};
