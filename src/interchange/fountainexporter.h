/*
 * Declares the Fountain export: five on/off options decide what generateText puts into its text,
 * and doExport writes that same text to a device. Each option is a property with its own change
 * signal, and the class-info entries describe its form field under the property's name, as in
 * "useEmphasis_FieldLabel". Renaming a property therefore means renaming its entries as well. The
 * two break options are tied to followStrictSyntax through their "FieldEnabledBy" entries.
 */
#pragma once

#include "document/abstractexporter.h"

class ScreenplayElement;

// Writes the screenplay as Fountain text, to a file or to the clipboard.
// It only chooses what to write (title page, which breaks) and the writer's
// options; Fountain::Writer makes the text. The exporter only reads the
// document. GUI thread only.
class FountainExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Screenplay/Fountain")
    Q_CLASSINFO("NameFilters", "Fountain (*.fountain)")
    Q_CLASSINFO("Description", "Exports the current screenplay to Fountain file format.")
    Q_CLASSINFO("Icon", ":/icons/exporter/fountain.png")
    Q_CLASSINFO("followStrictSyntax_FieldLabel",
        "Use ., @, !, > to explicitly mark scene heading, character, action and transitions.")
    Q_CLASSINFO("followStrictSyntax_FieldEditor", "CheckBox")
    Q_CLASSINFO("followStrictSyntax_FieldNote",
        "Act and episode breaks and synopses are written only with these marks.")
    Q_CLASSINFO(
        "useEmphasis_FieldLabel", "Use *, ** and _ to highlight italics, bold and underlined text.")
    Q_CLASSINFO("useEmphasis_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeTitlePage_FieldLabel", "Include title page fields.")
    Q_CLASSINFO("includeTitlePage_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeActBreaks_FieldLabel", "Include act breaks.")
    Q_CLASSINFO("includeActBreaks_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeActBreaks_FieldEnabledBy", "followStrictSyntax")
    Q_CLASSINFO("includeActBreaks_FieldDisabledNote",
        "Breaks are written only with the explicit marks turned on.")
    Q_CLASSINFO("includeEpisodeBreaks_FieldLabel", "Include episode breaks.")
    Q_CLASSINFO("includeEpisodeBreaks_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeEpisodeBreaks_FieldEnabledBy", "followStrictSyntax")
    Q_CLASSINFO("includeEpisodeBreaks_FieldDisabledNote",
        "Breaks are written only with the explicit marks turned on.")

public:
    // Invokable so that an exporter can be made through its meta-object: QMetaObject::newInstance
    // finds only constructors marked this way.
    Q_INVOKABLE explicit FountainExporter(QObject *parent = nullptr);
    ~FountainExporter() override;

    // Forced markers for headings, characters, action and transitions.
    Q_PROPERTY(bool followStrictSyntax READ followStrictSyntax WRITE setFollowStrictSyntax NOTIFY
            followStrictSyntaxChanged)
    void setFollowStrictSyntax(bool value);
    bool followStrictSyntax() const { return m_followStrictSyntax; }

    // Emphasis markup for italic, bold and underlined text.
    Q_PROPERTY(bool useEmphasis READ useEmphasis WRITE setUseEmphasis NOTIFY useEmphasisChanged)
    void setUseEmphasis(bool value);
    bool useEmphasis() const { return m_useEmphasis; }

    Q_PROPERTY(bool includeTitlePage READ includeTitlePage WRITE setIncludeTitlePage NOTIFY
            includeTitlePageChanged)
    void setIncludeTitlePage(bool value);
    bool includeTitlePage() const { return m_includeTitlePage; }

    // Has an effect only while followStrictSyntax is on, which is why the form disables the field
    // without it. The importer reads a top-level section back as an act.
    Q_PROPERTY(bool includeActBreaks READ includeActBreaks WRITE setIncludeActBreaks NOTIFY
            includeActBreaksChanged)
    void setIncludeActBreaks(bool value);
    bool includeActBreaks() const { return m_includeActBreaks; }

    Q_PROPERTY(bool includeEpisodeBreaks READ includeEpisodeBreaks WRITE setIncludeEpisodeBreaks
            NOTIFY includeEpisodeBreaksChanged)
    void setIncludeEpisodeBreaks(bool value);
    bool includeEpisodeBreaks() const { return m_includeEpisodeBreaks; }

    // The bare suffix, without a dot.
    QString fileNameExtension() const override { return QStringLiteral("fountain"); }
    bool canCopyToClipboard() const override { return true; }
    // The members below have usable defaults, so an export can run without its form being shown.
    bool requiresConfiguration() const override { return false; }

    // The Fountain text that doExport writes; empty without a document.
    QString generateText() const;

signals:
    void followStrictSyntaxChanged();
    void useEmphasisChanged();
    void includeTitlePageChanged();
    void includeActBreaksChanged();
    void includeEpisodeBreaksChanged();

protected:
    bool doExport(QIODevice *device) override;

private:
    // Looks at one element and, being const, changes neither the options nor the element.
    bool isWritten(const ScreenplayElement *element) const;

    // On by default, as the explicit marks survive a later import best: a cue in a script without
    // upper case is recognised by the parser only through its "@".
    bool m_followStrictSyntax = true;
    // The importer turns these markers back into text formats, so italics, bold and underlining
    // are kept on the way through a file.
    bool m_useEmphasis = true;
    bool m_includeTitlePage = true;
    bool m_includeActBreaks = true;
    bool m_includeEpisodeBreaks = true;
};
