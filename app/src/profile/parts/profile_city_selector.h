// The city field of profile editing: any text, with up to five places from the built-in list
// suggested while the user types.
#pragma once

#include <QStringList>
#include <QWidget>

class AppTextInputControl;
class QLabel;
class TextEditingController;

namespace city_list {
// The built-in places in their order (read once from the resource).
const QStringList &cities();
// Up to five entries containing `text` (case-insensitive), in list order; none under two UTF-16
// units. Not trimmed; "ё" and "е" stay different letters.
QStringList suggest(const QStringList &cities, const QString &text);
} // namespace city_list

class ProfileCitySelector : public QWidget
{
    Q_OBJECT
public:
    ProfileCitySelector(bool isLoading, TextEditingController *controller, QWidget *parent = nullptr);

    QStringList suggestions() const { return m_suggestions; }
    AppTextInputControl *field() const { return m_field; }
    // Each user edit of the field calls it with the whole text.
    void suggestCity(const QString &text);
    void pick(const QString &city);
    void setIsLoading(bool isLoading);
    QWidget *suggestionBox() const { return m_box; }

private:
    void build();

    bool m_isLoading;
    TextEditingController *m_controller;
    QStringList m_suggestions;
    const QStringList &m_cities;
    AppTextInputControl *m_field;
    QWidget *m_box;
    QWidget *m_buttons;
};
