// The frame both account pages share: app bar without back arrow, picture, headline, text,
// error box and one wide button pinned above the bottom edge.
#pragma once

#include <QWidget>

class QVBoxLayout;
class AppBar;
class ErrorContainer;

class AccountPage : public QWidget
{
    Q_OBJECT
public:
    AccountPage(const QString &title, const QString &headline, const QString &explanation, QWidget *parent = nullptr);

    // Widgets placed under the explanation (buttons of the page's own).
    void addToColumn(QWidget *widget);
    // The button pinned 20 px above the bottom, 60 high.
    void setPinnedButton(QWidget *button);
    void setErrorText(const QString &text); // empty hides the box
    QString errorShown() const;
    AppBar *appBar() const { return m_appBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placePinned();

    AppBar *m_appBar;
    QVBoxLayout *m_column;
    ErrorContainer *m_error;
    QWidget *m_pinned = nullptr;
};
