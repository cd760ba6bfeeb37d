#include "model/structure/structureelement.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/structure.h"

#include <QChildEvent>
#include <QEvent>

namespace {

bool fuzzyEqual(qreal a, qreal b)
{
    return qAbs(a - b) * 1e12 <= qMin(qAbs(a), qAbs(b));
}

} // namespace

StructureElement::StructureElement(QObject *parent)
    : QObject(parent)
{
    connect(this, &StructureElement::sceneChanged, this, &StructureElement::elementChanged);
    connect(this, &StructureElement::titleChanged, this, &StructureElement::elementChanged);
    connect(this, &StructureElement::xChanged, this, &StructureElement::elementChanged);
    connect(this, &StructureElement::yChanged, this, &StructureElement::elementChanged);
    connect(this, &StructureElement::stackIdChanged, this, &StructureElement::elementChanged);
}

StructureElement::~StructureElement() = default;

Structure *StructureElement::structure() const
{
    return qobject_cast<Structure *>(parent());
}

void StructureElement::setScene(Scene *scene)
{
    if (m_scene != nullptr || scene == nullptr)
        return;
    m_scene = scene;
    m_scene->setStructureElement(this);
    connect(m_scene->heading(), &SceneHeading::textChanged, this, &StructureElement::titleChanged);
    connect(m_scene, &Scene::sceneChanged, this, &StructureElement::elementChanged);
    connectGroups();
    emit sceneChanged();
}

void StructureElement::setTitle(const QString &value)
{
    if (m_nativeTitle == value)
        return;
    m_nativeTitle = value;
    emit titleChanged();
}

QString StructureElement::title() const
{
    if (!m_nativeTitle.isEmpty())
        return m_nativeTitle;
    if (m_scene != nullptr && m_scene->heading()->isEnabled())
        return m_scene->heading()->text();
    return QString();
}

void StructureElement::setX(qreal value)
{
    if (fuzzyEqual(m_x, value))
        return;
    m_x = value;
    emit xChanged();
}

void StructureElement::setY(qreal value)
{
    if (fuzzyEqual(m_y, value))
        return;
    m_y = value;
    emit yChanged();
}

void StructureElement::setStackId(const QString &value)
{
    QString id = value;
    if (m_scene == nullptr || !m_scene->isAddedToScreenplay())
        id.clear();
    if (m_stackId == id)
        return;
    m_stackId = id;
    setStackLeader(false);
    emit stackIdChanged();
}

void StructureElement::setStackLeader(bool value)
{
    if (m_stackLeader == value)
        return;
    m_stackLeader = value;
    emit stackLeaderChanged();
}

bool StructureElement::event(QEvent *event)
{
    // A scene that moves in learns of it here: plain QObjects get no
    // parent-change event of their own.
    if (event->type() == QEvent::ChildAdded) {
        if (auto *scene = qobject_cast<Scene *>(static_cast<QChildEvent *>(event)->child()))
            scene->parentChanged();
    } else if (event->type() == QEvent::ParentChange) {
        connectGroups();
    }
    return QObject::event(event);
}

void StructureElement::connectGroups()
{
    disconnect(m_groupsConnection);
    Structure *owner = structure();
    if (owner != nullptr && m_scene != nullptr)
        m_groupsConnection = connect(owner, &Structure::groupsModelChanged, m_scene,
            [this, owner] { m_scene->verifyGroups(owner->groupsModel()); });
}

#include "moc_structureelement.cpp"
