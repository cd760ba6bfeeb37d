#pragma once

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QString>

class Annotation;

// The items that draw the free annotations of the structure canvas for the
// PDF export, one class per annotation type. Each reads the annotation's
// geometry and attributes once, in its constructor, and builds fixed
// children. Kept in one file as they share the reading of attributes.

// A box of the annotation's geometry: fill from the named colour attribute
// when "fillBackground" is set, border, and opacity in percent.
class StructureRectAnnotation : public QGraphicsRectItem
{
public:
    StructureRectAnnotation(Annotation *annotation, const QString &fillAttribute);
    ~StructureRectAnnotation() override;
};

// The rectangle's look, drawn as the ellipse inscribed in the geometry.
class StructureOvalAnnotation : public QGraphicsEllipseItem
{
public:
    explicit StructureOvalAnnotation(Annotation *annotation);
    ~StructureOvalAnnotation() override;
};

// Plain text in its font, size in pixels, styles and alignment, in a box.
class StructureTextAnnotation : public StructureRectAnnotation
{
public:
    explicit StructureTextAnnotation(Annotation *annotation);
    ~StructureTextAnnotation() override;
};

// A stored picture (or a grey placeholder) with its caption, in a box.
class StructureImageAnnotation : public StructureRectAnnotation
{
public:
    explicit StructureImageAnnotation(Annotation *annotation);
    ~StructureImageAnnotation() override;
};

// A horizontal or vertical line through the middle of the geometry.
class StructureLineAnnotation : public QGraphicsLineItem
{
public:
    explicit StructureLineAnnotation(Annotation *annotation);
    ~StructureLineAnnotation() override;
};

// A web link: preview picture, title, description and the link itself. Only
// http, https and mailto targets become live links; others show as text.
class StructureUrlAnnotation : public QGraphicsRectItem
{
public:
    explicit StructureUrlAnnotation(Annotation *annotation);
    ~StructureUrlAnnotation() override;
};

// A hatched light-grey box for an annotation of a type the export does not know.
class StructureUnknownAnnotation : public QGraphicsRectItem
{
public:
    explicit StructureUnknownAnnotation(Annotation *annotation);
    ~StructureUnknownAnnotation() override;
};
