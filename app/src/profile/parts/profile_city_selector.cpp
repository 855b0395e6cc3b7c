/*
 * Offers city names while the user types and puts the picked one into the text controller. An edit
 * runs suggestCity(), which filters the built-in list; a press on a suggestion runs pick(). Both
 * change m_suggestions and then call build(), which brings the field, the buttons and the
 * visibility of the box in line with the state.
 */
#include "src/profile/parts/profile_city_selector.h"

#include "src/shared/app_text_input_control.h"
#include "src/shared/clear_layout.h"
#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/flow_layout.h"
#include "toolkit/text_controller.h"

#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Stays at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initCitiesResource()
{
    // The list lives in the static app library: its resource must be pulled in by name.
    Q_INIT_RESOURCE(cities);
}

namespace city_list {

// Read once, on the first call, and then kept. If the file cannot be opened the list is empty and
// nothing is suggested.
const QStringList &cities()
{
    static const QStringList list = [] {
        initCitiesResource();
        QFile file(QStringLiteral(":/assets/cities/cities.txt"));
        QStringList out;
        if (file.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
                if (!line.isEmpty())
                    out << line;
        return out;
    }();
    return list;
}

// Case does not matter and the match may lie anywhere in the name: "ОВ" finds Ростов and Псков but
// not Вологда. A single character gives nothing, and the first five hits in list order win.
QStringList suggest(const QStringList &cities, const QString &text)
{
    if (text.size() < 2)
        return {};
    const QString needle = text.toLower();
    QStringList out;
    for (const QString &city : cities) {
        if (city.toLower().contains(needle)) {
            out << city;
            if (out.size() == 5)
                break;
        }
    }
    return out;
}

} // namespace city_list

ProfileCitySelector::ProfileCitySelector(bool isLoading, TextEditingController *controller, QWidget *parent)
    : QWidget(parent), m_isLoading(isLoading), m_controller(controller), m_cities(city_list::cities())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_field = new AppTextInputControl(controller, QStringLiteral("Например: Вологда"));
    m_field->field()->setMaxLength(100);
    // Only the user's edits suggest; a picked name set by the selector does not.
    connect(m_field->field(), &QLineEdit::textEdited, this, [this](const QString &text) { suggestCity(text); });
    layout->addWidget(m_field);
    m_box = new QWidget;
    auto *box = new QVBoxLayout(m_box);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    box->addWidget(new TextLabel(QStringLiteral("Возможно вы имели ввиду:"), fonts::text(13),
                                 [this] { return Theme::of(this)->colors().textMuted; }));
    m_buttons = new QWidget;
    new FlowLayout(m_buttons, 6, 4);
    box->addWidget(m_buttons);
    layout->addWidget(m_box);
    // Runs last, as it uses the field, the button area and the box created above.
    build();
}

void ProfileCitySelector::suggestCity(const QString &text)
{
    qInfo().noquote() << QStringLiteral("suggest city ") + text;
    m_suggestions = city_list::suggest(m_cities, text);
    build();
}

void ProfileCitySelector::pick(const QString &city)
{
    m_suggestions.clear();
    m_controller->setText(city);
    build();
}

void ProfileCitySelector::setIsLoading(bool isLoading)
{
    m_isLoading = isLoading;
    build();
}

void ProfileCitySelector::build()
{
    m_field->setEnabled(!m_isLoading);
    m_field->field()->setPlaceholderText(m_isLoading ? QStringLiteral("Загрузка") : QStringLiteral("Например: Вологда"));
    QLayout *flow = m_buttons->layout();
    clearLayout(flow);
    for (const QString &city : std::as_const(m_suggestions)) {
        auto *button = new QPushButton(city);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(fonts::text(14, 500));
        button->setStyleSheet(QStringLiteral("QPushButton{color:#0098b8;border:none;padding:4px 6px;text-align:left}"
                                             "QPushButton:hover{background:rgba(0,152,184,0.10);border-radius:6px}"));
        // The name is captured by value because pick() clears m_suggestions, which would leave a
        // reference into it dangling.
        connect(button, &QPushButton::clicked, this, [this, city] { pick(city); });
        flow->addWidget(button);
    }
    m_box->setVisible(!m_suggestions.isEmpty());
}
