#pragma once

#include "document/abstractimporter.h"

#include "interchange/xmlelement.h"

#include <QByteArray>
#include <QList>

// Reads a screenplay written as well-formed HTML: one "p" element per
// paragraph anywhere under "body", its "class" naming the paragraph type
// (heading, action, character, dialog, parenthetical, shot, transition). A
// file without one such paragraph holding text is refused before the open
// document makes way.
// Text only. The HTML that another screenwriting tool exports (recognised by
// MarkerOfOtherTool) is rewritten before parsing so that it parses.
class HtmlImporter : public AbstractImporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "HTML")
    Q_CLASSINFO("NameFilters", "HTML (*.html)")

public:
    // Bytes found only in the other tool's HTML: the "chrome://" URL of its
    // application package.
    static constexpr const char *MarkerOfOtherTool = "chrome://scriptwriter/";

    Q_INVOKABLE explicit HtmlImporter(QObject *parent = nullptr);
    ~HtmlImporter() override;

    bool canImport(const QString &fileName) const override;

    // The bytes as parsed: the other tool's HTML made well formed (everything
    // before the first "<body>" replaced by "<html>", every "<br>" removed,
    // its heading class renamed); any other bytes unchanged.
    static QByteArray rewrittenBytes(const QByteArray &bytes);

protected:
    bool prepareImport(QIODevice *device) override;
    bool doImport(QIODevice *device) override;
    qsizetype preparedParagraphCount() const override;
    ScreenplayBudget::Usage preparedLargestScene() const override;

private:
    XmlElement m_body;
    // The "p" elements of the body, in document order.
    QList<XmlElement> m_paragraphs;
    bool m_prepared = false;
};
