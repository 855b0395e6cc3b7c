/*
 * Chooses the text a screen shows for a failed service call. ruleFor turns the screen's variant
 * into a row of rules, one for each kind of error, and errorText applies the rule that fits the
 * error's kind. httpText evaluates the rules for HTTP answers and also serves connection errors
 * where the row says so. An empty result means there is nothing to show. serviceFailureText stands
 * apart: DioClient::get installs it to word the HTTP layer's own failures.
 */
#include "src/classes/error_text.h"

#include "toolkit/http/http_client.h"

namespace {

enum class FormatRule { Message, Description, Unknown, Long, Silent };
// AsHttp sends a connection failure through the row's HttpRule instead of giving it the fixed
// connection text.
enum class ConnectionRule { Text, AsHttp };
// What to show for an HTTP error. The part before "Else" is tried on the error found in the body,
// and the part after it is the substitute.
enum class HttpRule {
    ErrorElseUnknown,
    ErrorElseKindName,
    ErrorElseLong,
    InvalidCredentialsElseUnknown,
    InvalidCredentialsElseError,
    Description,
    Silent,
};
enum class OtherRule { Description, Unknown, UnknownWithDescription, Long, Silent };

// The rows in ruleFor fill these fields by position, so reordering them or inserting one changes
// the meaning of the rows. The last three may be left out and then keep their defaults.
struct Rule {
    FormatRule format;
    ConnectionRule connection;
    HttpRule http;
    OtherRule other;
    // A 403 gives no text for this variant.
    bool silent403 = false;
    // A 401 gives the fixed wrong-login text, ahead of anything the body says.
    bool password401 = false;
    // Put before a text that is not empty.
    const char *prefix = "";
};

Rule ruleFor(ErrorVariant variant)
{
    using F = FormatRule;
    using C = ConnectionRule;
    using H = HttpRule;
    using O = OtherRule;
    // There is no default label, so compilers that check enum switches can point out a variant
    // without a row.
    switch (variant) {
    case ErrorVariant::Default: return {F::Message, C::Text, H::ErrorElseUnknown, O::Description};
    case ErrorVariant::SignIn: return {F::Unknown, C::AsHttp, H::ErrorElseUnknown, O::Description};
    case ErrorVariant::SignInPassword:
        // The trailing values are silent403 and password401; this row differs from SignIn only in
        // the second.
        return {F::Unknown, C::AsHttp, H::ErrorElseUnknown, O::Description, false, true};
    case ErrorVariant::Account:
    case ErrorVariant::PasswordReset: return {F::Message, C::AsHttp, H::ErrorElseUnknown, O::Description};
    case ErrorVariant::RuleChapterList: return {F::Description, C::AsHttp, H::ErrorElseUnknown, O::Description};
    case ErrorVariant::LessonTypes: return {F::Unknown, C::AsHttp, H::InvalidCredentialsElseUnknown, O::Unknown};
    case ErrorVariant::Videos: return {F::Description, C::AsHttp, H::ErrorElseUnknown, O::Unknown};
    case ErrorVariant::ResultUpload:
        // Both flags are written out only to reach the prefix, the last field.
        return {F::Message, C::AsHttp, H::ErrorElseUnknown, O::Description, false, false, "Ошибка: "};
    case ErrorVariant::CommentPost: return {F::Unknown, C::AsHttp, H::ErrorElseUnknown, O::Unknown};
    case ErrorVariant::InnerExams: return {F::Long, C::AsHttp, H::InvalidCredentialsElseUnknown, O::Long};
    case ErrorVariant::ExamRunner: return {F::Long, C::AsHttp, H::ErrorElseLong, O::Description};
    case ErrorVariant::Catalogue: return {F::Description, C::Text, H::ErrorElseKindName, O::Unknown};
    case ErrorVariant::StudyPlan: return {F::Description, C::Text, H::ErrorElseKindName, O::Description};
    // The final true is silent403.
    case ErrorVariant::Calendar: return {F::Unknown, C::AsHttp, H::ErrorElseUnknown, O::Description, true};
    case ErrorVariant::EventCreate:
        return {F::Message, C::AsHttp, H::ErrorElseUnknown, O::UnknownWithDescription};
    case ErrorVariant::EventEdit: return {F::Message, C::AsHttp, H::ErrorElseUnknown, O::Unknown};
    case ErrorVariant::ScheduleOptions: return {F::Unknown, C::AsHttp, H::InvalidCredentialsElseUnknown, O::Unknown};
    case ErrorVariant::Summary: return {F::Unknown, C::AsHttp, H::InvalidCredentialsElseError, O::Description};
    case ErrorVariant::HistoryOverview: return {F::Unknown, C::AsHttp, H::ErrorElseUnknown, O::Unknown};
    case ErrorVariant::History: return {F::Unknown, C::AsHttp, H::ErrorElseUnknown, O::Silent};
    case ErrorVariant::PdfDownload: return {F::Message, C::AsHttp, H::Description, O::Silent};
    case ErrorVariant::Home: return {F::Message, C::Text, H::ErrorElseKindName, O::Description};
    case ErrorVariant::Silent: return {F::Silent, C::AsHttp, H::Silent, O::Silent};
    }
    // Reached only by a value outside the cases above, which gets the same rules as Default.
    return {F::Message, C::Text, H::ErrorElseUnknown, O::Description};
}

QString httpText(const ServiceError &error, HttpRule rule, const QString &unknown)
{
    // An empty string here counts as no error given in the body, and the rules below turn to their
    // substitutes.
    const QString bodyError = error.bodyError();
    switch (rule) {
    case HttpRule::ErrorElseUnknown: return bodyError.isEmpty() ? unknown : bodyError;
    case HttpRule::ErrorElseKindName: return bodyError.isEmpty() ? error.kindName() : bodyError;
    case HttpRule::ErrorElseLong: return bodyError.isEmpty() ? error_texts::longFormat : bodyError;
    // Just this one code is recognised and any other body error is dropped. With "expired" in the
    // body this rule gives the unknown text, while the next one shows "expired" itself.
    case HttpRule::InvalidCredentialsElseUnknown:
        return bodyError == QLatin1String("invalid_credentials") ? error_texts::invalidCredentials : unknown;
    case HttpRule::InvalidCredentialsElseError:
        if (bodyError == QLatin1String("invalid_credentials"))
            return error_texts::invalidCredentials;
        return bodyError.isEmpty() ? unknown : bodyError;
    // The body's error is not consulted for this rule.
    case HttpRule::Description: return error.description();
    case HttpRule::Silent: return QString();
    }
    return unknown;
}

} // namespace

