#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>

// Search in texts. For now the one static search the model needs; the agent
// that joins a search engine follows with the editor's search and replace.
class SearchAgent : public QObject
{
    Q_OBJECT

public:
    enum SearchFlag { CaseSensitive = 0x2, WholeWords = 0x4 };

    // Every occurrence of of in in, left to right and not overlapping, as
    // {"from", "to"} objects ("to" inclusive). CaseSensitive compares case;
    // WholeWords accepts a hit only when it ends the text or is followed by
    // white space. An empty of finds nothing.
    static QJsonArray findAll(const QString &of, const QString &in, int flags);

private:
    explicit SearchAgent(QObject *parent = nullptr);
};
