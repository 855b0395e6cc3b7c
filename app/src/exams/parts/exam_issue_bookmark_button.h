// The question card's bookmark button: switches the mark on the service, the help on a long press.
#pragma once

#include <QWidget>
#include <functional>

class OverlayRoute;
class PrimaryButton;

class ExamIssueBookmarkButton : public QWidget
{
    Q_OBJECT
public:
    // `onChange` hears the state the service reports; the button keeps showing `bookmarked`
    // until its owner builds it again with the new one.
    ExamIssueBookmarkButton(qint64 id, bool bookmarked, std::function<void(bool)> onChange, QWidget *parent = nullptr);
    bool bookmarked() const { return m_bookmarked; }
    bool isLoading() const { return m_loading; }
    PrimaryButton *button() const { return m_button; }

    // What a press does: nothing while a request runs, the switch when signed in, else the
    // invitation to sign in.
    void press();
    OverlayRoute *showHelp();
    void doBookmark();

    static constexpr char32_t kBookmarked = 0xE866; // drawn filled, in red
    static constexpr char32_t kNotBookmarked = 0xE598;

private:
    qint64 m_id;
    bool m_bookmarked;
    std::function<void(bool)> m_onChange;
    bool m_loading = false;
    PrimaryButton *m_button;
};
