// Quiz battle REST: the player's energy (learners start with 3, one used per finished battle,
// "energy_is_out" at 0) with its explanation. The battle channel is quiz_battle_channel.js.
'use strict';

const START_ENERGY = Number(process.env.VELORA_DEV_BATTLE_ENERGY || 3);

const EXPLAIN = '<p>Энергия нужна, чтобы играть в Викторину: одна игра — одна единица энергии.</p>' +
  '<p>Каждый день энергия восстанавливается до трёх. Результаты ваших игр собраны в истории.</p>';

module.exports = function (service) {
  const energy = new Map(); // user id → energy left

  const energyOf = (user) => {
    if (!energy.has(user.profile.id)) energy.set(user.profile.id, START_ENERGY);
    return energy.get(user.profile.id);
  };

  service.get('/api/mobile/v2/quiz_battle', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const left = energyOf(user);
    return {
      status: 'success',
      energy: left,
      energy_is_out: left > 0 ? null : 'Энергия закончилась. Она восстановится завтра, а пока загляните в таблицу лидеров.',
      explain: EXPLAIN,
    };
  });

  service.battleHooks.lobby.push((user) => energyOf(user) > 0);
  service.battleHooks.finished.push(({ user }) => {
    energy.set(user.profile.id, Math.max(0, energyOf(user) - 1));
  });
};
