/*
 * Renders small pieces of the interface in a window and measures the contrast of their text in the
 * resulting image. Each test sets the theme from its row name, builds a widget, puts it on a
 * ground colour with show() and passes the part to measure to shortfall(), which answers with an
 * empty string or a readable failure. The theme has to be set before the widget is built and the
 * ground colour is read. The window is kept in m_window between show() and cleanup(), and pointers
 * into it hold only that long.
 */
#include "support/test_main.h"

#include "src/exams/parts/exam_issue_comments_button.h"
#include "src/home/parts/app_bar_buttons.h"
#include "src/profile/parts/profile_more_tiles.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "support/store_fixture.h"
#include "toolkit/timer_source.h"

#include <QLabel>
#include <QVBoxLayout>

// Texts the theme colours read as body text (4.5:1) in both themes, measured on rendered pixels:
// white on the app bar and on filled buttons, the accent and the reds as text, dimmed figures.
class TestTextContrast : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> m_window;

    // The theme of a row is read from the end of its name, so "filled accent, dark" is dark and
    // any other ending counts as light. A new row must keep the theme last.
    static bool dark() { return QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("dark")); }

    // Empty when `target`'s text, as `window` renders it, reaches 4.5:1 against its commonest colour;
    // otherwise what it reaches.
    static QString shortfall(QWidget *window, QWidget *target, const QString &what)
    {
        // A few rounds of the event loop let layouts and posted updates settle before the picture
        // is taken.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // The whole window is grabbed, not just the target, so a target that paints no background
        // is still seen on the ground it lies on.
        const QImage shot = window->grab().toImage();
        QRgb background = 0;
        const qreal ratio = contrast::textContrast(shot, QRect(target->mapTo(window, QPoint(0, 0)), target->size()), &background);
        // A failure reads like "title: 3.42:1 on #0098b8", naming the part, the ratio reached and
        // the background found.
        return ratio >= 4.5 ? QString() : QStringLiteral("%1: %2:1 on %3").arg(what).arg(ratio, 0, 'f', 2).arg(QColor(background).name());
    }

    // Shows `content` on a ground of `ground`'s colour.
    QWidget *show(QWidget *content, const QColor &ground)
    {
        // A second call destroys the earlier window together with its content.
        m_window = std::make_unique<QWidget>();
        QPalette pal = m_window->palette();
        pal.setColor(QPalette::Window, ground);
        m_window->setPalette(pal);
        m_window->setAutoFillBackground(true);
        auto *column = new QVBoxLayout(m_window.get());
        // The layout makes the window the parent of `content`, so callers create it with new and
        // never delete it.
        column->addWidget(content);
        // The stretch takes the spare height, so the content stays at the top instead of being
        // pulled over 200 px.
        column->addStretch(1);
        m_window->resize(420, 200);
        m_window->show();
        return m_window.get();
    }

    // Finds a label by its exact text and returns null when none matches, so callers verify the
    // result before measuring it.
    static TextLabel *labelWith(QWidget *root, const QString &text)
    {
        for (TextLabel *label : root->findChildren<TextLabel *>())
            if (label->text() == text)
                return label;
        return nullptr;
    }

    // Calls `rows` once for each theme; the name passed in is what dark() later looks for at the
    // end of the row name.
    static void themes(const std::function<void(const char *)> &rows)
    {
        for (const char *theme : {"light", "dark"})
            rows(theme);
    }

// A macro, because QVERIFY2 leaves the function it stands in: inside a helper it would end just
// the helper and the test would run on. `what` must be a string literal for QStringLiteral, and
// `missing` keeps the message alive while it is printed.
#define VERIFY_READS(window, target, what)                                                                               \
    do {                                                                                                               \
        const QString missing = shortfall(window, target, QStringLiteral(what));                                        \
        QVERIFY2(missing.isEmpty(), qPrintable(missing));                                                              \
    } while (false)

