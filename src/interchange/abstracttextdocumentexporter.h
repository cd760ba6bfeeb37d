#pragma once

#include "formatting/abstractscreenplaytextdocumentinjectioninterface.h"
#include "document/abstractexporter.h"

class QTextDocument;

// The base of the exporters that write the screenplay as the print layout
// sets it (ODT, PDF): the options both share, the answers to the layout's
// injection interface, and prepareTextDocument, which lays the document's
// screenplay into a caller's QTextDocument through a ScreenplayTextDocument
// set up from the options and from the subclass's answers to the virtual
// queries below.
//
// capitalizeSentences and polishParagraphs tidy the exported text only: the
// rules run on a private copy, never on the user's screenplay. GUI thread
// only.
class AbstractTextDocumentExporter : public AbstractExporter,
                                     public AbstractScreenplayTextDocumentInjectionInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractScreenplayTextDocumentInjectionInterface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("listSceneCharacters_FieldLabel", "List characters for each scene")
    Q_CLASSINFO("listSceneCharacters_FieldEditor", "CheckBox")
    Q_CLASSINFO(
        "includeSceneSynopsis_FieldLabel", "Include title & synopsis of each scene, if available.")
    Q_CLASSINFO("includeSceneSynopsis_FieldEditor", "CheckBox")
    Q_CLASSINFO(
        "includeSceneFeaturedImage_FieldLabel", "Include featured image for scene, if available.")
    Q_CLASSINFO("includeSceneFeaturedImage_FieldEditor", "CheckBox")
    Q_CLASSINFO("useSceneColors_FieldLabel", "Use scene colors as background for scene headings.")
    Q_CLASSINFO("useSceneColors_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneComments_FieldLabel", "Include scene comments, if available.")
    Q_CLASSINFO("includeSceneComments_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneContents_FieldLabel", "Include scene content.")
    Q_CLASSINFO("includeSceneContents_FieldEditor", "CheckBox")
    Q_CLASSINFO("useSingleFont_FieldGroup", "Options")
    Q_CLASSINFO("useSingleFont_FieldLabel",
        "Use a single font, instead of separate ones for each language.")
    Q_CLASSINFO("useSingleFont_FieldEditor", "CheckBox")

public:
    ~AbstractTextDocumentExporter() override;

    Q_PROPERTY(bool listSceneCharacters READ isListSceneCharacters WRITE setListSceneCharacters
            NOTIFY listSceneCharactersChanged)
    void setListSceneCharacters(bool value);
    bool isListSceneCharacters() const { return m_listSceneCharacters; }

    Q_PROPERTY(bool includeSceneSynopsis READ isIncludeSceneSynopsis WRITE setIncludeSceneSynopsis
            NOTIFY includeSceneSynopsisChanged)
    void setIncludeSceneSynopsis(bool value);
    bool isIncludeSceneSynopsis() const { return m_includeSceneSynopsis; }

    Q_PROPERTY(bool includeSceneFeaturedImage READ isIncludeSceneFeaturedImage WRITE
            setIncludeSceneFeaturedImage NOTIFY includeSceneFeaturedImageChanged)
    void setIncludeSceneFeaturedImage(bool value);
    bool isIncludeSceneFeaturedImage() const { return m_includeSceneFeaturedImage; }

    Q_PROPERTY(bool useSceneColors READ isUseSceneColors WRITE setUseSceneColors NOTIFY
            useSceneColorsChanged)
    void setUseSceneColors(bool value);
    bool isUseSceneColors() const { return m_useSceneColors; }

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

    Q_PROPERTY(
        bool useSingleFont READ isUseSingleFont WRITE setUseSingleFont NOTIFY useSingleFontChanged)
    void setUseSingleFont(bool value);
    bool isUseSingleFont() const { return m_useSingleFont; }

    // Set by the export dialog from the editor's settings; not form fields.
    Q_PROPERTY(bool capitalizeSentences READ isCapitalizeSentences WRITE setCapitalizeSentences
            NOTIFY capitalizeSentencesChanged DESIGNABLE false)
    void setCapitalizeSentences(bool value);
    bool isCapitalizeSentences() const { return m_capitalizeSentences; }

    Q_PROPERTY(bool polishParagraphs READ isPolishParagraphs WRITE setPolishParagraphs NOTIFY
            polishParagraphsChanged DESIGNABLE false)
    void setPolishParagraphs(bool value);
    bool isPolishParagraphs() const { return m_polishParagraphs; }

    bool requiresConfiguration() const override { return true; }

    // What the layout shows, answered by each subclass.
    virtual bool generateTitlePage() const { return true; }
    virtual bool includeLogline() const { return false; }
    virtual bool usePageBreaks() const { return false; }
    virtual bool includeSceneNumbers() const { return false; }
    virtual bool includeSceneIcons() const { return false; }
    virtual bool printEachSceneOnANewPage() const { return false; }
    virtual bool printEachActOnANewPage() const { return false; }
    virtual bool includeActBreaks() const { return false; }
    // True lays the document out for printing (pages, optional markers).
    virtual bool usePrintingPurpose() const { return true; }

    // AbstractScreenplayTextDocumentInjectionInterface
    void inject(QTextCursor *cursor, InjectLocation location) override;
    bool skipSceneElement() const override { return !m_includeSceneContents; }

signals:
    void listSceneCharactersChanged();
    void includeSceneSynopsisChanged();
    void includeSceneFeaturedImageChanged();
    void useSceneColorsChanged();
    void includeSceneCommentsChanged();
    void includeSceneContentsChanged();
    void useSingleFontChanged();
    void capitalizeSentencesChanged();
    void polishParagraphsChanged();

protected:
    explicit AbstractTextDocumentExporter(QObject *parent = nullptr);

    // Lays the document's screenplay into textDocument, which the caller
    // owns; progress goes to this exporter's progress report. False, with a
    // message, when there is no document or text document.
    bool prepareTextDocument(QTextDocument *textDocument);

    // Copies source from its start onto device in chunks of at most 65535
    // bytes; false, with a message, when a read or a write fails.
    bool copyToDevice(QIODevice *source, QIODevice *device);

private:
    bool m_listSceneCharacters = false;
    bool m_includeSceneSynopsis = false;
    bool m_includeSceneFeaturedImage = false;
    bool m_useSceneColors = false;
    bool m_includeSceneComments = false;
    bool m_includeSceneContents = true;
    bool m_useSingleFont = true;
    bool m_capitalizeSentences = false;
    bool m_polishParagraphs = false;
};
