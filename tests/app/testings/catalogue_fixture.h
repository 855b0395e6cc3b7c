// Answers and helpers shared by the catalogue and study-plan tests.
#pragma once

#include "support/shown_widgets.h"
#include "toolkit/key_value_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

namespace catalogue_fixture {

// Being signed in means a token and a profile in the "default" store, the profile as compact JSON
// text. Guest cases undo this with store_fixture::reset().
inline void signIn()
{
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("secret"));
    const QJsonObject profile{{"id", 5}, {"name", "Иван Петров"}, {"permission_level", 0}};
    store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
}

inline QJsonObject category(int id, const QString &title = QStringLiteral("ABM"))
{
    return {{"id", id}, {"title", title}, {"description", "Категория"}};
}

// A null stat leaves the key out instead of sending null, as for a theme nobody has tried yet.
inline QJsonObject theme(int id, const QString &title, bool available, const QJsonValue &stat = QJsonValue::Null)
{
    QJsonObject t{{"id", id}, {"title", title}, {"is_available", available}, {"order", id}};
    if (!stat.isNull())
        t["stat"] = stat;
    return t;
}

// Counts are sent as text: stat(7, 3) gives "7" and "3".
inline QJsonObject stat(int success, int fail) { return {{"success", QString::number(success)}, {"fail", QString::number(fail)}}; }

// solved follows from the percentage by integer division, so 25 at 40 percent gives 10. An empty
// next is left out.
inline QJsonObject summary(int total, int percent, const QJsonObject &next = {})
{
    QJsonObject s{{"total", total}, {"solved", total * percent / 100}, {"percent", percent}};
    if (!next.isEmpty())
        s["next"] = next;
    return s;
}

// A catalogue of category `id` with a next theme and ticket, totals and one extra test.
inline QJsonObject catalogue(int id, bool nextThemeAvailable = true)
{
    // Theme and ticket ids are built from the category: 23 gives theme 2301 and ticket 2350, so a
    // start path shows which catalogue it came from. The totals are fixed numbers, not the sum of
    // themes and sets.
    return {{"category", category(id, id == 21 ? "CD" : "ABM")},
            {"themes", summary(25, 40, theme(id * 100 + 1, "Дорожные знаки", nextThemeAvailable))},
            {"sets", summary(40, 100, theme(id * 100 + 50, "Билет 7", true))},
            {"totals", QJsonObject{{"to_solve", 65}, {"solved", 30}, {"solved_percent", 46}}},
            {"extra", QJsonArray{QJsonObject{{"id", "marathon"}, {"title", "Марафон"}, {"subtitle", "Все вопросы"}, {"is_available", true}},
                                 QJsonObject{{"id", "hard"}, {"title", "Сложные"}, {"subtitle", "Для опытных"}, {"is_available", false}}}}};
}

using shown_widgets::shown;
using shown_widgets::texts;

} // namespace catalogue_fixture
