#include "interchange/fountainparser.h"

#include "interchange/fountainemphasis.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

// text.simplified() for printable ASCII, where the space is the only white space: runs of
// spaces made one, none at the ends. A null string for any other character, or when
// nothing is left.
QString simplifiedAsciiLine(const QString &text)
{
    QString ret(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(ret.data());
    qsizetype length = 0;
    bool pendingSpace = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ') {
            pendingSpace = length > 0;
        } else if (c > u' ' && c < 0x7f) {
            if (pendingSpace)
                out[length++] = u' ';
            pendingSpace = false;
            out[length++] = c;
        } else {
            return QString();
        }
    }
    if (length == 0)
        return QString();
    ret.truncate(length);
    return ret;
}

// text.simplified(), sharing text when it is simplified already, as most lines are:
// simplified() allocates a new string for every line.
QString simplifiedLine(const QString &text)
{
    bool afterSpace = true; // white space at the start needs work as well
    const auto simplified = [&text] {
        // Lines of printable ASCII with two blanks after a full stop are common.
        const QString ascii = simplifiedAsciiLine(text);
        return ascii.isNull() ? text.simplified() : ascii;
    };
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c > u' ' && c < 0x7f) { // most of a line: no space in printable ASCII
            afterSpace = false;
        } else if (c == u' ') {
            if (afterSpace)
                return simplified();
            afterSpace = true;
        } else if (QChar::isSpace(c)) {
            return text.simplified();
        } else {
            afterSpace = false;
        }
    }
    if (afterSpace && !text.isEmpty())
        return simplified();
    return text;
}

const QRegularExpression &fountainLineBreak()
{
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n"));
    return re;
}

// text split at "\r\n", "\r" and "\n", empty lines kept: a scan, as an expression costs
// more than the rest of the parse.
QStringList fountainLines(const QString &text)
{
    QStringList lines;
    lines.reserve(text.size() / 32 + 1);
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(from, i - from));
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    lines.append(text.mid(from));
    return lines;
}

// A letter that has no case in a script other than Latin (Devanagari, Tamil,
// Arabic, CJK...): an "upper-case" test says nothing about such a line.
bool hasCaselessLetters(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80 && ch.isLetter() && ch.script() != QChar::Script_Latin && !ch.isUpper() && !ch.isLower())
            return true;
    }
    return false;
}

bool hasNonLatinLetters(const QString &text)
{
    // Every letter below 0x80 is Latin.
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80 && ch.isLetter() && ch.script() != QChar::Script_Latin)
            return true;
    }
    return false;
}

// Where the two characters first + second start at or after from, or -1. A search for the
// first character alone runs much faster than one for a substring, and the pair is rare.
qsizetype indexOfPair(QStringView text, char16_t first, char16_t second, qsizetype from = 0)
{
    while (true) {
        from = text.indexOf(QChar(first), from);
        if (from < 0 || from + 1 >= text.size())
            return -1;
        if (text.at(from + 1) == QChar(second))
            return from;
        ++from;
    }
}

// The text without its boneyard comments, "/*" to the next "*/" across
// lines. An opening without a closing one ends the search: a pattern search
// would try every later "/*" up to the end of the text again.
QString removeBoneyard(const QString &text)
{
    qsizetype open = indexOfPair(text, u'/', u'*');
    if (open < 0)
        return text;
    QString ret;
    ret.reserve(text.size());
    qsizetype from = 0;
    while (open >= 0) {
        const qsizetype close = indexOfPair(text, u'*', u'/', open + 2);
        if (close < 0)
            break;
        ret += QStringView(text).mid(from, open - from);
        from = close + 2;
        open = indexOfPair(text, u'/', u'*', from);
    }
    ret += QStringView(text).mid(from);
    return ret;
}

