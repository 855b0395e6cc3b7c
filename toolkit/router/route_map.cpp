/*
 * Stores the patterns as a tree with one level per segment and finds the entry of a path by
 * walking down it. A node lists its literal children apart from its parameter children, and a node
 * where a pattern ends holds the index of that pattern's entry.
 */
#include "toolkit/router/route_map.h"

#include <QUrl>

QStringList RouteMap::segments(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

void RouteMap::add(QAnyStringView patternText, PageBuilder builder)
{
    const QString pattern = patternText.toString();
    // Nodes are named by index, with 0 as the root, because an append may move the whole vector
    // and would leave a reference dangling.
    int node = 0;
    for (const QString &seg : segments(pattern)) {
        if (seg.startsWith(QLatin1Char(':'))) {
            const QString name = seg.mid(1);
            int child = -1;
            for (const auto &p : m_nodes[node].parameters)
                if (p.first == name)
                    child = p.second;
            if (child < 0) {
                child = int(m_nodes.size());
                m_nodes.append(Node{});
                m_nodes[node].parameters.append({name, child});
            }
            node = child;
        } else {
            auto it = m_nodes[node].literals.constFind(seg);
            int child;
            if (it == m_nodes[node].literals.constEnd()) {
                child = int(m_nodes.size());
                m_nodes.append(Node{});
                m_nodes[node].literals.insert(seg, child);
            } else {
                child = it.value();
            }
            node = child;
        }
    }
    // The replaced pattern keeps its entry number and its place in patterns().
    if (m_nodes[node].entry >= 0) {
        m_entries[m_nodes[node].entry] = Entry{pattern, std::move(builder)};
        return;
    }
    m_nodes[node].entry = int(m_entries.size());
    m_entries.append(Entry{pattern, std::move(builder)});
}

QStringList RouteMap::patterns() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.pattern;
    return out;
}

bool RouteMap::matchFrom(int node, const QStringList &segs, int at, QVector<QPair<QString, QString>> &params,
                         int &entry) const
{
    const Node &n = m_nodes[node];
    if (at == segs.size()) {
        // The path stops inside a longer pattern: with just "/a/b" added, "/a" is no match.
        if (n.entry < 0)
            return false;
        entry = n.entry;
        return true;
    }
    // Literal first, then parameters: "/start/bookmarked" is not "/start/:exam_id".
    auto it = n.literals.constFind(segs[at]);
    // A literal that leads nowhere is given up for the parameters. With "/a/b" and "/:x/c", the
    // path "/a/c" enters "a", fails at "c", and then matches "/:x/c" with x = "a".
    if (it != n.literals.constEnd() && matchFrom(it.value(), segs, at + 1, params, entry))
        return true;
    // "." and ".." are never an id: sent on, they would reach another endpoint.
    const QString decoded = QUrl::fromPercentEncoding(segs[at].toUtf8());
    if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
        return false;
    for (const auto &p : n.parameters) {
        params.append({p.first, segs[at]});
        if (matchFrom(p.second, segs, at + 1, params, entry))
            return true;
        // The failed branch must not leave its value in the result.
        params.removeLast();
    }
    return false;
}

RouteMap::Match RouteMap::match(const QString &path) const
{
    Match result;
    const QStringList segs = segments(path);
    QVector<QPair<QString, QString>> params;
    int entry = -1;
    if (!matchFrom(0, segs, 0, params, entry))
        return result;
    result.entry = entry;
    result.pattern = m_entries[entry].pattern;
    // Values are decoded after the split, so "a%2Fb" stays one segment and arrives as "a/b".
    for (const auto &p : params)
        result.pathParameters.insert(p.first, QUrl::fromPercentEncoding(p.second.toUtf8()));
    return result;
}
