#pragma once

#include "model/modeldocument.h"

class PageSetup;
class ScreenplayFormat;

// What formatting asks of the document beyond the model's needs: its print format and page
// setup. The document class derives from it. GUI thread only.
class FormattedDocument : public ModelDocument
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    // The program's one document as this interface; null when there is none.
    static FormattedDocument *instance();

    virtual ScreenplayFormat *printFormat() const = 0;
    virtual PageSetup *pageSetup() const = 0;

protected:
    explicit FormattedDocument(QObject *parent = nullptr);
};
