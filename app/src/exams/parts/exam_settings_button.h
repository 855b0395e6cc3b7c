// The title-bar button of plain runs and its sheet of the three answering settings.
#pragma once

#include <QWidget>
#include <functional>

class AppSwitch;
class KeyValueStore;
class QVBoxLayout;
class OverlayRoute;
class PrimaryButton;

// The sheet "Настройки тестирования": one switch row per setting, rebuilt in place on a change.
class ExamSettingsSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ExamSettingsSheet(QWidget *parent = nullptr);
    // The switch of that key ("enableAutoNext", "enableConfirmationMode", "enableHapticFeedback").
    AppSwitch *switchFor(const QString &key) const;

    // The stored value, or the default when unset.
    static bool valueOf(const QString &key);

private:
    void build();
    void toggle(const QString &key, bool value);

    QVBoxLayout *m_layout;
    QList<QPair<QString, AppSwitch *>> m_switches;
};

class ExamSettingsButton : public QWidget
{
    Q_OBJECT
public:
    explicit ExamSettingsButton(std::function<void()> onClose, QWidget *parent = nullptr);

    OverlayRoute *openModal();
    static void toggleOption(const QString &key, bool value);
    PrimaryButton *button() const { return m_button; }

private:
    std::function<void()> m_onClose;
    KeyValueStore *m_storage;
    PrimaryButton *m_button;
};