void takeSceneNumber(Fountain::Element &element)
{
    // A number needs two "#": most headings have none, and the expression costs more than
    // the rest of the heading's parse.
    if (!element.text.contains(QLatin1Char('#'))) {
        element.sceneNumber.clear();
        return;
    }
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
    const QChar last = up.isEmpty() ? QChar() : up.back();
    const bool marked = last == QLatin1Char(':') || last == QLatin1Char('.');
    for (const QString &word : words) {
        if (up == word || (marked && up.size() == word.size() + 1 && up.startsWith(word)))
            return word;
    }
    return QString();
}

bool mayHoldEmphasis(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('_'));
}

// Printable ASCII without emphasis markers, blanks only single between words: the line is
// its own plain, trimmed and simplified text, and has no letter outside Latin. Most lines of
// a script are; one scan tells, where each of those texts would scan the line again.
bool isPlainAsciiLine(const QString &line)
{
    if (line.isEmpty())
        return false;
    bool afterSpace = true;
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c == u' ') {
            if (afterSpace)
                return false;
            afterSpace = true;
        } else if (c > u' ' && c < 0x7f && c != u'*' && c != u'_') {
            afterSpace = false;
        } else {
            return false;
        }
    }
    return !afterSpace;
}

// A line with its emphasis markers and the same line without them. A line is
// classified on its plain text, while the element keeps the markers until the
// emphasis is resolved: taking a character off the plain text takes it off
// at its place among the markers.
class FountainMarkedLine
{
public:
    FountainMarkedLine(const QString &marked, bool hasMarkers)
        : m_marked(marked)
    {
        // Without a marker character the positions are the plain ones, which an empty
        // list stands for: most lines have none.
        if (hasMarkers && mayHoldEmphasis(marked))
            m_plain = Fountain::withoutEmphasisMarkers(marked, &m_positions);
        else
            m_plain = marked;
    }

    const QString &plain() const { return m_plain; }

    // The marked line without count plain characters from the first one
    // that is not blank; blanks before them go too.
    QString withoutFirst(int count = 1) const
    {
        const int first = firstPlainIndex();
        if (first < 0)
            return m_marked;
        // Without markers the line is its plain text, blanks up to first.
        if (m_positions.isEmpty())
            return m_marked.mid(qMin(first + count, int(m_plain.size())));
        QString result = m_marked;
        const int last = qMin(first + count, int(m_plain.size())) - 1;
        for (int i = last; i >= first; --i)
            result.remove(markedIndex(i), 1);
        const int from = markedIndex(first);
        int lead = 0;
        while (lead < from && result.at(lead).isSpace())
            ++lead;
        result.remove(0, lead);
        return result;
    }

    // The marked line without its last plain character that is not blank.
    QString withoutLast() const { return replacingLast(QString()); }

    // The marked line with its last plain character that is not blank
    // replaced by text.
    QString replacingLast(const QString &text) const
    {
        int last = int(m_plain.size()) - 1;
        while (last >= 0 && m_plain.at(last).isSpace())
            --last;
        if (last < 0)
            return m_marked;
        const int at = markedIndex(last);
        return m_marked.left(at) + text + m_marked.mid(at + 1);
    }

private:
    int firstPlainIndex() const
    {
        for (int i = 0; i < m_plain.size(); ++i) {
            if (!m_plain.at(i).isSpace())
                return i;
        }
        return -1;
    }
    int markedIndex(int plainIndex) const
    {
        return m_positions.isEmpty() ? plainIndex : m_positions.at(plainIndex);
    }

