/*
 * Turns the reason a run cannot be shown into a title and a message, and lays them out above a
 * button that goes back. The wording comes from a static function that needs no widget, and the
 * constructor keeps the chosen pair for the getters.
 */
#include "src/exams/parts/exam_inavailable.h"

#include "src/shared/empty_folder.h"
#include "src/shared/primary_button.h"
#include "toolkit/router/router.h"

#include <QVBoxLayout>

namespace {
constexpr char32_t kBack = 61309;
}

QPair<QString, QString> ExamInavailable::texts(const QString &id, bool forbidden, bool notFound, const QString &message)
{
    // A given message outranks both flags: with notFound set and the message "Timeout", the result
    // is "Ошибка" and "Timeout", not the 404 text.
    if (!message.isEmpty())
        return {QStringLiteral("Ошибка"), message};
    if (notFound)
        return {QStringLiteral("Ошибка 404"), QStringLiteral("Тестирование не найдено")};
    if (forbidden)
        return {QStringLiteral("Ошибка 403"), QStringLiteral("Нет доступа к тестированию")};
    // The id counts only when there is no message and neither flag is set; an id such as "12"
    // falls through to the general text.
    if (id == QLatin1String("bookmarked"))
        return {QStringLiteral("Нет вопросов"), QStringLiteral("Ваши закладки пусты")};
    if (id == QLatin1String("most-failed"))
        return {QStringLiteral("Нет вопросов"), QStringLiteral("Недостаточно статистики")};
    return {QStringLiteral("Нет вопросов"), QStringLiteral("Что-то пошло не так")};
}

ExamInavailable::ExamInavailable(const QString &id, bool forbidden, bool notFound, const QString &message, QWidget *parent)
    : QWidget(parent)
{
    const auto [title, text] = texts(id, forbidden, notFound, message);
    m_title = title;
    m_message = text;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(0);
    // This stretch and the one after the button share the spare height equally, which keeps the
    // content vertically centred.
    column->addStretch();
    column->addWidget(new EmptyFolder(m_title, m_message, QMargins(0, 0, 0, 20), this));
    column->addSpacing(20);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Назад");
    options.icon = Icons::rounded(kBack);
    options.width = 320;
    options.height = 48;
    m_back = new PrimaryButton(
        [this] {
            // Looked up at the press; where no router is found, the press does nothing.
            if (Router *router = Router::of(this))
                router->pop();
        },
        options, this);
    m_back->setObjectName(QStringLiteral("examInavailableBack"));
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    column->addStretch();
}
