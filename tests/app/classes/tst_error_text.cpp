/*
 * Checks which text errorText() gives for a failure, depending on the ErrorVariant of the screen
 * that shows it. One table pairs a small set of sample errors with variants, and one test body
 * compares each row. A second table feeds odd response bodies to ServiceError::http() to show that
 * reading them yields no error text and falls back to the general one.
 */
#include "support/test_main.h"

#include "src/classes/error_text.h"

// Lets the enum travel through a QTest column and QFETCH. The macro must stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(ErrorVariant)

namespace {
// The general text, expected wherever a variant hides the details or has none.
const QString U = QStringLiteral("Неизвестная ошибка");

// The text is pasted into the JSON without escaping, so it must hold no quotes or backslashes.
// withError(422, "Неверный код") gives {"status":"error","error":"Неверный код"}.
ServiceError withError(int status, const char *error)
{
    return ServiceError::http(status, QByteArray(R"({"status":"error","error":")") + error + "\"}");
}
} // namespace

class ErrorTextTest : public QObject
{
    Q_OBJECT
private slots:
    void textsFollowTheScreensVariant_data()
    {
        QTest::addColumn<ServiceError>("error");
        QTest::addColumn<ErrorVariant>("variant");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fallback");

        const ServiceError format = ServiceError::format("Ответ сервера не распознан");
        const ServiceError connection = ServiceError::connection("Connection refused");
        const ServiceError cancelled = ServiceError::cancelled();
        const ServiceError status = withError(422, "Неверный код");
        const ServiceError invalid = withError(400, "invalid_credentials");
        // A status whose body isn't JSON, so there is no error text to take from it.
        const ServiceError bare = ServiceError::http(500, "<html>oops</html>");
        // Status 0 with an explanation of its own; the default variant still shows the general
        // text instead of that message.
        const ServiceError noAnswer = ServiceError::http(0, {}, "сертификат сервера не прошел проверку");
        const ServiceError other = ServiceError::other("в ответе нет ключа \"content\"");
        const QString conn = error_texts::connection;
        const QString longText = error_texts::longFormat;

        using V = ErrorVariant;
        // The fallback is empty unless a row passes one, which only the password reset rows do.
        auto row = [](const char *name, const ServiceError &e, V v, const QString &t, const QString &fallback = {}) {
            QTest::newRow(name) << e << v << t << fallback;
        };
        row("default format", format, V::Default, "Ответ сервера не распознан");
        row("default connection", connection, V::Default, conn);
        row("default cancelled", cancelled, V::Default, "");
        row("default status with error", status, V::Default, "Неверный код");
        row("default status without error", bare, V::Default, U);
        row("default refused certificate", noAnswer, V::Default, U);
        row("default other", other, V::Default, "в ответе нет ключа \"content\"");

        // Signing in hides format and connection details behind the general text, but still shows
        // what the service itself said.
        row("sign-in format", format, V::SignIn, U);
        row("sign-in connection", connection, V::SignIn, U);
        row("sign-in status", status, V::SignIn, "Неверный код");
        row("sign-in other", other, V::SignIn, other.description());
        // The 401 alone decides here: the "unauthorized" in the body is replaced by the password
        // text.
        row("password 401", withError(401, "unauthorized"), V::SignInPassword, "Неверный логин или пароль!");
        row("password no answer", connection, V::SignInPassword, U);
        row("service page format", format, V::ServicePage, U);

        row("account format", format, V::Account, "Ответ сервера не распознан");
        row("account connection", connection, V::Account, U);
        row("account cancelled", cancelled, V::Account, "");

        const QString step = QStringLiteral("Неизвестная ошибка, не удалось подтвердить код");
        // The caller's fallback replaces only the connection text; a status with an error and a
        // format failure keep their own.
        row("reset connection", connection, V::PasswordReset, step, step);
        row("reset status", status, V::PasswordReset, "Неверный код", step);
        row("reset format", format, V::PasswordReset, "Ответ сервера не распознан", step);
        row("rule list format", format, V::RuleChapterList, format.description());
        // One code, invalid_credentials, has its own text. This variant drops any other service
        // text, while Summary below shows it.
        row("lesson types invalid", invalid, V::LessonTypes, error_texts::invalidCredentials);
        row("lesson types other code", status, V::LessonTypes, U);
        row("videos format", format, V::Videos, format.description());
        row("videos other", other, V::Videos, U);
        // The prefix is put before whichever text was chosen, the general one included.
        row("result upload status", status, V::ResultUpload, "Ошибка: Неверный код");
        row("result upload connection", connection, V::ResultUpload, "Ошибка: Неизвестная ошибка");
        row("result upload format", format, V::ResultUpload, "Ошибка: Ответ сервера не распознан");
        row("comment post other", other, V::CommentPost, U);
        row("inner exams format", format, V::InnerExams, longText);
        row("inner exams invalid", invalid, V::InnerExams, error_texts::invalidCredentials);
        row("inner exams status", status, V::InnerExams, U);
        // A status without an error text and a lost connection both get the long text, but an
        // error named by the service still wins.
        row("exam runner no error", bare, V::ExamRunner, longText);
        row("exam runner connection", connection, V::ExamRunner, longText);
        row("exam runner status", status, V::ExamRunner, "Неверный код");
        row("catalogue format", format, V::Catalogue, format.description());
        row("catalogue connection", connection, V::Catalogue, conn);
        // With no error text in the body, the name of the error's kind is shown rather than the
        // general text. Home does the same.
        row("catalogue bare status", bare, V::Catalogue, bare.kindName());
        row("catalogue other", other, V::Catalogue, U);
        row("study plan other", other, V::StudyPlan, other.description());
        row("home format", format, V::Home, format.message());
        row("home connection", connection, V::Home, conn);
        row("home status", status, V::Home, "Неверный код");
        row("home bare status", bare, V::Home, bare.kindName());
        row("home other", other, V::Home, other.description());
        // A 403 stays silent in the calendar even though its body has an error text; the 404 in
        // the next row shows its text.
        row("calendar 403", withError(403, "forbidden"), V::Calendar, "");
        row("calendar 404", withError(404, "нет"), V::Calendar, "нет");
        row("event create other", other, V::EventCreate, "Неизвестная ошибка: " + other.description());
        row("event edit other", other, V::EventEdit, U);
        row("summary invalid", invalid, V::Summary, error_texts::invalidCredentials);
        row("summary other code", status, V::Summary, "Неверный код");
        row("history other", other, V::History, "");
        row("pdf status", bare, V::PdfDownload, bare.description());
        // Silent gives an empty text even when the service sent a readable one.
        row("silent status", status, V::Silent, "");
        row("silent format", format, V::Silent, "");
    }

    void textsFollowTheScreensVariant()
    {
        QFETCH(ServiceError, error);
        QFETCH(ErrorVariant, variant);
        QFETCH(QString, text);
        QFETCH(QString, fallback);
        QCOMPARE(errorText(error, variant, fallback), text);
    }

    void readingABodyNeverThrows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        // The length is passed because the first byte is zero; without it the array would end
        // there and be empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("null error") << QByteArray(R"({"error":null})");
        // Here "error" is an object, not text, so it counts as no error text, just like null.
        QTest::newRow("nested") << QByteArray(R"({"error":{"code":1}})");
    }

    void readingABodyNeverThrows()
    {
        QFETCH(QByteArray, body);
        const ServiceError error = ServiceError::http(500, body);
        QCOMPARE(error.bodyError(), QString());
        QCOMPARE(errorText(error), U);
    }
};

VELORA_TEST_MAIN(ErrorTextTest)
#include "tst_error_text.moc"
