#ifndef FLATCOLORNODE_H
#define FLATCOLORNODE_H

#include <QColor>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>

// A geometry node drawn in one colour; the node owns the geometry and its material.
inline QSGGeometryNode *flatColorGeometryNode(QSGGeometry *geometry, const QColor &color,
                                              QSGMaterial::Flags flags)
{
    auto *material = new QSGFlatColorMaterial;
    material->setColor(color);
    material->setFlag(flags);
    auto *node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

#endif // FLATCOLORNODE_H