private slots:
    void init()
    {
        TimerSource::useManual();
        Theme::instance()->setAnimated(false);
    }
    void cleanup()
    {
        // The widgets go first, so none of them is alive while the store, the timers and the theme
        // change under it.
        m_window.reset();
        store_fixture::reset();
        TimerSource::useReal();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    // A page title of 17 px is body text, not large text.
    void appBarTitle_data()
    {
        // Qt Test wants a column before rows can be added; here the row name alone carries the
        // input, so the value is never fetched.
        QTest::addColumn<int>("unused");
        themes([](const char *theme) { QTest::addRow("%s", theme) << 0; });
    }
    void appBarTitle()
    {
        Theme::instance()->setMode(dark() ? Theme::Mode::Dark : Theme::Mode::Light);
        auto *bar = new AppBar(QStringLiteral("Мой профиль"));
        QWidget *window = show(bar, Theme::instance()->colors().background);
        TextLabel *title = labelWith(bar, QStringLiteral("Мой профиль"));
        QVERIFY(title);
        VERIFY_READS(window, title, "title");
    }

    // Filled buttons in the accent carry white text; unfilled ones write in the accent or red.
    void buttonTitle_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("onDialog");
        themes([](const char *theme) {
            // Four cases in two themes make eight rows. The colour is the same in both themes, so
            // any adjustment needed to keep it readable has to come from the button.
            QTest::addRow("filled accent, %s", theme) << true << QColor::fromRgba(0xFF0098B8) << false;
            QTest::addRow("filled accent on a dialog, %s", theme) << true << QColor::fromRgba(0xFF0098B8) << true;
            QTest::addRow("accent text, %s", theme) << false << QColor::fromRgba(0xFF0098B8) << false;
            QTest::addRow("red text on a dialog, %s", theme) << false << QColor(0xE5, 0x39, 0x35) << true;
        });
    }
    void buttonTitle()
    {
        QFETCH(bool, fill);
        QFETCH(QColor, color);
        QFETCH(bool, onDialog);
        Theme::instance()->setMode(dark() ? Theme::Mode::Dark : Theme::Mode::Light);
        const ThemeColors &colors = Theme::instance()->colors();
        PrimaryButtonOptions options;
        options.title = QStringLiteral("Остаться");
        options.fill = fill;
        options.color = color;
        options.height = 48;
        auto *button = new PrimaryButton([] {}, options);
        // The ground matters for unfilled buttons, whose text lies directly on the dialog or page
        // colour.
        QWidget *window = show(button, onDialog ? colors.dialog : colors.background);
        VERIFY_READS(window, button, "button");
    }

    // Zero figures are dimmed, yet read; coloured ratings read too.
    void profileFigures_data()
    {
        QTest::addColumn<qint64>("likes");
        QTest::addColumn<qint64>("dislikes");
        QTest::addColumn<QString>("rating");
        themes([](const char *theme) {
            QTest::addRow("nothing yet, %s", theme) << qint64(0) << qint64(0) << "0";
            // The rating is likes minus dislikes with its sign: 3 - 1 gives "+2", 1 - 3 gives
            // "-2", and zero has no sign.
            QTest::addRow("liked, %s", theme) << qint64(3) << qint64(1) << "+2";
            QTest::addRow("disliked, %s", theme) << qint64(1) << qint64(3) << "-2";
        });
    }
    void profileFigures()
    {
        QFETCH(qint64, likes);
        QFETCH(qint64, dislikes);
        QFETCH(QString, rating);
        Theme::instance()->setMode(dark() ? Theme::Mode::Dark : Theme::Mode::Light);
        Profile profile;
        profile.commentsStats = CommentsStats{likes, dislikes, 0};
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->addWidget(new ProfileComments(profile));
        column->addWidget(new stats::ProfileQuizBattles(profile));
        QWidget *window = show(box, Theme::instance()->colors().surface);
        // Two blocks are stacked here, so the window grows past the 200 px that show() gave it;
        // shortfall() then lets the new layout settle.
        m_window->resize(420, 260);
        for (const char *name : {"commentsCount", "ratingText", "winsText", "pointsText"}) {
            auto *label = box->findChild<TextLabel *>(QLatin1String(name));
            QVERIFY2(label, name);
            // Of the four labels, the rating alone has its text checked too; the others are
            // measured for contrast.
            if (QLatin1String(name) == QLatin1String("ratingText"))
                QCOMPARE(label->text(), rating);
            // shortfall() is called directly because the name is a variable, which VERIFY_READS
            // cannot take.
            const QString missing = shortfall(window, label, QLatin1String(name));
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        }
    }

    // Before the question is answered the count of comments is dimmed, yet reads.
    void commentsCount_data()
    {
        QTest::addColumn<bool>("answered");
        themes([](const char *theme) {
            QTest::addRow("not answered, %s", theme) << false;
            QTest::addRow("answered, %s", theme) << true;
        });
    }
    void commentsCount()
    {
        QFETCH(bool, answered);
        Theme::instance()->setMode(dark() ? Theme::Mode::Dark : Theme::Mode::Light);
        auto *comments = new ExamIssueCommentsButton(7, 25, answered, [](qint64) {});
        QWidget *window = show(comments, Theme::instance()->colors().surface);
        // The measured rectangle is that of the inner button, so the rest of the widget does not
        // influence the commonest colour.
        auto *button = comments->findChild<PrimaryButton *>(QStringLiteral("examIssueCommentsButton"));
        QVERIFY(button);
        VERIFY_READS(window, button, "count");
    }

    // White figures on the home page's red badge.
    void newsBadge_data()
    {
        QTest::addColumn<int>("unused");
        themes([](const char *theme) { QTest::addRow("%s", theme) << 0; });
    }
    void newsBadge()
    {
        Theme::instance()->setMode(dark() ? Theme::Mode::Dark : Theme::Mode::Light);
        // The store is emptied before the token is written, and the token is in place before the
        // button is created.
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("secret")); // the badge is for a signed-in user
        auto *news = new NewsButton(125);
        // The badge belongs on the app bar, so the button is shown on that colour and not on the
        // page background.
        QWidget *window = show(news, Theme::instance()->colors().appBar);
        auto *badge = news->findChild<QLabel *>(QStringLiteral("badge"));
        QVERIFY(badge);
        VERIFY_READS(window, badge, "badge");
    }
};

VELORA_TEST_MAIN(TestTextContrast)
#include "tst_text_contrast.moc"
