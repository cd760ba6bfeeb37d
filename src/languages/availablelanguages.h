#pragma once

#include "languages/abstractlanguagesmodel.h"

// Every language the program can offer: each language Qt knows whose text
// runs left to right, English first, then by code. Filled once; right-to-left
// languages are never available and so can never be supported.
class AvailableLanguages : public AbstractLanguagesModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit AvailableLanguages(QObject *parent = nullptr);
    ~AvailableLanguages() override;

    void initialize() override;
};
