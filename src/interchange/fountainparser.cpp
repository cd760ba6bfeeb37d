#include "interchange/fountainparser.h"

#include "interchange/fountainemphasis.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace {

const QRegularExpression &fountainLineBreak()
{
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n"));
    return re;
}

// A letter that has no case in a script other than Latin (Devanagari, Tamil,
// Arabic, CJK...): an "upper-case" test says nothing about such a line.
bool hasCaselessLetters(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.isLetter() && ch.script() != QChar::Script_Latin && !ch.isUpper() && !ch.isLower())
            return true;
    }
    return false;
}

bool hasNonLatinLetters(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.isLetter() && ch.script() != QChar::Script_Latin)
            return true;
    }
    return false;
}

void takeSceneNumber(Fountain::Element &element)
{
    static const QRegularExpression re(QStringLiteral("(.*)(\\#([0-9A-Za-z\\.\\)-]+)\\#)"));
    const QRegularExpressionMatch match = re.match(element.text);
    if (match.hasMatch()) {
        element.sceneNumber = match.captured(3);
        element.text = match.captured(1).trimmed();
    } else {
        element.sceneNumber.clear();
    }
}

// up equals word, word + ":" or word + "." for one word of the list.
QString matchingListedWord(const QString &up, const QStringList &words)
{
    for (const QString &word : words) {
        if (up == word || up == word + QLatin1Char(':') || up == word + QLatin1Char('.'))
            return word;
    }
    return QString();
}

} // namespace

QString Fountain::normalizedTitlePageKey(const QString &key)
{
    QString ret;
    for (const QChar ch : key) {
        if (ch.isSpace() || ch == QLatin1Char('-') || ch == QLatin1Char('_'))
            continue;
        ret += ch.toLower();
    }
    if (ret == QLatin1String("author"))
        return QStringLiteral("authors");
    if (ret == QLatin1String("phonenumber"))
        return QStringLiteral("phone");
    return ret;
}

namespace Fountain {

Parser::Parser(const QString &text, int options)
    : m_options(options)
{
    parse(text);
}

Parser::Parser(QIODevice *device, int options)
    : m_options(options)
{
    if (device == nullptr)
        return;
    if (!device->isOpen())
        device->open(QIODevice::ReadOnly);
    if (device->isOpen()) {
        const QByteArray bytes = device->readAll();
        device->close();
        // The decoder drops a byte-order mark, which would hide the first key.
        QStringDecoder decoder(QStringDecoder::Utf8);
        parse(decoder(bytes));
    }
}

bool Parser::isTitlePageLine(const QString &line)
{
    static const QSet<QString> knownKeys = {
        QStringLiteral("title"),
        QStringLiteral("subtitle"),
        QStringLiteral("credit"),
        QStringLiteral("authors"),
        QStringLiteral("source"),
        QStringLiteral("draftdate"),
        QStringLiteral("date"),
        QStringLiteral("contact"),
        QStringLiteral("address"),
        QStringLiteral("phone"),
        QStringLiteral("email"),
        QStringLiteral("website"),
        QStringLiteral("version"),
        QStringLiteral("basedon"),
        QStringLiteral("logline"),
        QStringLiteral("notes"),
        QStringLiteral("copyright"),
        QStringLiteral("revision"),
    };
    const QString trimmed = line.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    return knownKeys.contains(normalizedTitlePageKey(trimmed.left(colon)));
}

void Parser::parse(const QString &text)
{
    m_body.clear();
    m_titlePage.clear();

    if (m_options == 0) {
        const QStringList parts = text.split(fountainLineBreak(), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            Element element;
            element.type = Element::Action;
            element.text = part.trimmed();
            m_body.append(element);
        }
        return;
    }

    static const QRegularExpression boneyard(
        QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression transitionThenHeading(
        QStringLiteral("^[A-Z ]*: *\\b(INT|EXT|EST|INT\\.?\\/ ?EXT|I\\/E)\\b"));

    QString prepared = text.trimmed();
    prepared.remove(boneyard);
    QStringList lines = prepared.split(fountainLineBreak());
    for (QString &line : lines) {
        if (line.contains(transitionThenHeading))
            line.insert(line.indexOf(QLatin1Char(':')) + 1, QLatin1String("\n\n"));
    }
    prepared = lines.join(QLatin1Char('\n'));

    // The first paragraph is a title page only when it opens with a known
    // field; "FADE IN:" or "INT. OFFICE - 10:30" there is screenplay text. A
    // line of blanks ends the paragraph as an empty line does, so that the
    // body never ends up inside a title-page value.
    static const QRegularExpression paragraphEnd(QStringLiteral("\n[ \t]*\n"));
    const QRegularExpressionMatch end = paragraphEnd.match(prepared);
    if (end.hasMatch() && isTitlePageLine(prepared.left(prepared.indexOf(QLatin1Char('\n'))))) {
        parseTitlePage(prepared.left(end.capturedStart()));
        if (!m_titlePage.isEmpty()) {
            parseBody(prepared.mid(end.capturedEnd() - 1));
            return;
        }
    }
    parseBody(prepared);
}

void Parser::parseTitlePage(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            QString key = line.left(colon).toLower();
            if (key == QLatin1String("author"))
                key = QStringLiteral("authors");
            const QString value
                = line.endsWith(QLatin1Char(':')) ? QString() : line.mid(colon + 1).trimmed();
            m_titlePage.append(qMakePair(key, value));
        } else if (!m_titlePage.isEmpty()) {
            QString &value = m_titlePage.last().second;
            value = value.isEmpty() ? line : value + QLatin1Char('\n') + line;
        }
    }
}

