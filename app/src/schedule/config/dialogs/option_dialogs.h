// The dialogs of the numeric school options: simultaneous applications, cancellation hours,
// the standard number of lessons and the fast-booking limits.
#pragma once

#include <QJsonValue>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class ErrorContainer;
class OverlayRoute;
class PrimaryButton;
class QLineEdit;
class QVBoxLayout;

// The foot of an option dialog: the error, if any, over the "Применить" button.
class OptionApplyFooter : public QWidget
{
    Q_OBJECT
public:
    OptionApplyFooter(int buttonHeight, std::function<void()> onApply, QWidget *parent = nullptr);
    void showState(const std::optional<QString> &error, bool saving);
    PrimaryButton *button() const { return m_apply; }

private:
    QVBoxLayout *m_errorBox;
    PrimaryButton *m_apply;
};

// What the three one-field dialogs share.
class SingleOptionDialog : public QWidget
{
    Q_OBJECT
public:
    QLineEdit *field() const { return m_field; }
    PrimaryButton *applyButton() const { return m_footer->button(); }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    void saveOption();

protected:
    struct Design {
        QString key, title, text;
        QStringList notes;
        QString unsetText, hint;
        bool digitsOnly = true;
        int width = 320;
    };
    SingleOptionDialog(Design design, std::optional<int> value, QWidget *parent);
    // The value to write for the field's text; none sends nothing ("Неизвестная ошибка").
    virtual std::optional<QJsonValue> valueFor(const QString &text) const = 0;
    virtual void report(const QJsonValue &written) = 0;

private:
    void build();
    Design m_design;
    QLineEdit *m_field;
    OptionApplyFooter *m_footer;
    bool m_saving = false;
    std::optional<QString> m_error;
};

class CustomSignupsCount : public SingleOptionDialog
{
    Q_OBJECT
public:
    CustomSignupsCount(std::function<void(int)> callback, std::optional<int> value, QWidget *parent = nullptr);

protected:
    std::optional<QJsonValue> valueFor(const QString &text) const override;
    void report(const QJsonValue &written) override;

private:
    std::function<void(int)> m_callback;
};

class CancelHours : public SingleOptionDialog
{
    Q_OBJECT
public:
    CancelHours(std::function<void(int)> callback, std::optional<int> value, QWidget *parent = nullptr);

protected:
    std::optional<QJsonValue> valueFor(const QString &text) const override;
    void report(const QJsonValue &written) override;

private:
    std::function<void(int)> m_callback;
};

class CustomDrivingCount : public SingleOptionDialog
{
    Q_OBJECT
public:
    CustomDrivingCount(std::function<void(std::optional<int>)> callback, std::optional<int> value,
                       QWidget *parent = nullptr);

protected:
    std::optional<QJsonValue> valueFor(const QString &text) const override;
    void report(const QJsonValue &written) override;

private:
    std::function<void(std::optional<int>)> m_callback;
};

class FastSignupsCount : public QWidget
{
    Q_OBJECT
public:
    FastSignupsCount(std::function<void(QList<int>)> callback, std::optional<QList<int>> limits,
                     QWidget *parent = nullptr);
    QLineEdit *dayField() const { return m_day; }
    QLineEdit *weekField() const { return m_week; }
    PrimaryButton *applyButton() const { return m_footer->button(); }
    std::optional<QString> error() const { return m_error; }
    void saveOption();

private:
    void build();
    std::function<void(QList<int>)> m_callback;
    QLineEdit *m_day;
    QLineEdit *m_week;
    OptionApplyFooter *m_footer;
    bool m_saving = false;
    std::optional<QString> m_error;
};

// Shows an option dialog's content in the app's dialog frame, `width` wide, at the top centre.
OverlayRoute *showOptionDialog(QWidget *content, const QWidget *context, const QString &title, int width);
