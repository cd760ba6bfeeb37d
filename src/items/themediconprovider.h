#pragma once

#include <QString>

// Image provider of icons drawn for the light or the dark colour scheme.
class ThemedIconProvider
{
public:
    // Id under which the provider is registered with the QML engine: image://icon/...
    static QString name();
};