Element Parser::parseLine(const QString &line) const
{
    static const QRegularExpression trailingBreaks(QStringLiteral("[\r\n]+$"));
    static const QRegularExpression leadingSpace(QStringLiteral("^\\s+"));
    static const QRegularExpression trailingSpace(QStringLiteral("\\s+$"));
    static const QRegularExpression pageBreak(QStringLiteral("={3,}"));

    Element element;
    QString text = line;
    text.remove(trailingBreaks);

    QString test = text;
    if (m_options & StripLeadingWhitespace)
        test.remove(leadingSpace);
    if (m_options & StripTrailingWhitespace)
        test.remove(trailingSpace);

    if (test.isEmpty()) {
        element.type = Element::Blank;
        return element;
    }

    const QRegularExpressionMatch match = pageBreak.match(test);
    if (match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == test.size()) {
        element.type = Element::PageBreak;
        return element;
    }

    element.type = Element::Unclassified;
    element.text = text;
    element.trimmedText = line.trimmed();
    element.simplifiedText = line.simplified();
    element.hasNonLatinLetters = ::hasNonLatinLetters(line);
    return element;
}

void Parser::parseBody(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    m_body.reserve(lines.size());
    for (const QString &line : lines)
        m_body.append(parseLine(line));

    while (!m_body.isEmpty() && m_body.last().type == Element::Blank)
        m_body.removeLast();
    while (!m_body.isEmpty() && m_body.first().type == Element::Blank)
        m_body.removeFirst();

    classifySectionsAndSynopses();
    classifyLyricsAndForcedActions();
    classifyHeadings();
    classifyTransitionsAndShots();
    classifyCharacters();
    classifyDialogues();
    classifyActions();
    if (m_options & MergeAdjacentElements)
        mergeAdjacentElements();
    extractNotes();
    if (m_options & ResolveEmphasis)
        resolveEmphasis();

    Body finished;
    finished.reserve(m_body.size());
    for (Element &element : m_body) {
        if (element.type == Element::Null || element.type == Element::Unclassified
            || element.type == Element::Blank)
            continue;
        element.hasNonLatinLetters = false;
        element.simplifiedText.clear();
        element.trimmedText.clear();
        finished.append(element);
    }
    m_body = finished;
}

bool Parser::hasBlankBefore(int index) const
{
    return index == 0 || m_body.at(index - 1).type == Element::Blank;
}

bool Parser::hasBlankAfter(int index) const
{
    return index == m_body.size() - 1 || m_body.at(index + 1).type == Element::Blank;
}

void Parser::classifySectionsAndSynopses()
{
    static const QRegularExpression section(QStringLiteral("^(#+)(.*)$"));
    for (Element &element : m_body) {
        if (element.type != Element::Unclassified)
            continue;
        const QString &trimmed = element.trimmedText;
        if (trimmed.startsWith(QLatin1Char('='))) {
            element.type = Element::Synopsis;
            element.text = trimmed.mid(1).trimmed();
            continue;
        }
        const QRegularExpressionMatch match = section.match(trimmed);
        if (match.hasMatch()) {
            element.type = Element::Section;
            element.sectionDepth = int(match.capturedLength(1));
            element.text = match.captured(2).trimmed();
        }
    }
}

