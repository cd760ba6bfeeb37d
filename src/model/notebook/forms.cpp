/*
 * Fills a list of forms from JSON records, single files, a folder or a document's own data, and
 * looks forms up by id or type. Bulk loads build the new forms first and swap them in through
 * replaceForms, while the add methods append to what is there. Messages go through m_errorReport,
 * which loops over several items redirect for each item, so that one joined message can be set at
 * the end. The process-wide list and its source live in function-local statics.
 */
#include "model/notebook/forms.h"

#include "core/errorreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>

namespace {

Forms::GlobalSource &globalSource()
{
    static Forms::GlobalSource source;
    return source;
}

// A QPointer turns null when the application object deletes the list, so no dangling pointer is
// handed out afterwards.
QPointer<Forms> &globalForms()
{
    static QPointer<Forms> forms;
    return forms;
}

// Lets a fresh report stand in for a list's own while one item is read.
class ReportSwap
{
public:
    ReportSwap(ErrorReport *&slot, ErrorReport *standIn)
        : m_slot(slot)
        , m_saved(slot)
    {
        m_slot = standIn;
    }
    ~ReportSwap() { m_slot = m_saved; }

private:
    ErrorReport *&m_slot;
    ErrorReport *m_saved;
};

} // namespace

Forms::Forms(QObject *parent)
    : QObjectListModel<Form *>(parent)
    , m_errorReport(new ErrorReport(this))
{
    connect(this, &Forms::objectCountChanged, this, &Forms::formCountChanged);
}

Forms::~Forms() = default;

Forms *Forms::global()
{
    QPointer<Forms> &forms = globalForms();
    // Without an application object there is no parent for the list, so null is returned unless a
    // list already exists.
    if (forms.isNull() && QCoreApplication::instance() != nullptr) {
        // Stored before the source runs, so a source that calls global() gets this list and does
        // not create another.
        forms = new Forms(QCoreApplication::instance());
        if (globalSource())
            globalSource()(forms);
    }
    return forms;
}

void Forms::setGlobalSource(const GlobalSource &source)
{
    globalSource() = source;
    // An empty source is stored too, but leaves the forms already loaded in place.
    if (Forms *forms = globalForms(); forms != nullptr && source)
        source(forms);
}

void Forms::loadRecords(const QJsonArray &records)
{
    // No records means no change: the current forms and report stay. If records exist but none can
    // be read, the list does become empty.
    if (records.isEmpty())
        return;

    QList<Form *> loaded;
    QStringList failures;
    for (const QJsonValue &record : records) {
        ErrorReport standIn;
        // Declared after standIn and therefore destroyed before it, so m_errorReport never points
        // at a dead report.
        const ReportSwap swap(m_errorReport, &standIn);
        auto *form = new Form(this);
        if (QObjectSerializer::fromJson(record.toObject(), form)) {
            loaded.append(form);
        } else {
            delete form;
            standIn.setErrorMessage(tr("Couldnt load form from JSON data."));
            failures.append(standIn.errorMessage());
        }
    }
    replaceForms(loaded);
    if (!failures.isEmpty())
        m_errorReport->setErrorMessage(failures.join(QStringLiteral(", ")));
}

void Forms::failLoading(const QString &errorText, const QJsonObject &errorData)
{
    m_errorReport->setErrorMessage(errorText, errorData);
}

Form *Forms::findForm(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (Form *form : list()) {
        if (form->id() == id)
            return form;
    }
    return nullptr;
}

QList<Form *> Forms::forms(Form::Type type) const
{
    QList<Form *> result;
    for (Form *form : list()) {
        if (form->type() == type)
            result.append(form);
    }
    return result;
}

// Ids are not compared with those in the list; if two forms share one, findForm returns the
// earlier.
Form *Forms::addForm(const QJsonObject &val)
{
    m_errorReport->clear();
    if (val.isEmpty()) {
        m_errorReport->setErrorMessage(tr("Cannot load form from empty JSON data."));
        return nullptr;
    }

    auto *form = new Form(this);
    if (!QObjectSerializer::fromJson(val, form)) {
        m_errorReport->setErrorMessage(tr("Couldnt load form from JSON data."));
        // The form is already a child of the list, so without this it would live on unseen until
        // the list dies.
        delete form;
        return nullptr;
    }
    append(form);
    return form;
}

Form *Forms::addFormFromFile(const QString &path)
{
    m_errorReport->clear();
    if (!QFileInfo::exists(path)) {
        m_errorReport->setErrorMessage(tr("File '%1' does not exist.").arg(path));
        return nullptr;
    }

    QFile file(path);
    if (!file.open(QFile::ReadOnly)) {
        m_errorReport->setErrorMessage(tr("Couldn't load '%1' for reading.").arg(path));
        return nullptr;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        m_errorReport->setErrorMessage(error.errorString());
        return nullptr;
    }
    // A file whose top level is an array parses without error but yields an empty object here, so
    // addForm reports empty JSON data.
    return addForm(document.object());
}

QList<Form *> Forms::addFormsInFolder(const QString &dirPath)
{
    m_errorReport->clear();
    QList<Form *> result;
    QStringList failures;

    const QFileInfoList files
        = QDir(dirPath).entryInfoList({ QStringLiteral("*.qform") }, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        ErrorReport standIn;
        const ReportSwap swap(m_errorReport, &standIn);
        if (Form *form = addFormFromFile(file.absoluteFilePath()))
            result.append(form);
        else
            failures.append(file.fileName() + QStringLiteral(": ") + standIn.errorMessage());
    }

    if (!failures.isEmpty())
        m_errorReport->setErrorMessage(failures.join(QStringLiteral(", ")));
    return result;
}

void Forms::serializeToJson(QJsonObject &json)
{
    QJsonArray data;
    for (Form *form : list())
        data.append(QObjectSerializer::toJson(form));
    json.insert(QStringLiteral("#data"), data);
}

// Unreadable items are dropped without a report. Unlike loadRecords, a missing or empty "#data"
// empties the list.
void Forms::deserializeFromJson(const QJsonObject &json)
{
    QList<Form *> loaded;
    const QJsonArray data = json.value(QStringLiteral("#data")).toArray();
    for (const QJsonValue &item : data) {
        auto *form = new Form(this);
        if (QObjectSerializer::fromJson(item.toObject(), form))
            loaded.append(form);
        else
            delete form;
    }
    replaceForms(loaded);
}

void Forms::objectInserted(Form *form)
{
    // Covers a form deleted from elsewhere, which would otherwise leave a dangling pointer in the
    // list.
    connect(form, &Form::aboutToDelete, this, [this](Form *ptr) { remove(ptr); });
}

void Forms::replaceForms(const QList<Form *> &forms)
{
    const QList<Form *> old = list();
    assign(forms);
    for (Form *form : old) {
        // A form present in both lists must survive; the others are deleted only once control is
        // back in the event loop.
        if (!forms.contains(form))
            form->deleteLater();
    }
}

#include "moc_forms.cpp"
