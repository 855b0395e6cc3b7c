// The text a screen shows for a failed service request, by the screen's variant of the rule.
#pragma once

#include "toolkit/http/service_error.h"

#include <QString>

namespace http {
enum class FailureText;
}

namespace error_texts {
inline const QString unknown = QStringLiteral("Неизвестная ошибка");
inline const QString connection = QStringLiteral(
    "Отсутствует подключение к сети. Для подключения к базе вопросов и профилю необходимо активное соединение.");
inline const QString unrecognised = QStringLiteral("Ответ сервера не распознан");
inline const QString unrecognisedShort = QStringLiteral("Ответ не распознан");
inline const QString longFormat = QStringLiteral(
    "Произошла неизвестная ошибка.\nВернитесь на главную страницу и напишите в поддержку в случае повторения ошибки.");
inline const QString invalidCredentials = QStringLiteral("Неправильный логин или пароль");
} // namespace error_texts

// Each screen names its variant; the comment lists who uses it.
enum class ErrorVariant {
    Default,         // the general rule
    SignIn,          // sign-in check and confirmation; service pages; rule, sign and marking chapters
    SignInPassword,  // the password step of sign-in: a 401 is a wrong password
    Account,         // blocked account, account deletion; bookmarks; extra questions, answer upload
    PasswordReset,   // like Account, with the step's own fallback instead of "Неизвестная ошибка"
    RuleChapterList, // a body that is not JSON shows its description
    LessonTypes,     // only "invalid_credentials" is shown by name
    Videos,
    ResultUpload,    // "Ошибка: " before the text
    CommentPost,
    InnerExams,
    ExamRunner,      // exam load: the long text when nothing better is known
    Catalogue,       // tests catalogue and study block
    StudyPlan,
    Calendar,        // 403 and cancellation end silently
    EventCreate,     // other failures: "Неизвестная ошибка: " + description
    EventEdit,
    ScheduleOptions,
    Summary,         // "invalid_credentials" mapped, other codes shown as sent
    HistoryOverview,
    History,
    PdfDownload,
    Home,            // home page: an answer without "error" shows the failure kind's name
    Silent,          // pop-up, pickers, lists that show no error

    // Screens that share a rule with another.
    ServicePage = SignIn,
    Chapter = SignIn,
    LessonPage = SignIn, // lesson page, scoring, instructor selector
    ProfileDialogs = SignIn, // sign-in linking, password change
    BookingDialog = SignIn, // the learner's booking: sign-up, withdrawal, the instructor list
    LessonView = HistoryOverview, // lesson page load and scoring: no "error" text is "Неизвестная ошибка"
    Bookmarks = Account,
    ExamUpload = Account,
    SchoolUsers = RuleChapterList, // school users: the list, the search and a user's page
    SchoolUserLoad = Account,       // the school user editor's load and photo upload
    SchoolUserSave = CommentPost,   // the school user editor's saving and photo deletion
};

// The text for `error` under `variant`; empty means show nothing. `fallback`, when given,
// replaces "Неизвестная ошибка" (the password reset's per-step texts).
QString errorText(const ServiceError &error, ErrorVariant variant = ErrorVariant::Default,
                  const QString &fallback = QString());

// The HTTP client's own failure descriptions in the users' words; DioClient hands them to the
// client (http::setFailureTexts).
QString serviceFailureText(http::FailureText text);