void Parser::classifyLyricsAndForcedActions()
{
    for (Element &element : m_body) {
        if (element.type == Element::Unclassified
            && element.trimmedText.startsWith(QLatin1Char('~'))) {
            element.type = Element::Lyrics;
            element.text = element.trimmedText.mid(1).trimmed();
        }
    }
    for (Element &element : m_body) {
        if (element.type == Element::Unclassified
            && element.trimmedText.startsWith(QLatin1Char('!'))) {
            element.type = Element::Action;
            element.text = element.trimmedText.mid(1);
        }
    }
}

void Parser::classifyHeadings()
{
    static const QStringList prefixes = {
        QStringLiteral("INT."),
        QStringLiteral("EXT."),
        QStringLiteral("EST."),
        QStringLiteral("INT./EXT."),
        QStringLiteral("INT/EXT."),
        QStringLiteral("I/E."),
    };

    for (int i = 0; i < m_body.size(); ++i) {
        Element &element = m_body[i];
        if (element.type != Element::Unclassified)
            continue;

        const QString &trimmed = element.trimmedText;
        if (trimmed.size() > 1 && trimmed.startsWith(QLatin1Char('.'))
            && trimmed.at(1) != QLatin1Char('.')) {
            element.text = trimmed.mid(1).toUpper().simplified();
            takeSceneNumber(element);
            element.type = Element::Heading;
            continue;
        }

        if (!hasBlankBefore(i) || !hasBlankAfter(i))
            continue;
        for (const QString &prefix : prefixes) {
            if (element.simplifiedText.startsWith(prefix)) {
                element.text = element.simplifiedText;
                takeSceneNumber(element);
                element.type = Element::Heading;
                break;
            }
        }
    }
}

void Parser::classifyTransitionsAndShots()
{
    static const QStringList transitions = {
        QStringLiteral("CUT TO"),
        QStringLiteral("DISSOLVE TO"),
        QStringLiteral("FADE IN"),
        QStringLiteral("FADE OUT"),
        QStringLiteral("FADE TO"),
        QStringLiteral("FLASHBACK"),
        QStringLiteral("FLASH CUT TO"),
        QStringLiteral("FREEZE FRAME"),
        QStringLiteral("IRIS IN"),
        QStringLiteral("IRIS OUT"),
        QStringLiteral("JUMP CUT TO"),
        QStringLiteral("MATCH CUT TO"),
        QStringLiteral("MATCH DISSOLVE TO"),
        QStringLiteral("SMASH CUT TO"),
        QStringLiteral("STOCK SHOT"),
        QStringLiteral("TIME CUT"),
        QStringLiteral("WIPE TO"),
    };
    static const QStringList shots = {
        QStringLiteral("AIR"),
        QStringLiteral("CLOSE ON"),
        QStringLiteral("CLOSER ON"),
        QStringLiteral("CLOSEUP"),
        QStringLiteral("ESTABLISHING"),
        QStringLiteral("EXTREME CLOSEUP"),
        QStringLiteral("INSERT"),
        QStringLiteral("POV"),
        QStringLiteral("SURFACE"),
        QStringLiteral("THREE SHOT"),
        QStringLiteral("TWO SHOT"),
        QStringLiteral("UNDERWATER"),
        QStringLiteral("WIDE"),
        QStringLiteral("WIDE ON"),
        QStringLiteral("WIDER ANGLE"),
    };

    for (int i = 0; i < m_body.size(); ++i) {
        Element &element = m_body[i];
        if (element.type != Element::Unclassified)
            continue;

        const QString &trimmed = element.trimmedText;
        if (trimmed.startsWith(QLatin1Char('>')) && !trimmed.endsWith(QLatin1Char('<'))) {
            element.text = trimmed.mid(1).toUpper().simplified();
            element.type = Element::Transition;
            continue;
        }

        if (!hasBlankBefore(i) || !hasBlankAfter(i))
            continue;

        const QString up = element.simplifiedText.toUpper();
        if (up.endsWith(QLatin1String("TO:"))) {
            element.text = up;
            element.type = Element::Transition;
            continue;
        }

        QString word = matchingListedWord(up, transitions);
        if (!word.isEmpty()) {
            element.text = word + QLatin1Char(':');
            element.type = Element::Transition;
            continue;
        }

        word = matchingListedWord(up, shots);
        if (!word.isEmpty()) {
            element.text = word + QLatin1Char(':');
            element.type = Element::Shot;
        }
    }
}

