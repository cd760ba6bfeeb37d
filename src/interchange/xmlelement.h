#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// A read-only element tree of an XML text, built with QXmlStreamReader. Unlike
// QDomDocument of Qt 6.4 it keeps text nodes made only of blanks, which carry
// the spaces between formatted runs of a paragraph. No DTD is loaded and no
// external entity is read; references to such entities are left out, and a
// runaway expansion of internal entities or elements nested more than
// MaxDepth levels fail the parse. A plain value type
// sharing its nodes; a default-constructed element is null.
class XmlElement
{
public:
    // Deeper nesting fails the parse; no real file comes near it, and a
    // hostile one is refused before it costs memory and time.
    static constexpr int MaxDepth = 1000;

    XmlElement() = default;

    // The root element of text; null on failure, with the reader's message
    // and position (line and column, as the reader counts them).
    static XmlElement parse(const QByteArray &text, QString *errorMessage = nullptr,
        int *errorLine = nullptr, int *errorColumn = nullptr);

    bool isNull() const { return m_node == nullptr; }
    QString tagName() const;

    bool hasAttribute(const QString &name) const;
    // The attribute's value; empty when the element has no such attribute.
    QString attribute(const QString &name) const;

    // All text beneath the element, in document order.
    QString text() const;

    // Direct child elements, all of them or those of one tag name.
    XmlElement firstChildElement(const QString &tagName = QString()) const;
    QList<XmlElement> childElements(const QString &tagName = QString()) const;

private:
    struct Node;
    explicit XmlElement(std::shared_ptr<const Node> node)
        : m_node(std::move(node))
    {
    }

    std::shared_ptr<const Node> m_node;
};
