/*
 * Runs the dev service once for the whole class and checks its content with the program's own
 * means: answers come through DioClient, rich texts go through html::parse, and pictures are drawn
 * by QSvgRenderer and judged by their log lines or their pixels. initTestCase has to come first,
 * because it starts the server and stores the token that the tests share. fetch turns an
 * asynchronous request into a blocking call, and the crawl for paths and two of the tests are
 * built on it. The tests gather faults in a list and fail at the end, and a minimum count of
 * things examined keeps an empty crawl from passing.
 */
#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "src/shared/html_content/html_pieces.h"
#include "support/dev_service_process.h"
#include "support/log_capture.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"

#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <optional>

// The dev service's sample content as the program shows it: rich texts that the renderer reads
// without leaving tags on screen, and marking pictures that stand out from the white card.
class DevServiceSamplesTest : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;
    // The context of the requests and of their callbacks. As a member it outlives each call of
    // fetch.
    QObject m_screen;

    // Waits in a running event loop until `finally` sets `done`, for at most 15 s. A request that
    // fails is logged with its path and gives a default Response, so callers go on with an empty
    // object, array or body and need their own check that something was found.
    http::Response fetch(const QString &path, http::ResponseType type = http::ResponseType::Json)
    {
        http::RequestOptions options;
        options.url = serviceUrl(path);
        options.responseType = type;
        std::optional<http::Response> response;
        std::optional<ServiceError> error;
        bool done = false;
        DioClient::get(&m_screen)
            ->send(options)
            ->then(&m_screen, [&](const http::Response &r) { response = r; }, [&](const ServiceError &e) { error = e; })
            ->finally(&m_screen, [&] { done = true; });
        // QTRY_VERIFY_WITH_TIMEOUT leaves the function with a bare `return;` when it fails, which
        // a function returning a Response cannot hold. The lambda gives it a void function to
        // leave: after a time-out the test is marked as failed and control goes on to the next
        // line here.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 15000); }();
        if (!response) {
            qWarning() << path << (error ? error->description() : QStringLiteral("no answer"));
            return {};
        }
        return *response;
    }

    // Every text of the answer that holds a paragraph block, with where it was found.
    static void collectRichTexts(const QJsonValue &value, const QString &where, QList<QPair<QString, QString>> &out)
    {
        // The space or ">" after the name keeps longer names out: "<p>" and "<p class=" match,
        // "<pre>" does not.
        static const QRegularExpression block(QStringLiteral("<(p|div|ul|ol)[ >]"));
        if (value.isString() && block.match(value.toString()).hasMatch())
            out.append({where, value.toString()});
        else if (value.isObject()) {
            // Keys and indexes are added to `where` on the way down, so a text in the third entry
            // of a list "items" is reported as "<path>.items[2].text".
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                collectRichTexts(it.value(), where + QLatin1Char('.') + it.key(), out);
        } else if (value.isArray()) {
            const QJsonArray array = value.toArray();
            for (qsizetype i = 0; i < array.size(); ++i)
                collectRichTexts(array.at(i), where + QStringLiteral("[%1]").arg(i), out);
        }
    }

    // The value of `key` in each item as text. Going through QVariant lets the number 12 and the
    // string "12" both give "12"; QJsonValue::toString() would give an empty string for the
    // number.
    static QStringList ids(const QJsonArray &items, const QString &key)
    {
        QStringList out;
        for (const QJsonValue &item : items)
            out << item.toObject().value(key).toVariant().toString();
        return out;
    }

    // The answers that carry the sample rich texts: the theory library, the lessons, a ticket.
    QStringList contentPaths()
    {
        QStringList paths{"/api/mobile/v2/theory/signs_and_marks_chapters", "/api/mobile/v2/start/1",
                          "/api/mobile/v2/start/1003", "/api/mobile/v2/home"};
        // The remaining paths are read from the service's own lists. A list that cannot be fetched
        // adds nothing here, and the minimum number of texts in the test catches that.
        for (const QString &num : ids(fetch("/api/mobile/v2/theory/pdd_chapters").object().value("pdd").toArray(), "num"))
            paths << "/api/mobile/v2/theory/pdd_chapters/" + num;
        const QString types = "/api/mobile/v2/theory/lessons_types";
        for (const QString &type : ids(fetch(types).object().value("lessons_types").toArray(), "id")) {
            paths << types + "/" + type;
            // A type 3 with lessons 7 and 8 adds three paths: ".../3", ".../3/7" and ".../3/8".
            // The type's own answer is fetched here for the ids and again by the test for its
            // texts.
            for (const QString &lesson : ids(fetch(types + "/" + type).object().value("lessons").toArray(), "id"))
                paths << types + "/" + type + "/" + lesson;
        }
        return paths;
    }

