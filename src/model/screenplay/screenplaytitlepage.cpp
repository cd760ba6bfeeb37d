// Title page and cover photo of Screenplay.

#include "model/screenplay/screenplay.h"

#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundoguard.h"
#include "core/documentfilesystem.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay_p.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QSysInfo>
#include <QTimer>

#include <memory>

namespace {

// Reads "TitlePage/" plus name, so "phone" looks up "TitlePage/phone". A setting that was never
// stored comes back as an empty string, which the callers below take to mean that no default
// exists.
QString titlePageSetting(const QString &name)
{
    return ScreenplayPrivate::setting(QStringLiteral("TitlePage/") + name).toString();
}

// Empty, or the value the settings give new screenplays.
bool isDefaultContactField(const QString &value, const QString &settingName)
{
    return value.isEmpty() || value == titlePageSetting(settingName);
}

} // namespace

// Writes the members directly, so no change signal goes out and no undo step is made. A default
// that is empty leaves the member alone, while a filled one overwrites whatever the member held.
// Title, subtitle, logline, basis and version have no such default.
void Screenplay::readTitlePageSettings()
{
    const auto take = [](QString &member, const QString &name) {
        const QString value = titlePageSetting(name);
        if (!value.isEmpty())
            member = value;
    };
    take(m_author, QStringLiteral("author"));
    take(m_contact, QStringLiteral("contact"));
    take(m_address, QStringLiteral("address"));
    take(m_phoneNumber, QStringLiteral("phone"));
    take(m_email, QStringLiteral("email"));
    take(m_website, QStringLiteral("website"));
}

// Generates the setters that only store and notify. The comparison comes first so that writing the
// same value back, as a two-way binding does, ends there instead of signalling again. The member
// is assigned before the signal, so a slot that reads the property sees the new value.
#define QUELDA_PLAIN_SETTER(Setter, member, notify)                                                \
    void Screenplay::Setter(const QString &value)                                                  \
    {                                                                                              \
        if (member == value)                                                                       \
            return;                                                                                \
        member = value;                                                                            \
        emit notify();                                                                             \
    }

QUELDA_PLAIN_SETTER(setTitle, m_title, titleChanged)
QUELDA_PLAIN_SETTER(setSubtitle, m_subtitle, subtitleChanged)
QUELDA_PLAIN_SETTER(setBasedOn, m_basedOn, basedOnChanged)
QUELDA_PLAIN_SETTER(setAuthor, m_author, authorChanged)
QUELDA_PLAIN_SETTER(setContact, m_contact, contactChanged)
QUELDA_PLAIN_SETTER(setAddress, m_address, addressChanged)
QUELDA_PLAIN_SETTER(setPhoneNumber, m_phoneNumber, phoneNumberChanged)
QUELDA_PLAIN_SETTER(setEmail, m_email, emailChanged)
QUELDA_PLAIN_SETTER(setWebsite, m_website, websiteChanged)
QUELDA_PLAIN_SETTER(setVersion, m_version, versionChanged)

#undef QUELDA_PLAIN_SETTER

void Screenplay::setLogline(const QString &value)
{
    if (m_logline == value)
        return;
    // Declared outside the if so that the guard lives until the function returns and spans both
    // the assignment and the signal. It has to be made while m_logline still holds the old text.
    // When the property is locked or unknown the guard stays null and the text is still set.
    std::unique_ptr<ObjectPropertyUndoGuard> guard;
    if (ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, "logline");
        info && !info->isLocked)
        guard = std::make_unique<ObjectPropertyUndoGuard>(this, info->property);
    m_logline = value;
    emit loglineChanged();
}

void Screenplay::setLoglineComments(const QString &value)
{
    if (m_loglineComments == value)
        return;
    // Follows the pattern of setLogline(), but looks up its own property. The name given here must
    // match the declared property, because a lookup that finds nothing leaves the change without a
    // guard.
    std::unique_ptr<ObjectPropertyUndoGuard> guard;
    if (ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, "loglineComments");
        info && !info->isLocked)
        guard = std::make_unique<ObjectPropertyUndoGuard>(this, info->property);
    m_loglineComments = value;
    emit loglineCommentsChanged();
}

QString Screenplay::author() const
{
    return m_author.isEmpty() ? QSysInfo::machineHostName() : m_author;
}

void Screenplay::setCoverPagePhotoSize(CoverPagePhotoSize value)
{
    if (m_coverPagePhotoSize == value)
        return;
    m_coverPagePhotoSize = value;
    emit coverPagePhotoSizeChanged();
}

void Screenplay::setTitlePageIsCentered(bool value)
{
    if (m_titlePageIsCentered == value)
        return;
    m_titlePageIsCentered = value;
    emit titlePageIsCenteredChanged();
}

