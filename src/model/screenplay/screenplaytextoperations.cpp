// Text operations of Screenplay over the scenes it shows.

#include "model/screenplay/screenplay.h"

#include "app/application.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay_p.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonObject>

using ScreenplayPrivate::WaitCursor;

QJsonArray Screenplay::search(const QString &text, int flags) const
{
    const WaitCursor waitCursor;
    QJsonArray results;
    for (int row = 0; row < m_elements.size(); ++row) {
        const ScreenplayElement *element = m_elements.at(row);
        const Scene *scene = element->scene();
        if (element->elementType() == ScreenplayElement::BreakElementType || element->isOmitted()
            || scene == nullptr)
            continue;
        int sceneResultIndex = 0;
        for (int p = 0; p < scene->elementCount(); ++p) {
            const QJsonArray matches = scene->elementAt(p)->find(text, flags);
            for (const QJsonValue &match : matches) {
                const QJsonObject range = match.toObject();
                QJsonObject result;
                result.insert(QStringLiteral("sceneIndex"), row);
                result.insert(QStringLiteral("elementIndex"), p);
                result.insert(QStringLiteral("sceneResultIndex"), sceneResultIndex++);
                result.insert(QStringLiteral("from"), range.value(QStringLiteral("from")));
                result.insert(QStringLiteral("to"), range.value(QStringLiteral("to")));
                results.append(result);
            }
        }
    }
    return results;
}

int Screenplay::replace(const QString &text, const QString &replacementText, int flags)
{
    const WaitCursor waitCursor;
    int total = 0;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        Scene *scene = element->scene();
        if (scene == nullptr)
            continue;
        bool capturing = false;
        for (int p = 0; p < scene->elementCount(); ++p) {
            SceneElement *paragraph = scene->elementAt(p);
            const QJsonArray matches = paragraph->find(text, flags);
            total += int(matches.size());
            if (matches.isEmpty())
                continue;
            if (!capturing) {
                scene->beginUndoCapture(true);
                capturing = true;
            }
            QString paragraphText = paragraph->text();
            for (qsizetype i = matches.size() - 1; i >= 0; --i) {
                const QJsonObject range = matches.at(i).toObject();
                const int from = range.value(QStringLiteral("from")).toInt();
                const int to = range.value(QStringLiteral("to")).toInt();
                paragraphText.replace(from, to - from + 1, replacementText);
            }
            paragraph->setText(paragraphText);
        }
        if (capturing)
            scene->endUndoCapture();
    }
    return total;
}

bool Screenplay::polishText()
{
    bool changed = false;
    Scene *previousScene = nullptr;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            if (element->breakType() == Episode)
                previousScene = nullptr;
            continue;
        }
        Scene *scene = element->scene();
        if (scene == nullptr)
            continue;
        changed |= scene->polishText(previousScene);
        previousScene = scene;
    }
    return changed;
}

bool Screenplay::capitalizeSentences()
{
    bool changed = false;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->elementType() == ScreenplayElement::SceneElementType
            && element->scene() != nullptr)
            changed |= element->scene()->capitalizeSentences();
    }
    return changed;
}

void Screenplay::resetTextAlignment(Qt::Alignment newAlignment)
{
    const ScreenplayPrivate::UndoSwitchOff undoOff;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        Scene *scene = element->scene();
        if (scene == nullptr)
            continue;
        for (int p = 0; p < scene->elementCount(); ++p)
            scene->elementAt(p)->setAlignment(newAlignment);
    }
}

QFont Screenplay::partEditorFont(const QFont &reference) const
{
    QFont font = QGuiApplication::font();
    const QList<int> sizes = QFontDatabase::pointSizes(font.family(), font.styleName());
    const qreal referenceHeight = QFontMetricsF(reference).lineSpacing();
    for (int i = 0; i < sizes.size(); ++i) {
        QFont candidate = font;
        candidate.setPointSize(sizes.at(i));
        if (QFontMetricsF(candidate).lineSpacing() > referenceHeight) {
            font.setPointSize(sizes.at(qMax(i - 1, 0)));
            return font;
        }
    }
    const Application *app = Application::instance();
    font.setPointSize(qMax((app != nullptr ? app->idealFontPointSize() : 10) - 2, 1));
    return font;
}