    QString m_marked;
    QString m_plain;
    QList<int> m_positions;
};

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

    static const QRegularExpression transitionThenHeading(
        QStringLiteral("^[A-Z ]*: *\\b(INT|EXT|EST|INT\\.?\\/ ?EXT|I\\/E)\\b"));

    const QStringList sourceLines = fountainLines(removeBoneyard(text.trimmed()));
    // A transition followed by a heading on its line becomes two paragraphs.
    QStringList lines;
    lines.reserve(sourceLines.size());
    for (const QString &line : sourceLines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0 || !line.contains(transitionThenHeading)) {
            lines.append(line);
            continue;
        }
        lines.append(line.left(colon + 1));
        lines.append(QString());
        lines.append(line.mid(colon + 1));
    }

    // The first paragraph is a title page only when it opens with a known
    // field; "FADE IN:" or "INT. OFFICE - 10:30" there is screenplay text. A
    // line of blanks ends the paragraph as an empty line does, so that the
    // body never ends up inside a title-page value.
    const auto isBlanks = [](const QString &line) {
        return std::all_of(line.cbegin(), line.cend(),
            [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
    };
    qsizetype end = 1;
    while (end + 1 < lines.size() && !isBlanks(lines.at(end)))
        ++end;
    if (end + 1 < lines.size() && isTitlePageLine(lines.first())) {
        parseTitlePage(lines.mid(0, end).join(QLatin1Char('\n')));
        if (!m_titlePage.isEmpty()) {
            // The body starts with the empty line that ended the title page.
            lines.erase(lines.begin(), lines.begin() + end);
            lines.first().clear();
            parseBody(lines);
            return;
        }
    }
    parseBody(lines);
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
            // Appended in place: a copy of the whole value per line grows with its square.
            QString &value = m_titlePage.last().second;
            if (!value.isEmpty())
                value += QLatin1Char('\n');
            value += line;
        }
    }
}

Element Parser::parseLine(const QString &line) const
{
    static const QRegularExpression trailingBreaks(QStringLiteral("[\r\n]+$"));
    static const QRegularExpression leadingSpace(QStringLiteral("^\\s+"));
    static const QRegularExpression trailingSpace(QStringLiteral("\\s+$"));
    static const QRegularExpression pageBreak(QStringLiteral("={3,}"));

    // The expressions run only where they can match: most lines start and
    // end with a letter, and a feature has thousands of them. Outside ASCII
    // the expression decides what white space is.
    const auto maybeSpace = [](QChar c) { return c.unicode() > 0x7f || c.isSpace(); };
    const auto isPageBreak = [](const QString &text) {
        if (!text.startsWith(QLatin1String("===")))
            return false;
        const QRegularExpressionMatch match = pageBreak.match(text);
        return match.hasMatch() && match.capturedStart() == 0
            && match.capturedLength() == text.size();
    };

    Element element;
    if (isPlainAsciiLine(line)) {
        if (isPageBreak(line)) {
            element.type = Element::PageBreak;
            return element;
        }
        element.type = Element::Unclassified;
        element.text = line;
        element.trimmedText = line;
        element.simplifiedText = line;
        return element;
    }

    QString text = line;
    if (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.remove(trailingBreaks);

    QString test = text;
    if ((m_options & StripLeadingWhitespace) && !test.isEmpty() && maybeSpace(test.front()))
        test.remove(leadingSpace);
    if ((m_options & StripTrailingWhitespace) && !test.isEmpty() && maybeSpace(test.back()))
        test.remove(trailingSpace);

    if (test.isEmpty()) {
        element.type = Element::Blank;
        return element;
    }

    if (isPageBreak(test)) {
        element.type = Element::PageBreak;
        return element;
    }

    // Classified on its text with emphasis markers set aside: "*(bored)*" is
    // a parenthetical, "**CLOSE ON**:" a shot. The text keeps the markers
    // until the emphasis is resolved.
    const QString plain
        = (m_options & ResolveEmphasis) ? Fountain::withoutEmphasisMarkers(line) : line;
    element.type = Element::Unclassified;
    element.text = text;
    element.trimmedText = plain.trimmed();
    element.simplifiedText = simplifiedLine(plain);
    element.hasNonLatinLetters = ::hasNonLatinLetters(line);
    return element;
}

void Parser::parseBody(const QStringList &lines)
{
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

    // Compacted in place: a copy of a feature's body costs as much as parsing it.
    m_body.removeIf([](const Element &element) {
        return element.type == Element::Null || element.type == Element::Unclassified
            || element.type == Element::Blank;
    });
    for (Element &element : m_body) {
        element.hasNonLatinLetters = false;
        element.simplifiedText.clear();
        element.trimmedText.clear();
    }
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
            element.text = FountainMarkedLine(element.text.trimmed(), resolvesEmphasis())
                               .withoutFirst()
                               .trimmed();
            continue;
        }
        // Only a line that starts with "#" can match.
        if (!trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = section.match(trimmed);
        if (match.hasMatch()) {
            element.type = Element::Section;
            element.sectionDepth = int(match.capturedLength(1));
            element.text = FountainMarkedLine(element.text.trimmed(), resolvesEmphasis())
                               .withoutFirst(element.sectionDepth)
                               .trimmed();
        }
    }
}

