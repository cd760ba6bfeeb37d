#pragma once

#include "core/qobjectproperty.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ErrorReport;
class ProgressReport;
class QueldaDocument;
Q_MOC_INCLUDE("document/queldadocument.h")

// The base of every object that reads a document from a file or writes one
// to a file (importers, exporters, report generators): the file name, the
// document, and an ErrorReport and a ProgressReport as plain children, which
// the user interface finds through Aggregation. The document pointer clears
// itself when the document is destroyed. GUI thread only.
class AbstractDeviceIO : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit AbstractDeviceIO(QObject *parent = nullptr);
    ~AbstractDeviceIO() override;

    // Trimmed and given the device's extension (polishFileName). A device that
    // makes the file (createsFile) also makes it a name every platform accepts;
    // one that reads a file keeps its name as it is, or it would name another
    // file. A blank name leaves the previous one.
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged STORED false)
    void setFileName(const QString &value);
    QString fileName() const { return m_fileName; }

    Q_PROPERTY(QueldaDocument *document READ document WRITE setDocument NOTIFY documentChanged RESET
            resetDocument STORED false)
    void setDocument(QueldaDocument *value);
    QueldaDocument *document() const { return m_document; }
    void resetDocument();

    // fileName with its last suffix replaced by fileNameExtension (an absolute
    // path then), unless the suffix already matches it in any case or the
    // device has no extension.
    virtual QString polishFileName(const QString &fileName) const;
    // The extension without a dot; empty in the base.
    virtual QString fileNameExtension() const { return QString(); }

protected:
    // Whether the device writes a new file under fileName (exporters and
    // reports); true in the base.
    virtual bool createsFile() const { return true; }

    ErrorReport *error() const { return m_errorReport; }
    ProgressReport *progress() const { return m_progressReport; }

signals:
    void fileNameChanged();
    void documentChanged();

private:
    QString m_fileName;
    ErrorReport *m_errorReport = nullptr;
    QObjectProperty<QueldaDocument> m_document { this, "document" };
    ProgressReport *m_progressReport = nullptr;
};
