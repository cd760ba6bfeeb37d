/*
 * Turns XML text into a tree of shared nodes in one forward pass of the stream reader, then
 * answers queries by scanning a node's attribute and child lists. parse() keeps the chain of open
 * elements on a stack and wraps the root in a handle. The handles that queries return share the
 * nodes, so a subtree lives on while a handle refers to it, even after the root's handle is gone.
 * Teardown and text collection use stacks of their own instead of recursion. Queries on a null
 * handle give empty results.
 */
#include "interchange/xmlelement.h"

#include <QXmlStreamReader>

struct XmlElement::Node
{
    // Text and elements share one list, which keeps their order in the document.
    struct Child
    {
        QString text; // when element is null
        std::shared_ptr<Node> element;
    };

    QString name;
    QList<QPair<QString, QString>> attributes;
    QList<Child> children;

    Node() = default;
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    // Releases the subtree level by level: the default, recursive teardown
    // would take one stack frame per level.
    ~Node()
    {
        QList<std::shared_ptr<Node>> pending;
        // Child elements are moved out first, so clearing the list destroys only texts and emptied
        // pointers.
        const auto takeChildren = [&pending](Node &node) {
            for (Child &child : node.children) {
                if (child.element)
                    pending.append(std::move(child.element));
            }
            node.children.clear();
        };
        takeChildren(*this);
        while (!pending.isEmpty()) {
            std::shared_ptr<Node> node = pending.takeLast();
            // A higher count means a handle still refers to this node, so its children must stay.
            // A node about to die gives them up, which leaves its own destructor nothing to
            // descend into.
            if (node.use_count() == 1)
                takeChildren(*node);
        }
    }

    void appendText(QString &out) const
    {
        // Depth first in document order, with a stack of its own.
        QList<QPair<const Node *, qsizetype>> stack { { this, 0 } };
        while (!stack.isEmpty()) {
            // These names refer into the stack, and append() may move its storage, so next is
            // advanced before the append and neither is used after it.
            auto &[node, next] = stack.last();
            if (next == node->children.size()) {
                stack.removeLast();
                continue;
            }
            const Child &child = node->children.at(next++);
            if (child.element)
                stack.append({ child.element.get(), 0 });
            else
                out += child.text;
        }
    }
};

XmlElement XmlElement::parse(
    const QByteArray &text, QString *errorMessage, int *errorLine, int *errorColumn)
{
    QXmlStreamReader reader(text);
    std::shared_ptr<Node> root;
    QList<std::shared_ptr<Node>> open;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // open holds the ancestors: with 1000 of them open, the element at level 1001 is
            // refused. The raised error makes atEnd() true, which ends the loop.
            if (open.size() >= MaxDepth) {
                reader.raiseError(
                    QStringLiteral("Elements nest deeper than %1 levels.").arg(MaxDepth));
                break;
            }
            auto node = std::make_shared<Node>();
            // Elements go by their local name and attributes by their qualified one: a prefix is
            // dropped from the first and kept in the second.
            node->name = reader.name().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes)
                node->attributes.append(
                    qMakePair(attribute.qualifiedName().toString(), attribute.value().toString()));
            if (open.isEmpty())
                root = node;
            else
                open.last()->children.append({ QString(), node });
            open.append(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last()->children.append({ reader.text().toString(), nullptr });
            break;
        default:
            // Declarations, comments, processing instructions and references
            // to entities the reader does not expand add nothing.
            break;
        }
    }

    // An error discards the whole tree, even one found after the root element was closed.
    if (reader.hasError() || root == nullptr) {
        if (errorMessage != nullptr)
            *errorMessage = reader.hasError() ? reader.errorString()
                                              : QStringLiteral("Premature end of document.");
        if (errorLine != nullptr)
            *errorLine = int(reader.lineNumber());
        if (errorColumn != nullptr)
            *errorColumn = int(reader.columnNumber());
        return XmlElement();
    }
    return XmlElement(root);
}

QString XmlElement::tagName() const
{
    return m_node ? m_node->name : QString();
}

bool XmlElement::hasAttribute(const QString &name) const
{
    if (!m_node)
        return false;
    for (const auto &attribute : m_node->attributes) {
        if (attribute.first == name)
            return true;
    }
    return false;
}

// A missing attribute and one with an empty value both give an empty string; hasAttribute() tells
// them apart.
QString XmlElement::attribute(const QString &name) const
{
    if (!m_node)
        return QString();
    for (const auto &attribute : m_node->attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

QString XmlElement::text() const
{
    QString ret;
    if (m_node)
        m_node->appendText(ret);
    return ret;
}

XmlElement XmlElement::firstChildElement(const QString &tagName) const
{
    if (!m_node)
        return XmlElement();
    for (const Node::Child &child : m_node->children) {
        if (child.element && (tagName.isEmpty() || child.element->name == tagName))
            return XmlElement(child.element);
    }
    return XmlElement();
}

QList<XmlElement> XmlElement::childElements(const QString &tagName) const
{
    QList<XmlElement> ret;
    if (!m_node)
        return ret;
    for (const Node::Child &child : m_node->children) {
        if (child.element && (tagName.isEmpty() || child.element->name == tagName))
            ret.append(XmlElement(child.element));
    }
    return ret;
}