private slots:
    void initTestCase()
    {
        // When this fails, Qt Test runs none of the test functions, so they can count on a running
        // service.
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-102"));
    }

    // A tag the renderer does not know ("<b>", an "<em>" inside a paragraph) shows as text.
    void richTextsLeaveNoTagOnScreen()
    {
        // A letter has to follow "<" or "</", so a plain comparison such as "a < b" or "<5>" is
        // not taken for a tag.
        static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^<>]*>"));
        QStringList shown;
        int texts = 0;
        for (const QString &path : contentPaths()) {
            QList<QPair<QString, QString>> rich;
            collectRichTexts(fetch(path).data, path, rich);
            texts += rich.size();
            // The text is judged after parsing: tags the renderer understood are gone from the
            // pieces, and what still looks like a tag would be drawn. Chips and images are left
            // out of this check.
            for (const auto &[where, text] : std::as_const(rich))
                for (const html::Paragraph &paragraph : html::parse(text))
                    for (const html::Piece &piece : paragraph)
                        if (!html::isChip(piece.kind) && piece.kind != html::PieceKind::Image &&
                            tag.match(piece.text).hasMatch())
                            shown << where + ": " + piece.text;
        }
        QVERIFY2(texts > 50, "the crawl found too few rich texts to mean anything");
        // Printed before the last check, because a failing QVERIFY2 leaves the function at once.
        for (const QString &s : std::as_const(shown))
            qWarning().noquote() << s;
        QVERIFY2(shown.isEmpty(), "tags shown as text");
    }

    // Qt warns for every drawing of a text it cannot size ("Point size <= 0"): the screens that
    // show these pictures would fill the console.
    void svgPicturesDrawWithoutWarnings()
    {
        QDirIterator files(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service"), {QStringLiteral("*.svg")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QStringList faults;
        int pictures = 0;
        while (files.hasNext()) {
            const QString file = files.next();
            // Pictures that come with installed packages are neither checked nor counted.
            if (file.contains(QLatin1String("/node_modules/")))
                continue;
            ++pictures;
            // Set up before the renderer, so that messages from loading the file count as well as
            // those from drawing it, and anew for each file, so that a message is put down to the
            // right picture.
            LogCapture log;
            QSvgRenderer svg(file);
            QImage picture(QSize(96, 96), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels until it is filled.
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setFont(QApplication::font());
            svg.render(&painter);
            painter.end();
            if (!log.lines().isEmpty())
                faults << file + ": " + log.lines().join(" | ");
        }
        QVERIFY(pictures > 10);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // A white line that reaches the picture's edge runs into the white card and vanishes there.
    void markingPicturesKeepTheirLinesInside()
    {
        // "marks" names two levels: the outer array holds chapters, and each chapter has its own
        // "marks" array with the pictures.
        const QJsonArray chapters = fetch("/api/mobile/v2/theory/signs_and_marks_chapters").object().value("marks").toArray();
        QStringList faults;
        int pictures = 0;
        for (const QJsonValue &chapter : chapters)
            for (const QJsonValue &mark : chapter.toObject().value("marks").toArray()) {
                const QString image = mark.toObject().value("image").toString();
                // A failed fetch gives an empty body, which is no valid SVG, so the next check
                // stops the test and names the picture.
                QSvgRenderer svg(fetch(image, http::ResponseType::Bytes).body);
                QVERIFY2(svg.isValid(), qPrintable(image));
                ++pictures;
                QImage picture(svg.defaultSize(), QImage::Format_ARGB32);
                // Edge pixels the picture leaves unpainted keep alpha 0 and so never count as
                // white.
                picture.fill(Qt::transparent);
                QPainter painter(&picture);
                svg.render(&painter);
                painter.end();
                const int w = picture.width(), h = picture.height();
                // Counts edge pixels that are more than half opaque and nearly white. Opaque white
                // has grey 255 and counts; pure yellow (255, 255, 0) has grey 215 and does not.
                int light = 0;
                for (int x = 0; x < w; ++x)
                    for (int y : {0, h - 1})
                        light += qAlpha(picture.pixel(x, y)) > 128 && qGray(picture.pixel(x, y)) > 220;
                // The corners were already counted with the rows, so a wholly white 10x10 picture
                // gives 40 for its 36 edge pixels. Only zero or not decides the verdict.
                for (int y = 0; y < h; ++y)
                    for (int x : {0, w - 1})
                        light += qAlpha(picture.pixel(x, y)) > 128 && qGray(picture.pixel(x, y)) > 220;
                if (light > 0)
                    faults << QStringLiteral("%1: %2 white pixels on the edge").arg(image).arg(light);
            }
        QVERIFY(pictures > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

VELORA_TEST_MAIN(DevServiceSamplesTest)
#include "tst_dev_service_samples.moc"
