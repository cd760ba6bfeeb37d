#pragma once

#include "core/qobjectlistmodel.h"
#include "core/qobjectserializer.h"
#include "model/notebook/form.h"

#include <QJsonArray>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ErrorReport;
Q_MOC_INCLUDE("core/errorreport.h")

// A list of forms, each a child of the list: the document's own list (the
// forms its notes use) or the process-wide list of library forms (global()).
// Failures of the add operations go to the list's error report and give null.
// GUI thread only.
#ifdef Q_MOC_RUN
class Forms : public AbstractQObjectListModel, public QObjectSerializer::Interface
#else
class Forms : public QObjectListModel<Form *>, public QObjectSerializer::Interface
#endif
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    Q_INVOKABLE explicit Forms(QObject *parent = nullptr);
    ~Forms() override;

    // The process-wide list of library forms, a child of the application
    // object, filled once by the global source.
    static Forms *global();

    // Fills the process-wide list: called once with the list when it is
    // created, or at once when the list exists already. It hands its result to
    // loadRecords() or failLoading(), possibly later. The default source does
    // nothing, so the list stays empty and no request leaves the program.
    using GlobalSource = std::function<void(Forms *forms)>;
    static void setGlobalSource(const GlobalSource &source);

    // Replaces the list by the forms read from records (one form object
    // each); the records that do not read are reported, joined by ", ".
    void loadRecords(const QJsonArray &records);
    // Reports a failed fetch of the records.
    void failLoading(const QString &errorText, const QJsonObject &errorData);

    Q_PROPERTY(int formCount READ formCount NOTIFY formCountChanged)
    int formCount() const { return objectCount(); }

    Q_PROPERTY(ErrorReport *errorReport READ errorReport CONSTANT STORED false)
    ErrorReport *errorReport() const { return m_errorReport; }

    // The first form of that id; null for an empty id or no match.
    Q_INVOKABLE Form *findForm(const QString &id) const;
    Q_INVOKABLE Form *formAt(int index) const { return at(index); }
    Q_INVOKABLE QList<Form *> forms(Form::Type type) const;
    // Reads one form object and appends it; null for an empty or unreadable object.
    Q_INVOKABLE Form *addForm(const QJsonObject &val);
    // Reads a form file holding one form object.
    Q_INVOKABLE Form *addFormFromFile(const QString &path);
    // Reads every "*.qform" file of the folder, in name order; failures are
    // reported as "<file name>: <message>", joined by ", ".
    Q_INVOKABLE QList<Form *> addFormsInFolder(const QString &dirPath);

    // QObjectSerializer::Interface: the forms under "#data".
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void formCountChanged();

protected:
    void objectInserted(Form *form) override;

private:
    // Replaces the content by forms in one reset; forms left out are deleted.
    void replaceForms(const QList<Form *> &forms);

    ErrorReport *m_errorReport = nullptr;
};