QString errorText(const ServiceError &error, ErrorVariant variant, const QString &fallback)
{
    const Rule rule = ruleFor(variant);
    // A caller's fallback replaces the general text wherever `unknown` is used below; an empty
    // fallback counts as none.
    const QString unknown = fallback.isEmpty() ? error_texts::unknown : fallback;
    QString text;
    switch (error.kind()) {
    // Decided before any rule, so a cancelled call is silent in every variant. That includes a 401
    // which CustomInterceptor has turned into a cancellation after opening the sign-in page.
    case ServiceError::Kind::Cancelled:
        return QString();
    case ServiceError::Kind::Format:
        switch (rule.format) {
        // An error without a message still gives the user some text.
        case FormatRule::Message: text = error.message().isEmpty() ? unknown : error.message(); break;
        case FormatRule::Description: text = error.description(); break;
        case FormatRule::Unknown: text = unknown; break;
        case FormatRule::Long: text = error_texts::longFormat; break;
        case FormatRule::Silent: return QString();
        }
        break;
    case ServiceError::Kind::Connection:
        // No row combines Text with a silent HTTP rule at present; the second condition would keep
        // such a row silent.
        if (rule.connection == ConnectionRule::Text && rule.http != HttpRule::Silent) {
            text = error_texts::connection;
            break;
        }
        // The HTTP rule also decides here. PdfDownload, for example, shows the error's description
        // for a lost connection.
        text = httpText(error, rule.http, unknown);
        break;
    case ServiceError::Kind::Http:
        // CustomInterceptor has already moved the screen to "/" on a 403, so the calendar adds no
        // message.
        if (rule.silent403 && error.status() == 403)
            return QString();
        // CustomInterceptor lets a 401 through only on the sign-in page; elsewhere it arrives as
        // Cancelled and does not get this far.
        if (rule.password401 && error.status() == 401)
            text = QStringLiteral("Неверный логин или пароль!");
        else
            text = httpText(error, rule.http, unknown);
        break;
    case ServiceError::Kind::Other:
        switch (rule.other) {
        case OtherRule::Description: text = error.description(); break;
        case OtherRule::Unknown: text = unknown; break;
        case OtherRule::UnknownWithDescription: text = error_texts::unknown + QStringLiteral(": ") + error.description(); break;
        case OtherRule::Long: text = error_texts::longFormat; break;
        case OtherRule::Silent: return QString();
        }
        break;
    }
    // Tested before the prefix is added, so ResultUpload cannot show a bare "Ошибка: " and empty
    // keeps meaning that nothing is shown.
    if (text.isEmpty())
        return QString();
    // The prefix is a plain char string with Cyrillic text, hence the explicit UTF-8 decoding.
    return QString::fromUtf8(rule.prefix) + text;
}

QString serviceFailureText(http::FailureText text)
{
    using http::FailureText;
    switch (text) {
    case FailureText::TimedOut: return QStringLiteral("время ожидания ответа сервера истекло");
    case FailureText::EmptyAnswer: return QStringLiteral("Пустой ответ сервера");
    // %1 is a placeholder for the position and is returned unfilled, so it has to stay in the text
    // when the wording changes.
    case FailureText::NotJsonAt: return QStringLiteral("Ответ сервера не является JSON (позиция %1)");
    case FailureText::NotJson: return QStringLiteral("Ответ сервера не является JSON");
    case FailureText::NotObject: return QStringLiteral("Ответ сервера не является объектом JSON");
    case FailureText::NotList: return QStringLiteral("Ответ сервера не является списком JSON");
    case FailureText::BadAddress: return QStringLiteral("неверный адрес запроса");
    case FailureText::ConnectionLost: return QStringLiteral("соединение с сервером прервано");
    case FailureText::CertificateRefused: return QStringLiteral("сертификат сервера не прошел проверку");
    case FailureText::CannotInflate: return QStringLiteral("Не удалось распаковать ответ сервера");
    case FailureText::Unknown: return error_texts::unknown;
    }
    // Covers a value outside the enumerators, so the function returns a text for any input.
    return error_texts::unknown;
}
