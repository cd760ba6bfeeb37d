#pragma once

#include "core/qobjectproperty.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AbstractExporter;
class DocumentFileSystem;
class PageSetup;
class Screenplay;
class Form;
class Forms;
class ScreenplayFormat;
class Structure;
Q_MOC_INCLUDE("document/pagesetup.h")
Q_MOC_INCLUDE("interchange/abstractexporter.h")
Q_MOC_INCLUDE("formatting/screenplayformat.h")
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/notebook/form.h")
Q_MOC_INCLUDE("model/notebook/forms.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// The document: one per process, parented to the application. This first
// form holds the structure, the screenplay, the print format and the
// container of stored files, and can be reset to fresh ones; loading, saving
// and the rest of the document join it with document storage. GUI thread only.
class QueldaDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use Quelda.document to access the document.")

public:
    // Created on first call as a child of the application object.
    static QueldaDocument *instance();
    ~QueldaDocument() override;

    Q_PROPERTY(Structure *structure READ structure NOTIFY structureChanged)
    Structure *structure() const { return m_structure; }

    // Declared after structure: stored properties are read in declaration
    // order, so every scene exists when the screenplay's entries bind by id.
    Q_PROPERTY(Screenplay *screenplay READ screenplay NOTIFY screenplayChanged)
    Screenplay *screenplay() const { return m_screenplay; }

    Q_PROPERTY(
        ScreenplayFormat *printFormat READ printFormat NOTIFY printFormatChanged STORED false)
    ScreenplayFormat *printFormat() const { return m_printFormat; }

    Q_PROPERTY(bool readOnly READ isReadOnly NOTIFY readOnlyChanged STORED false)
    bool isReadOnly() const { return m_readOnly; }

    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged STORED false)
    bool isLoading() const { return m_loading; }

    // Replaced by every reset; starts with the user's saved page-setup defaults.
    Q_PROPERTY(PageSetup *pageSetup READ pageSetup NOTIFY pageSetupChanged)
    PageSetup *pageSetup() const { return m_pageSetup; }

    DocumentFileSystem *fileSystem() const { return m_fileSystem; }

    // The forms that the document's notes use.
    Q_PROPERTY(Forms *forms READ forms NOTIFY formsChanged)
    Forms *forms() const { return m_forms; }

    // The process-wide list of library forms, for the views.
    Q_PROPERTY(Forms *globalForms READ globalForms CONSTANT STORED false)
    Forms *globalForms() const;

    // The document's form of that id with one more use counted; a form only
    // the library list has is copied in first. Null when neither has it.
    Q_INVOKABLE Form *requestForm(const QString &id);
    // One use less of a form of the document's list; the form leaves the list
    // (and is deleted later) when no use remains. Other forms are ignored.
    Q_INVOKABLE void releaseForm(Form *form);

    // Replaces structure, formats and stored files with fresh ones.
    Q_INVOKABLE void reset();

    // A new exporter of the class registered under format (its class info
    // "Format", compared case-sensitively), a child of the document prepared
    // by setupExporter; null for an unknown format.
    Q_INVOKABLE AbstractExporter *createExporter(const QString &format);

    // Gives the exporter this document and, when it has no file name, the
    // default one: "<base name> - <format name> - <time stamp>.<extension>"
    // in the last export folder (downloads for PDF or when there is none).
    Q_INVOKABLE void setupExporter(AbstractExporter *exporter);

signals:
    void structureChanged();
    void screenplayChanged();
    void printFormatChanged();
    void readOnlyChanged();
    void loadingChanged();
    void pageSetupChanged();
    void formsChanged();

private:
    explicit QueldaDocument(QObject *parent = nullptr);

    Structure *m_structure = nullptr;
    Screenplay *m_screenplay = nullptr;
    ScreenplayFormat *m_printFormat = nullptr;
    DocumentFileSystem *m_fileSystem = nullptr;
    QObjectProperty<PageSetup> m_pageSetup { this, "pageSetup" };
    Forms *m_forms = nullptr;
    bool m_readOnly = false;
    bool m_loading = false;
};
