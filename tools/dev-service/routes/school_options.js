// The school's schedule options, kept per school for the run (GET and POST, one entry or an array).
'use strict';

const DEFAULTS = {
  calendar_disabled: false, calendar_cancel_disabled: false, calendar_private: false,
  calendar_disable_signup: false, calendar_show_any_driver: false, calendar_fast_signup: false,
  calendar_hide_assigned: false,
  custom_day_start: '08:00', custom_day_end: '20:00', custom_duration: '90',
  custom_driving_count: false, custom_cancel_hours: false, custom_signups_count: false,
  custom_fast_signups_count: false,
};

module.exports = function (service) {
  const schools = new Map();
  const optionsOf = (user) => {
    const id = String(user.profile.school_id || 1);
    if (!schools.has(id)) schools.set(id, { ...DEFAULTS });
    return schools.get(id);
  };
  service.schoolOptions = (user) => optionsOf(user);

  service.get('/api/mobile/school/options', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const options = optionsOf(user);
    return { status: 'success', options: Object.entries(options).map(([option, value]) => ({ option, value })) };
  });

  service.post('/api/mobile/school/options', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    if (user.profile.permission_level < 3) return res.error(403, 'forbidden');
    const entries = Array.isArray(req.json) ? req.json : [req.json];
    const options = optionsOf(user);
    for (const entry of entries) {
      if (!entry || !(entry.option in DEFAULTS)) return res.error(422, 'unknown_option');
      const value = entry.value;
      if (entry.option.startsWith('calendar_') && typeof value !== 'boolean') return res.error(422, 'invalid_value');
      if (entry.option === 'custom_fast_signups_count' && value !== false && !/^\d+,\d+$/.test(String(value)))
        return res.error(422, 'invalid_value');
    }
    for (const entry of entries) {
      let value = entry.value;
      // Numbers come back as decimal text, as the service keeps them.
      if (typeof value === 'number') value = String(value);
      options[entry.option] = value;
    }
    return { status: 'success' };
  });
};