bool Screenplay::isEmpty() const
{
    // The settings are read last, and only for a script that is otherwise blank: this runs on
    // every change of the document.
    if (m_elements.size() > 1)
        return false;
    if (!m_title.isEmpty() || !m_subtitle.isEmpty() || !m_logline.isEmpty() || !m_basedOn.isEmpty())
        return false;
    // The comparison is exact, so an emptied version counts as content just as "Second Draft"
    // does.
    if (m_version != QStringLiteral("Initial Draft"))
        return false;
    // A single scene entry whose scene is empty still leaves the script blank. A lone break, or an
    // entry without a scene, does not.
    if (m_elements.size() == 1) {
        const ScreenplayElement *only = m_elements.first();
        if (only->elementType() != ScreenplayElement::SceneElementType || only->scene() == nullptr
            || !only->scene()->isEmpty())
            return false;
    }
    // Either the host name or the author from the settings passes as untouched; another name makes
    // the script non-empty.
    if (m_author != QSysInfo::machineHostName()
        && m_author != titlePageSetting(QStringLiteral("author")))
        return false;
    // Each test reads its setting only when the field is filled, and the first field that differs
    // ends the chain.
    return isDefaultContactField(m_contact, QStringLiteral("contact"))
        && isDefaultContactField(m_address, QStringLiteral("address"))
        && isDefaultContactField(m_phoneNumber, QStringLiteral("phone"))
        && isDefaultContactField(m_email, QStringLiteral("email"))
        && isDefaultContactField(m_website, QStringLiteral("website"));
}

// Caches the answer so that the signal fires only when it flips. Going from a title alone to a
// title and a version keeps it true and emits nothing.
void Screenplay::updateHasTitlePageAttributes()
{
    const bool value = !m_title.isEmpty() || !m_author.isEmpty() || !m_version.isEmpty();
    if (m_hasTitlePageAttributes == value)
        return;
    m_hasTitlePageAttributes = value;
    emit hasTitlePageAttributesChanged();
}

QString Screenplay::standardCoverPagePhotoPath()
{
    // Path within the document's container, not on disk. setCoverPagePhoto() stores under it and
    // onClaimCoverPhoto() compares with it, so the two must go on sharing this one function.
    return QStringLiteral("coverPage/photo.jpg");
}

void Screenplay::setCoverPagePhoto(const QString &path)
{
    const ScreenplayPrivate::WaitCursor waitCursor;
    ModelDocument *document = queldaDocument();
    DocumentFileSystem *fileSystem = document != nullptr ? document->fileSystem() : nullptr;
    if (fileSystem == nullptr) {
        // Without a document there is no container to keep a photo in.
        if (!m_coverPagePhoto.isEmpty()) {
            m_coverPagePhoto.clear();
            emit coverPagePhotoChanged();
        }
        return;
    }

    // A file that is not a readable image keeps the photo there is; only an
    // empty path removes it. The image is read once, here.
    QImage image;
    if (!path.isEmpty() && !fileSystem->contains(path)) {
        image.load(path);
        if (image.isNull())
            return;
    }

    // Connected before the photo is stored, so that the claim on its file can be answered from
    // then on. This runs for each new photo, and the unique connection keeps one auction from
    // being answered twice; Qt supports that for member functions, not for lambdas.
    connect(fileSystem, &DocumentFileSystem::auction, this, &Screenplay::onClaimCoverPhoto,
        Qt::UniqueConnection);
    const QSize maxSize(1920, 1080);
    // A null image here means that the path is empty or already lies in the container, since an
    // outside file that failed to load has returned above.
    const QString stored = image.isNull()
        ? fileSystem->addImage(path, standardCoverPagePhotoPath(), maxSize, true)
        : fileSystem->addImage(image, standardCoverPagePhotoPath(), maxSize, true);

    // Cleared first so that views drop a cached image of the same path.
    m_coverPagePhoto.clear();
    emit coverPagePhotoChanged();

    const QPointer<DocumentFileSystem> container(fileSystem);
    // The stored path is the same for each photo, so the pause lets views act on the empty value
    // before the path returns. Passing this as context cancels the call if the screenplay is
    // destroyed first; the container can go separately and is therefore watched by its own
    // pointer.
    QTimer::singleShot(500, this, [this, stored, container] {
        m_coverPagePhoto
            = stored.isEmpty() || container.isNull() ? QString() : container->absolutePath(stored);
        emit coverPagePhotoChanged();
    });
}

// Answers the container's question whether a stored file is still wanted, by adding one claim for
// the cover photo's path and leaving other paths to other receivers.
void Screenplay::onClaimCoverPhoto(const QString &path, int *claims)
{
    if (claims != nullptr && path == standardCoverPagePhotoPath())
        ++*claims;
}
