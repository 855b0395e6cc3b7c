// The rounded card the lesson form's pickers are made of: a header button (or a search field),
// an optional search button, and an inline list of rows under a divider.
#pragma once

#include "src/shared/icons.h"

#include <QColor>
#include <QWidget>
#include <functional>

class Avatar;
class IconButton;
class KeyboardTap;
class QLineEdit;
class QVBoxLayout;
class Spinner;
class TextLabel;

struct PickerRow
{
    QString text;
    IconData icon;           // before the text, when set
    QString avatar;          // an avatar (28) before the text, when not null
    QString badge;           // a small outlined badge at the end
    IconData trailingIcon;   // an icon at the end
    QColor color;            // the text colour; invalid: the theme's text
    std::function<void()> onTap;
    std::function<void()> onLongPress;
};

class PickerCard : public QWidget
{
    Q_OBJECT
public:
    enum class Trailing { None, Spinner, ArrowUp, ArrowDown };
    enum class SearchButton { Hidden, Search, Close, Spinner };

    explicit PickerCard(const QString &caption, QWidget *parent = nullptr);

    void setHeader(const QString &text, IconData icon = {});
    void setHeaderEnabled(bool enabled, bool transparent);
    void setTrailing(Trailing trailing);
    void setSearchButton(SearchButton mode);
    // Shows the search field in place of the header button (focused when it appears).
    void setSearchMode(bool on, const QString &hint);
    void setRows(const QList<PickerRow> &rows);
    void setListShown(bool shown);

    QLineEdit *searchField() const { return m_search; }
    QString headerText() const;
    bool isHeaderEnabled() const { return m_headerEnabled; }
    bool listShown() const { return m_listShown; }
    QStringList rowTexts() const;
    // What a tap or long press on row `index` does.
    void tapRow(int index);
    void tapHeader();
    void tapSearchButton();
    bool searchButtonShown() const;
    Trailing trailing() const { return m_trailing; }
    IconButton *searchButton() const { return m_searchButton; }

signals:
    void headerTapped();
    void searchTapped();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_header;
    QWidget *m_headerButton;
    KeyboardTap *m_headerKeys;
    TextLabel *m_headerText;
    QWidget *m_headerIcon;
    IconData m_headerIconData;
    Spinner *m_spinner;
    QWidget *m_arrow;
    QLineEdit *m_search;
    IconButton *m_searchButton;
    Spinner *m_searchSpinner;
    QWidget *m_divider;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<PickerRow> m_rows;
    bool m_headerEnabled = true;
    bool m_transparent = false;
    bool m_listShown = false;
    Trailing m_trailing = Trailing::None;
};
