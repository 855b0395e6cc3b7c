// The introduction pages: what the application offers, swiped or stepped through, with a
// sign-in invitation for guests at the end.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class Carousel;
class CarouselDots;
class PrimaryButton;

struct OnboardingData
{
    QString title;
    QStringList texts;
    QString imageName; // "assets/icons/" + name + ".svg", or + "-dark.svg" in the dark theme
    QList<std::function<QWidget *()>> extraControls;
};

class OnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingScreen(QWidget *parent = nullptr);

    static constexpr int kMoveMs = 250;

    const QList<OnboardingData> &pages() const { return m_pages; }
    int currentPage() const { return m_currentPage; }
    Carousel *carousel() const { return m_pager; }
    CarouselDots *dots() const { return m_dots; }
    PrimaryButton *bottomButton() const { return m_bottom; }
    QString bottomButtonText() const;
    // "Далее" and "Закрыть" as their taps do.
    void next();
    void close();
    void signIn();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void onPageChanged(int index);

    int m_currentPage = 0;
    QList<OnboardingData> m_pages;
    Carousel *m_pager = nullptr; // the pager key: the bottom button moves it
    CarouselDots *m_dots = nullptr;
    PrimaryButton *m_bottom = nullptr;
};