void Parser::classifyCharacters()
{
    for (int i = 0; i < m_body.size(); ++i) {
        Element &element = m_body[i];
        if (element.type != Element::Unclassified || !hasBlankBefore(i))
            continue;
        if (i == m_body.size() - 1 || m_body.at(i + 1).type == Element::Blank)
            continue;

        // "@" forces a cue, as the writer's strict syntax relies on: a name
        // in a script without case passes no upper-case test.
        const QString &s = element.simplifiedText;
        const bool forced = s.startsWith(QLatin1Char('@'));
        if (!forced
            && (s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char(':'))
                || s.endsWith(QLatin1Char('<')) || s.startsWith(QLatin1Char('>'))))
            continue;

        QString name = forced ? s.mid(1).trimmed() : s;

        bool dual = false;
        if (name.endsWith(QLatin1Char('^'))) {
            name.chop(1);
            name = name.trimmed();
            dual = true;
        }

        const qsizetype open = name.indexOf(QLatin1Char('('));
        const qsizetype close = name.lastIndexOf(QLatin1Char(')'));
        bool isCue = false;
        if (name.isEmpty()) {
            isCue = false;
        } else if (forced) {
            isCue = true;
        } else if (open <= 0) {
            // Cyrillic or Greek cues are upper case as Latin ones are; only a
            // script without case cannot tell a name from a sentence.
            isCue = !hasCaselessLetters(name) && name == name.toUpper();
        } else if (close > open) {
            const QString before = name.left(open).trimmed();
            isCue = before == before.toUpper();
        }

        if (isCue) {
            element.type = Element::Character;
            element.text = name;
            element.isDualDialogue = dual;
        }
    }
}

void Parser::classifyDialogues()
{
    for (int i = 0; i < m_body.size(); ++i) {
        if (m_body.at(i).type != Element::Character)
            continue;

        int open = 0;
        int j = i + 1;
        for (; j < m_body.size() && m_body.at(j).type == Element::Unclassified; ++j) {
            Element &element = m_body[j];
            element.text = element.simplifiedText;
            if (element.text.startsWith(QLatin1Char('('))) {
                element.type = Element::Parenthetical;
                if (!element.text.endsWith(QLatin1Char(')')))
                    ++open;
            } else if (open <= 0) {
                element.type = Element::Dialogue;
            } else {
                element.type = Element::Parenthetical;
                if (element.text.endsWith(QLatin1Char(')')))
                    --open;
            }
        }
        i = j - 1;
    }
}

void Parser::classifyActions()
{
    for (Element &element : m_body) {
        if (element.type == Element::Unclassified)
            element.type = Element::Action;
    }
    for (Element &element : m_body) {
        if (element.type != Element::Action)
            continue;
        // The text, not the source line: a forced action "!>THE END<", as
        // the strict writer puts it, is centred too.
        const QString trimmed = element.text.trimmed();
        if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('>'))
            && trimmed.endsWith(QLatin1Char('<'))) {
            element.isCentered = true;
            element.text = trimmed.mid(1, trimmed.size() - 2).trimmed();
        }
    }
}

void Parser::mergeAdjacentElements()
{
    for (int i = int(m_body.size()) - 1; i >= 1; --i) {
        Element &later = m_body[i];
        Element &earlier = m_body[i - 1];
        if ((later.type != Element::Action && later.type != Element::Dialogue)
            || later.type != earlier.type)
            continue;
        earlier.text = earlier.text + QLatin1Char(' ') + later.text.trimmed();
        later.text.clear();
        later.type = Element::Null;
    }
}

void Parser::extractNotes()
{
    static const QRegularExpression note(QStringLiteral("\\[\\[(.*?)\\]\\]"));
    for (Element &element : m_body) {
        if (element.type == Element::Action || element.type == Element::Dialogue) {
            QStringList notes;
            QRegularExpressionMatchIterator it = note.globalMatch(element.text);
            while (it.hasNext())
                notes.append(it.next().captured(1));
            if (notes.isEmpty())
                continue;
            element.notes = notes;
            element.text.remove(note);
            element.text = element.text.simplified();
        } else {
            element.text.remove(note);
            element.text = element.text.simplified();
            element.notes.clear();
        }
    }
}

void Parser::resolveEmphasis()
{
    for (Element &element : m_body) {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        if (Fountain::resolveEmphasis(element.text, text, formats)) {
            element.text = text;
            element.formats = formats;
        }
    }
}

} // namespace Fountain
