// What the profile screen tests share: the fake service, the app opened on a path, a stored
// signed-in profile and helpers to find texts, dialogs and snack bars.
#pragma once

#include "support/app_window.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/primary_button.h"
#include "support/fake_external_sign_in.h"
#include "support/fake_image_picker.h"
#include "support/fake_service.h"
#include "support/recording_launcher.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"

#include <QLayout>
#include "toolkit/timer_source.h"

#include <QJsonDocument>
#include <QLabel>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace profile_fixture {

inline KeyValueStore &store() { return KeyValueStore::get(QStringLiteral("default")); }
inline KeyValueStore &guest() { return KeyValueStore::get(QStringLiteral("GuestStorage")); }

inline QJsonObject profileJson(int id, const QString &name, QJsonObject extra = {})
{
    QJsonObject json{{"id", id}, {"name", name}, {"image", ""}, {"permission_level", 0}, {"email", "ivan@velora.local"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

inline QString compact(const QJsonObject &json)
{
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

inline void signIn(const QJsonObject &profile)
{
    store().write("token", QStringLiteral("secret"));
    store().write("profile", compact(profile));
}

inline QJsonObject storedProfile()
{
    return QJsonDocument::fromJson(store().read("profile").toString().toUtf8()).object();
}

// Every label text under `root`, joined by blanks (rich text as its plain text).
inline QString allText(const QWidget *root)
{
    if (!root)
        return QString();
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        QString text = label->text();
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) {
            QTextDocument doc;
            doc.setHtml(text);
            text = doc.toPlainText();
        }
        texts << text;
    }
    return texts.join(' ');
}

inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace profile_fixture

using namespace profile_fixture;

// No Q_OBJECT: the test classes deriving from it carry the slots.
class ProfileFixture : public QObject
{
protected:
    FakeService m_service; // first: points the client at itself before any request
    AppWindow m_app;

    Router *router() { return m_app->router(); }
    void open(const QString &path, int width = 1000)
    {
        m_app.open(path, {width, 800});
        settle();
    }
    template <typename T>
    T *current()
    {
        return qobject_cast<T *>(router()->currentPage());
    }
    OverlayRoute *topRoute() { return Overlay::of(m_app.get())->topRoute(); }
    QString snackText() { return allText(Overlay::of(m_app.get())->currentSnackBar()); }
    // The top route once it is open and not closing, else nullptr.
    OverlayRoute *openRoute()
    {
        OverlayRoute *route = topRoute();
        return route && !route->isClosing() ? route : nullptr;
    }
    void serveProfile(const QJsonObject &profile, int delayMs = 0)
    {
        m_service.onResponse("GET", "/api/mobile/v2/profile",
                             FakeResponse::json(QJsonObject{{"status", "success"}, {"profile", profile}}).delayed(delayMs));
    }
    void resetEach()
    {
        m_app.reset();
        store_fixture::reset();
        m_service.clear();
    }
};

// The edit forms (the user's own and a school user's): the profile fixture with a photo picker
// and the manual clock some cases switch to.
class EditFormFixture : public ProfileFixture
{
protected:
    FakeImagePicker m_picker;

    void resetForm()
    {
        resetEach();
        m_picker.next.reset();
        m_picker.opened = 0;
    }
    void endForm()
    {
        m_app.reset();
        TimerSource::useReal();
    }
};
