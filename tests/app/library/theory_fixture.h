// The fake service answering the theory library from the dev service's sample data, and the
// app opened at a library path.
#pragma once

#include "src/main_with_tabs/velora_app.h"
#include "src/shared/theme.h"
#include "support/app_window.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/router/router.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace theory_fixture {

// Reads the file anew on each call. If it cannot be read or parsed the result is an empty object,
// and the lists taken from it are empty too.
inline QJsonObject sample()
{
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/theory.json"));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Going through QVariant makes the number 2 and the text "2" compare equal, so a path parameter
// finds an entry whichever way the data stores it. The first match wins; an empty object means
// none was found, which callers test with isEmpty().
inline QJsonObject findIn(const QJsonArray &list, const QString &key, const QString &value)
{
    for (const QJsonValue &item : list)
        if (item.toObject().value(key).toVariant().toString() == value)
            return item.toObject();
    return {};
}

// The chapter lists, the chapters, the chip answers and the pictures, as the dev service gives them.
inline void serve(FakeService &service)
{
    // Parsed once and captured by value, because the handlers run long after this function has
    // returned.
    const QJsonObject t = sample();
    service.on("GET", "/api/mobile/v2/theory/pdd_chapters", [t](const FakeRequest &) {
        QJsonArray list;
        // The list answer carries just these three fields; the rules come with the single chapter
        // below.
        for (const QJsonValue &c : t["rule_chapters"].toArray())
            list.append(QJsonObject{{"id", c["id"]}, {"num", c["num"]}, {"title", c["title"]}});
        return FakeResponse::json(QJsonObject{{"pdd", list}});
    });
    service.on("GET", "/api/mobile/v2/theory/pdd_chapters/:num", [t](const FakeRequest &r) {
        const QJsonObject c = findIn(t["rule_chapters"].toArray(), "num", r.param("num"));
        return c.isEmpty() ? FakeResponse::error(404, "Раздел не найден") : FakeResponse::json(QJsonObject{{"chapter", c}});
    });
    service.on("GET", "/api/mobile/v2/theory/signs_and_marks_chapters", [t](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{"signs", t["sign_chapters"]}, {"marks", t["mark_chapters"]}});
    });
    // Signs and marks differ in names alone. For "signs" the data key is sign_chapters, while the
    // route is signs_chapters/:num.
    for (const char *kind : {"signs", "marks"}) {
        const QString list = QString::fromLatin1(kind) == "signs" ? "sign_chapters" : "mark_chapters";
        service.on("GET", QStringLiteral("/api/mobile/v2/theory/%1_chapters/:num").arg(kind), [t, list](const FakeRequest &r) {
            const QJsonObject c = findIn(t[list].toArray(), "num", r.param("num"));
            return c.isEmpty() ? FakeResponse::error(404, "Глава не найдена") : FakeResponse::json(QJsonObject{{"chapter", c}});
        });
        // Dropping the last letter turns "signs" into "sign", the key of the answer. Adding "s"
        // again gives the key of the entry list inside a chapter.
        const QString single = QString::fromLatin1(kind).chopped(1);
        service.on("GET", QStringLiteral("/api/mobile/v2/theory/%1/:num").arg(kind), [t, list, single](const FakeRequest &r) {
            for (const QJsonValue &c : t[list].toArray()) {
                const QJsonObject e = findIn(c[single + "s"].toArray(), "num", r.param("num"));
                if (!e.isEmpty())
                    return FakeResponse::json(QJsonObject{{single, e}});
            }
            return FakeResponse::error(404, "Не найдено");
        });
    }
    service.on("GET", "/api/mobile/v2/theory/pdd/:num", [t](const FakeRequest &r) {
        QJsonArray rules;
        QString description;
        for (const QJsonValue &c : t["rule_chapters"].toArray())
            for (const QJsonValue &rule : c["rules"].toArray()) {
                const QString title = rule["title"].toString();
                // The added dot makes "1.1" take "1.1.1" but not "1.10". Prepending turns the
                // order of the data round, so 1.1.1 and 1.1.2 are sent as 1.1.2, 1.1.1. A number
                // that matches nothing still gets an answer, with an empty description and no
                // rules.
                if (title.startsWith(r.param("num") + "."))
                    rules.prepend(rule);
                else if (title == r.param("num"))
                    description = rule["description"].toString();
            }
        return FakeResponse::json(QJsonObject{{"rule", QJsonObject{{"description", description}}}, {"rules", rules}});
    });
    service.on("GET", "/uploads/theory/*", [](const FakeRequest &r) {
        QFile file(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/theory-images/") + r.param("*"));
        // The test for ".." stands first, so such a path is refused before any attempt to open the
        // file.
        if (r.param("*").contains("..") || !file.open(QIODevice::ReadOnly))
            return FakeResponse::error(404, "not_found");
        return FakeResponse::bytes(file.readAll(), "image/svg+xml");
    });
}

} // namespace theory_fixture

// No Q_OBJECT: the test classes deriving from it carry the slots.
class LibraryFixture : public QObject
{
protected:
    // Null until startService() has run. The fixture is its QObject parent and deletes it, so one
    // service lasts for all cases of a class.
    FakeService *m_service = nullptr;
    AppWindow m_app;

    template <typename T>
    T *openPage(const QString &path, int width = 1000)
    {
        // The height is fixed and the width chosen by the case, since the layout depends on it.
        // The cast below gives null when the path led to another kind of page.
        m_app.open(path, {width, 800}, AppWindow::Settle::exposed);
        return qobject_cast<T *>(m_app->router()->currentPage());
    }
    // In initTestCase: the service first, before any request.
    void startService()
    {
        m_service = new FakeService(this);
        Theme::instance()->setAnimated(false);
    }
    // In init: what an earlier test still had on its way does not reach this one's log.
    void resetEach()
    {
        store_fixture::reset();
        // The wait has to come before clear(). The other way round, a late request would be logged
        // after the log was emptied.
        FakeService::waitForClientsToSettle();
        m_service->clear();
    }
};
