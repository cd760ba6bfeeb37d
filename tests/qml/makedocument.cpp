#include "app/application.h"
#include "app/startup.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/structure/annotation.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstack.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A picture to show in an image annotation: a sky over the sea, with a sun.
QImage paintedPicture()
{
    QImage image(900, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x8e, 0xc5, 0xe8));
    sky.setColorAt(0.6, QColor(0xf3, 0xd9, 0xa4));
    sky.setColorAt(0.61, QColor(0x2f, 0x6d, 0x8c));
    sky.setColorAt(1, QColor(0x1d, 0x3f, 0x55));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf8, 0xa3, 0x3b));
    painter.drawEllipse(QPointF(620, 330), 70, 70);
    return image;
}

// One annotation of each kind in a row below the cards.
void addAnnotations(Structure *structure)
{
    // The structure tab opens on the current card, or else on the middle of the cards: the
    // program opens this document on its first paragraph, an act break, so the middle it is.
    // Cards have no size until they are shown; a card is about 350 x 250.
    QRectF cards;
    for (int i = 0; i < structure->elementCount(); ++i) {
        const StructureElement *element = structure->elementAt(i);
        cards |= QRectF(element->x(), element->y(), 350, 250);
    }
    const qreal left = cards.center().x() + 90;
    const qreal top = cards.center().y();
    const auto add = [structure](const QString &type, const QRectF &geometry, const QJsonObject &attributes) {
        Annotation *annotation = structure->createAnnotation(type);
        annotation->setGeometry(geometry);
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            annotation->setAttribute(it.key(), it.value());
        structure->addAnnotation(annotation);
        return annotation;
    };
    add(QStringLiteral("text"), QRectF(left, top, 260, 60),
        { { "text", "Research: the harbour in 1952" } });
    add(QStringLiteral("oval"), QRectF(left + 300, top, 120, 120), {});
    Annotation *image = add(QStringLiteral("image"), QRectF(left + 460, top, 300, 230),
                            { { "caption", "The old pier" } });
    image->setAttribute(QStringLiteral("image"), image->addImage(QVariant::fromValue(paintedPicture())));
    add(QStringLiteral("rectangle"), QRectF(left + 800, top, 200, 200), { { "color", "#ffe08a" } });
    Annotation *link = add(QStringLiteral("url"), QRectF(left + 1040, top, 300, 350),
                           { { "url", "https://example.test/harbour" }, { "url2", "https://example.test/harbour" },
                               { "title", "The Harbour" },
                               { "description", "Ships, cranes and the old pier, as they were." } });
    link->setResizable(false);
    add(QStringLiteral("line"), QRectF(left + 1380, top, 20, 300), { { "orientation", "Vertical" } });
    add(QStringLiteral("line"), QRectF(left, top + 260, 400, 20), { { "orientation", "Horizontal" } });
}

// A portrait to show as a character's photo: a head and shoulders on a coloured ground.
QImage paintedPortrait(const QColor &ground)
{
    QImage image(240, 300, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground.darker(250));
    painter.drawEllipse(QPointF(120, 110), 55, 65);
    painter.drawEllipse(QPointF(120, 330), 110, 120);
    return image;
}

// What the views draw of a story beside its text: keywords and story-beat groups on the
// scenes, scene types, a stack of two cards, and characters with photos and relationships.
bool addStory(Structure *structure)
{
    const QJsonArray groups = structure->groupsModel();
    static const QStringList keywords[] = { { QStringLiteral("night"), QStringLiteral("chase") },
                                            { QStringLiteral("harbour") },
                                            { QStringLiteral("night"), QStringLiteral("rain") } };
    static const Scene::Type types[] = { Scene::Song, Scene::Action, Scene::Montage };
    const int cards = structure->elementCount();
    for (int i = 0; i < cards; ++i) {
        Scene *scene = structure->elementAt(i)->scene();
        scene->setTags(keywords[i % 3]);
        // Consecutive scenes share a group, so that each group's lane spans several cards.
        if (!groups.isEmpty())
            scene->setGroups({ groups.at((i / 3) % groups.size()).toObject().value(QStringLiteral("name")).toString() });
        if (i % 4 == 1)
            scene->setType(types[(i / 4) % 3]);
    }
    if (cards > 3)
        StructureElementStack::stackElements({ structure->elementAt(2), structure->elementAt(3) });

    // The names the scenes speak, in order; the structure's own list fills in later.
    QStringList names;
    for (int i = 0; i < cards; ++i) {
        const QStringList spoken = structure->elementAt(i)->scene()->characterNames();
        for (const QString &name : spoken) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    if (names.size() < 3)
        return false;
    QTemporaryDir photos;
    static const QColor grounds[] = { QColor(0xe8, 0xc0, 0x9e), QColor(0x9e, 0xc8, 0xe8), QColor(0xb8, 0xe0, 0xa8) };
    QList<Character *> characters;
    for (int i = 0; i < 3; ++i) {
        Character *character = structure->findCharacter(names.at(i));
        if (character == nullptr)
            character = structure->addCharacter(names.at(i));
        const QString photo = photos.filePath(QStringLiteral("portrait%1.png").arg(i));
        if (character == nullptr || !paintedPortrait(grounds[i]).save(photo))
            return false;
        character->addPhoto(photo);
        characters.append(character);
    }
    characters.at(0)->addRelationship(QStringLiteral("Partner"), characters.at(1));
    characters.at(0)->addRelationship(QStringLiteral("Rival"), characters.at(2));
    characters.at(1)->addRelationship(QStringLiteral("Friend"), characters.at(2));
    return true;
}

} // namespace

// Imports a screenplay through the program's own import and saves it as a Quelda document:
// quelda-makedocument [--annotations] [--story] SOURCE OUT.quelda. With --annotations one
// annotation of each kind stands below the cards; with --story the scenes carry keywords,
// groups and types, two cards form a stack, and characters have photos and relationships.
// The pictures of the program with a document open start
// from a real screenplay this way.
int main(int argc, char **argv)
{
    // The program's own name and version, or the program takes the document for a stranger's.
    const QVersionNumber version = setupApplicationIdentity();
    Application app(argc, argv, version);
    QStringList arguments = QCoreApplication::arguments();
    const bool annotations = arguments.removeAll(QStringLiteral("--annotations")) > 0;
    const bool story = arguments.removeAll(QStringLiteral("--story")) > 0;
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: quelda-makedocument [--annotations] [--story] SOURCE OUT.quelda\n");
        return 2;
    }
    Startup::createSingletons();
    QueldaDocument *document = QueldaDocument::instance();
    const auto failed = [document](const char *what) {
        std::fprintf(stderr, "quelda-makedocument: %s: %s\n", what,
                     qPrintable(document->errorReport()->errorMessage()));
        return 1;
    };
    if (!document->openOrImport(arguments.at(1)))
        return failed("cannot import");
    if (annotations)
        addAnnotations(document->structure());
    if (story && !addStory(document->structure())) {
        std::fprintf(stderr, "quelda-makedocument: the screenplay has too few characters\n");
        return 1;
    }
    const QString target = QFileInfo(arguments.at(2)).absoluteFilePath();
    document->saveAs(target);
    if (document->fileName() != target || !QFileInfo(target).isFile())
        return failed("cannot save");
    // Releases the file's lock for the program that opens it next.
    document->reset();
    return 0;
}
