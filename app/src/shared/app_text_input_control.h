// The boxed single-line text field of forms; in password mode it hides the text behind a button.
#pragma once

#include <QWidget>

class PrimaryButton;
class QLineEdit;
class TextEditingController;

enum class TextInputType { text, name, phone, number };

class AppTextInputControl : public QWidget
{
    Q_OBJECT
public:
    AppTextInputControl(TextEditingController *controller, const QString &hintText,
                        TextInputType keyboardType = TextInputType::text, bool obscureText = false, QWidget *parent = nullptr);

    bool obscureText() const { return m_obscureText; }
    QLineEdit *field() const { return m_field; }
    // The show/hide button; nullptr outside password mode.
    PrimaryButton *toggleButton() const { return m_toggle; }
    void toggleObscure();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyObscure();
    void applyTheme();

    TextEditingController *m_controller;
    bool m_obscureText;
    QLineEdit *m_field;
    PrimaryButton *m_toggle = nullptr;
};
