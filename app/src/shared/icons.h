// Glyphs of the icon fonts, drawn by code point at a size and colour.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QPainter;

struct IconData
{
    enum class Style { Rounded, Outlined };
    char32_t codePoint = 0;
    Style style = Style::Rounded;

    bool isNull() const { return codePoint == 0; }
    bool operator==(const IconData &) const = default;
};

namespace Icons {

constexpr IconData rounded(char32_t cp) { return {cp, IconData::Style::Rounded}; }
constexpr IconData outlined(char32_t cp) { return {cp, IconData::Style::Outlined}; }

// Code points of the glyphs the shared controls use.
constexpr char32_t close = 0xE5CD;
constexpr char32_t check = 0xE5CA;
constexpr char32_t error = 0xE000;     // the outlined style gives "error outline"
constexpr char32_t cancel = 0xE5C9;    // the outlined style gives "cancel outline"
constexpr char32_t visibility = 0xE8F4;
constexpr char32_t visibilityOff = 0xE8F5;
constexpr char32_t chevronLeft = 0xE5CB;
constexpr char32_t chevronRight = 0xE5CC;
constexpr char32_t arrowDropDown = 0xE5C5;
constexpr char32_t arrowBack = 0xE5C4;
constexpr char32_t refresh = 0xE5D5;
constexpr char32_t arrowDownward = 0xE5DB;

struct Options
{
    int weight = 400;   // 400, or 600 where the font ships it
    bool fill = false;  // filled glyphs come from the family's SVG set
};

// Draws `icon` centred in `rect`, `size` logical pixels across.
void paint(QPainter *painter, const QRectF &rect, IconData icon, qreal size, const QColor &color, Options options = {});
void paint(QPainter *painter, const QRectF &rect, IconData icon, qreal size, const QColor &color, int weight, bool fill);
QPixmap pixmap(IconData icon, int size, const QColor &color, Options options = {}, qreal devicePixelRatio = 1.0);


// The resource path of a picture under assets/icons, e.g. asset("empty-folder.svg").
QString asset(const QString &name);

// Draws an SVG asset (":/assets/icons/…") tinted in one colour, fitted into `rect` keeping its ratio.
void paintTintedSvg(QPainter *painter, const QRectF &rect, const QString &resource, const QColor &color);

} // namespace Icons

// A fixed-size icon; its colour is asked again on every theme change.
class IconView : public QWidget
{
    Q_OBJECT
public:
    IconView(IconData icon, int size, std::function<QColor()> color, QWidget *parent = nullptr);
    void setIcon(IconData icon);
    void setFill(bool fill);
    void setWeight(int weight);
    void setColor(std::function<QColor()> color);
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    IconData m_icon;
    int m_size;
    std::function<QColor()> m_color;
    Icons::Options m_options;
};
