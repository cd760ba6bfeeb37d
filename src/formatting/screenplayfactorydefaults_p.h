#pragma once

#include "model/screenplay/sceneelement.h"

#include <QFont>

// The built-in screenplay layout, built afresh where it is needed. Lengths in
// inches from the paper's left or top edge.
struct ScreenplayFactoryDefaults
{
    struct Row
    {
        qreal left;
        qreal right;
        int spaceBefore;
        QFont::Capitalization capitalization;
        Qt::Alignment alignment;
    };

    qreal leftEdge = 1.5;
    qreal rightEdge = 7.69;
    qreal topMargin = 0.5;
    qreal bottomMargin = 0.5;
    qreal contentWidth = 6.19;

    // In SceneElement::Type order.
    Row rows[SceneElement::Max + 1] = {
        { 1.5, 7.69, 1, QFont::MixedCase, Qt::AlignLeft }, // Action
        { 3.56, 7.41, 1, QFont::AllUppercase, Qt::AlignLeft }, // Character
        { 2.56, 6.13, 0, QFont::MixedCase, Qt::AlignLeft }, // Dialogue
        { 3.06, 5.63, 0, QFont::MixedCase, Qt::AlignLeft }, // Parenthetical
        { 1.5, 7.69, 1, QFont::AllUppercase, Qt::AlignLeft }, // Shot
        { 5.63, 7.25, 1, QFont::AllUppercase, Qt::AlignRight }, // Transition
        { 1.5, 7.69, 1, QFont::AllUppercase, Qt::AlignLeft }, // Heading
    };

    // Fractions of the content width.
    qreal leftMargin(const Row &row) const { return (row.left - leftEdge) / contentWidth; }
    qreal rightMargin(const Row &row) const { return (rightEdge - row.right) / contentWidth; }
};