void Parser::classifyLyricsAndForcedActions()
{
    for (Element &element : m_body) {
        if (element.type == Element::Unclassified
            && element.trimmedText.startsWith(QLatin1Char('~'))) {
            element.type = Element::Lyrics;
            element.text = FountainMarkedLine(element.text.trimmed(), resolvesEmphasis())
                               .withoutFirst()
                               .trimmed();
        }
    }
    for (Element &element : m_body) {
        if (element.type == Element::Unclassified
            && element.trimmedText.startsWith(QLatin1Char('!'))) {
            element.type = Element::Action;
            element.text
                = FountainMarkedLine(element.text.trimmed(), resolvesEmphasis()).withoutFirst();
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
            element.text = FountainMarkedLine(element.text.trimmed(), resolvesEmphasis())
                               .withoutFirst()
                               .toUpper()
                               .simplified();
            takeSceneNumber(element);
            element.type = Element::Heading;
            continue;
        }

        if (!hasBlankBefore(i) || !hasBlankAfter(i))
            continue;
        for (const QString &prefix : prefixes) {
            if (element.simplifiedText.startsWith(prefix)) {
                element.text = simplifiedLine(element.text);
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
    // A listed word with its colon or full stop.
    static const qsizetype longestListed = [] {
        qsizetype longest = 0;
        for (const QStringList *words : { &transitions, &shots }) {
            for (const QString &word : *words)
                longest = qMax(longest, word.size() + 1);
        }
        return longest;
    }();

    for (int i = 0; i < m_body.size(); ++i) {
        Element &element = m_body[i];
        if (element.type != Element::Unclassified)
            continue;

        const QString &trimmed = element.trimmedText;
        if (trimmed.startsWith(QLatin1Char('>')) && !trimmed.endsWith(QLatin1Char('<'))) {
            element.text = FountainMarkedLine(element.text.trimmed(), resolvesEmphasis())
                               .withoutFirst()
                               .toUpper()
                               .simplified();
            element.type = Element::Transition;
            continue;
        }

        if (!hasBlankBefore(i) || !hasBlankAfter(i))
            continue;
        // Upper case never shortens a text: a longer line that does not end with a colon
        // is neither a listed word nor a transition ending in "TO:", and most lines are
        // long.
        const QString &plain = element.simplifiedText;
        if (plain.size() > longestListed && !plain.endsWith(QLatin1Char(':')))
            continue;

        const QString up = plain.toUpper();
        const QString markedUp = simplifiedLine(element.text).toUpper();
        if (up.endsWith(QLatin1String("TO:"))) {
            element.text = markedUp;
            element.type = Element::Transition;
            continue;
        }

        // The listed word with a colon: one is added, or replaces a full stop.
        const auto withColon = [&]() -> QString {
            if (up.endsWith(QLatin1Char(':')))
                return markedUp;
            if (up.endsWith(QLatin1Char('.')))
                return FountainMarkedLine(markedUp, resolvesEmphasis())
                    .replacingLast(QStringLiteral(":"));
            return markedUp + QLatin1Char(':');
        };

        if (!matchingListedWord(up, transitions).isEmpty()) {
            element.text = withColon();
            element.type = Element::Transition;
            continue;
        }

        if (!matchingListedWord(up, shots).isEmpty()) {
            element.text = withColon();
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
        QString markedName = simplifiedLine(element.text);
        if (forced)
            markedName
                = FountainMarkedLine(markedName, resolvesEmphasis()).withoutFirst().trimmed();

        bool dual = false;
        if (name.endsWith(QLatin1Char('^'))) {
            name.chop(1);
            name = name.trimmed();
            markedName = FountainMarkedLine(markedName, resolvesEmphasis()).withoutLast().trimmed();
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
            element.text = markedName;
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
            const QString &plain = element.simplifiedText;
            element.text = simplifiedLine(element.text);
            if (plain.startsWith(QLatin1Char('('))) {
                element.type = Element::Parenthetical;
                if (!plain.endsWith(QLatin1Char(')')))
                    ++open;
            } else if (open <= 0) {
                element.type = Element::Dialogue;
            } else {
                element.type = Element::Parenthetical;
                if (plain.endsWith(QLatin1Char(')')))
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
    // Each run of action (or dialogue) lines collapses into its first: the
    // first text, then the others each after one blank, their leading blanks
    // dropped and the last one trimmed, as if every later line were joined to
    // the one before it from the end back. Built front to back, so a run
    // costs its length, however many lines it holds.
    for (int i = 0; i < m_body.size(); ++i) {
        const Element::Type type = m_body.at(i).type;
        if (type != Element::Action && type != Element::Dialogue)
            continue;
        int end = i + 1;
        while (end < m_body.size() && m_body.at(end).type == type)
            ++end;
        if (end == i + 1)
            continue;

        int lastWithText = -1;
        for (int j = i + 1; j < end; ++j) {
            if (!m_body.at(j).text.trimmed().isEmpty())
                lastWithText = j;
        }
        QString merged = m_body.at(i).text;
        merged += QLatin1Char(' ');
        for (int j = i + 1; j <= lastWithText; ++j) {
            const QString &text = m_body.at(j).text;
            if (text.trimmed().isEmpty())
                continue;
            if (j == lastWithText) {
                merged += text.trimmed();
            } else {
                qsizetype lead = 0;
                while (lead < text.size() && text.at(lead).isSpace())
                    ++lead;
                merged += QStringView(text).mid(lead);
                merged += QLatin1Char(' ');
            }
        }
        m_body[i].text = merged;
        for (int j = i + 1; j < end; ++j) {
            m_body[j].text.clear();
            m_body[j].type = Element::Null;
        }
        i = end - 1;
    }
}

void Parser::extractNotes()
{
    static const QRegularExpression note(QStringLiteral("\\[\\[(.*?)\\]\\]"));
    for (Element &element : m_body) {
        // Most paragraphs hold no note: the expression runs only where one may start.
        const bool mayHoldNote = indexOfPair(element.text, u'[', u'[') >= 0;
        if (element.type == Element::Action || element.type == Element::Dialogue) {
            if (!mayHoldNote)
                continue;
            QStringList notes;
            QRegularExpressionMatchIterator it = note.globalMatch(element.text);
            while (it.hasNext())
                notes.append(it.next().captured(1));
            if (notes.isEmpty())
                continue;
            element.notes = notes;
            element.text.remove(note);
            element.text = simplifiedLine(element.text);
        } else {
            if (mayHoldNote)
                element.text.remove(note);
            element.text = simplifiedLine(element.text);
            element.notes.clear();
        }
    }
}

void Parser::resolveEmphasis()
{
    for (Element &element : m_body) {
        // What is dropped after this keeps its markers.
        if (element.type == Element::Null || element.type == Element::Unclassified
            || element.type == Element::Blank)
            continue;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        if (Fountain::resolveEmphasis(element.text, text, formats)) {
            element.text = text;
            element.formats = formats;
        }
    }
}

} // namespace Fountain
