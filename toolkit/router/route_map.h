// The route table: path patterns with ":name" segments, matched segment by segment.
#pragma once

#include "toolkit/router/page.h"

#include <QAnyStringView>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class RouteMap
{
public:
    struct Match {
        int entry = -1;
        QString pattern;
        QMap<QString, QString> pathParameters;
        bool isValid() const { return entry >= 0; }
    };

    // A trailing "/" is ignored; a later pattern equal to an earlier one replaces it. A literal
    // pattern is read as UTF-8.
    void add(QAnyStringView pattern, PageBuilder builder);
    int size() const { return int(m_entries.size()); }
    QStringList patterns() const;

    // `path` without a query. A literal segment wins over a parameter at the same position.
    Match match(const QString &path) const;
    const PageBuilder &builder(int entry) const { return m_entries[entry].builder; }

    // "/a/b/" -> ["a", "b"]; empty segments are dropped.
    static QStringList segments(const QString &path);

private:
    struct Node {
        QHash<QString, int> literals;
        QVector<QPair<QString, int>> parameters; // name, child
        int entry = -1;
    };
    struct Entry {
        QString pattern;
        PageBuilder builder;
    };

    bool matchFrom(int node, const QStringList &segs, int at, QVector<QPair<QString, QString>> &params,
                   int &entry) const;

    QVector<Node> m_nodes{Node{}};
    QVector<Entry> m_entries;
};
