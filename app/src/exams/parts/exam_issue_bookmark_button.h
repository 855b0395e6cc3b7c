// The question card's bookmark button: the mark's icon (the toggle comes later).
#pragma once

#include <QWidget>
#include <functional>

class PrimaryButton;

class ExamIssueBookmarkButton : public QWidget
{
    Q_OBJECT
public:
    ExamIssueBookmarkButton(qint64 id, bool bookmarked, std::function<void(bool)> onChange, QWidget *parent = nullptr);
    bool bookmarked() const { return m_bookmarked; }
    PrimaryButton *button() const { return m_button; }

    static constexpr char32_t kBookmarked = 58778;
    static constexpr char32_t kNotBookmarked = 58776;

private:
    qint64 m_id;
    bool m_bookmarked;
    std::function<void(bool)> m_onChange;
    PrimaryButton *m_button;
};
