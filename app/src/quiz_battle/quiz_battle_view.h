// The quiz-battle landing page: the game's introduction, the energy counter in the app bar, the
// way to a rival, the rules and the leader tables.
#pragma once

#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PrimaryButton;
class QVBoxLayout;
class QHBoxLayout;

// The energy counter: reads the player's energy once when made; a replaced counter's late answer
// applies nothing.
class QuizBattleEnergyButton : public QWidget
{
    Q_OBJECT
public:
    using EnergyChanged = std::function<void(qint64 energy, std::optional<QString> energyIsOut)>;
    QuizBattleEnergyButton(int key, EnergyChanged onEnergyChanged, QWidget *parent = nullptr);

    int key() const { return m_key; }
    bool loading() const { return m_loading; }
    std::optional<qint64> energy() const { return m_energy; }
    std::optional<QString> energyIsOut() const { return m_energyIsOut; }
    std::optional<QString> explain() const { return m_explain; }
    void fetch();
    // The energy dialog; nothing while loading or before anything was read.
    void openDialog();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_key;
    EnergyChanged m_onEnergyChanged;
    bool m_loading = false;
    std::optional<qint64> m_energy;
    std::optional<QString> m_energyIsOut;
    std::optional<QString> m_explain;
    class FrameTicker *m_ticker;
};

class QuizBattleView : public QWidget
{
    Q_OBJECT
public:
    explicit QuizBattleView(QWidget *parent = nullptr);

    QuizBattleEnergyButton *counter() const { return m_counter; }
    std::optional<qint64> energy() const { return m_energy; }
    std::optional<QString> energyIsOut() const { return m_energyIsOut; }
    // A new counter (a new key): the energy is read again.
    void replaceCounter();
    void findRival();
    void openLeaders();
    void openRules();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild() { m_rebuild.request(); }
    void build();
    void applyMargins();

    int m_counterKey = 0;
    std::optional<qint64> m_energy;
    std::optional<QString> m_energyIsOut;
    CoalescedRebuild m_rebuild;
    QHBoxLayout *m_counterSlot;
    QPointer<QuizBattleEnergyButton> m_counter;
    QVBoxLayout *m_column;
    PrimaryButton *m_find = nullptr;
    QWidget *m_errorSlot = nullptr;
};
