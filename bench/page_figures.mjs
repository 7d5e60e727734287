// The page's figures as docs/performance.md shows them: bench/page.mjs
// measures, and this writes, so that a wording can change without measuring
// again and each figure is written in one place.

const ms = (value) => (value === null ? '–' : value.toFixed(0));
const ratio = (value) => value.toFixed(2);
const kilobytes = (bytes) => (bytes / 1000).toFixed(1);

// The method, the medians of each setting's cold and warm visits (ROWS: each
// {setting, visit, s}, s the summary) and the bytes of a cold visit's
// requests.
export function pageTables({runs, rows: summaries, requests}) {
  const rows = summaries.map(({setting, visit, s}) =>
    `| ${setting.name} | ${visit} | ${ms(s.control)} | ${ms(s.painted)} | ${ratio(s.paintedRatio)} | ` +
    `${ms(s.ready)} | ${ratio(s.readyRatio)} | ${ms(s.blocking)} | ${ms(s.controlEnter)} | ${ms(s.enter)} | ` +
    `${ratio(s.enterRatio)} | ${ratio(s.burstRatio)} |`);
  const total = (key) => requests.reduce((sum, request) => sum + request[key], 0);
  return [
    `Measured by \`bench/page.mjs\`, ${runs} paired runs a setting: first a static`,
    'control page (the page with its first prompt and no script), then the',
    'page, each served from 127.0.0.1 by the tests\' server (brotli or gzip,',
    '`Cache-Control: no-cache`, tags). Chromium plays a phone: 390 x 844 at 3x,',
    'touch, slow 4G (150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up) and',
    'its processor slowed 4x or 6x; Firefox ESR and WebKitGTK run unthrottled.',
    'Cold: a new site, with no cache and no service worker; warm: the service',
    'worker in charge. Medians in ms from the start of the navigation: the',
    'control\'s first paint; the page\'s first prompt painted (its first',
    'contentful paint, which has the prompt, written in by the build); the',
    'program ready for its first reading; the ratios of both to the',
    'control\'s first paint in the same run (the median of the runs\'',
    'ratios); Chromium\'s main-thread blocking time until the program is',
    'ready (each task\'s time over 50 ms); and Enter to the next prompt',
    'painted (from the key\'s event to the first task run after the frame',
    'that shows the prompt), on a control page that writes the next prompt in the key\'s',
    'own handler (no worker, no program) and on the page, and the ratio of',
    'the page\'s to the control\'s in the same run (the median of the runs\'',
    'ratios): for the first reading, Enter 300 ms after its last key, as a',
    'person pauses before it; and the ratio for the second, Enter at once',
    'after its last key, as a burst of keys or a paste sends it.',
    '',
    '| setting | visit | control painted | first prompt painted | ratio | program ready | ratio | blocking | ' +
      'control Enter | Enter to next prompt | ratio | ratio at once |',
    '|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|',
    ...rows,
    '',
    'What a cold visit asks for until the program is ready, in Chromium, in',
    'kB (1000 bytes):',
    '',
    '| request | raw | gzip -9 | brotli |',
    '|---|---:|---:|---:|',
    ...requests.map(({name, raw, gzip, brotli}) =>
      `| ${name} | ${kilobytes(raw)} | ${kilobytes(gzip)} | ${kilobytes(brotli)} |`),
    `| all ${requests.length} | ${kilobytes(total('raw'))} | ${kilobytes(total('gzip'))} | ` +
      `${kilobytes(total('brotli'))} |`,
    '',
  ].join('\n');
}

// The page's goals, each with the rows and the figure it is read from, and
// whether every one of them meets it.
const goals = [
  {
    goal: 'first prompt painted ≤ 1.1x the control, cold and warm, Chromium as a phone at 4x and 6x',
    rows: ({setting}) => setting.engine === 'chromium', figure: 'paintedRatio', limit: 1.1, format: ratio,
  },
  {
    goal: 'the same ≤ 1.2x in Firefox and WebKitGTK',
    rows: ({setting}) => setting.engine !== 'chromium', figure: 'paintedRatio', limit: 1.2, format: ratio,
  },
  {
    goal: 'the program ready ≤ 1.5x the control, cold',
    rows: ({visit}) => visit === 'cold', figure: 'readyRatio', limit: 1.5, format: ratio,
  },
  {
    goal: 'Enter after a pause to the next prompt painted ≤ 1.25x the control, Chromium as a phone at 4x and 6x',
    rows: ({setting}) => setting.engine === 'chromium', figure: 'enterRatio', limit: 1.25, format: ratio,
  },
  {
    goal: 'the main thread free while the page loads (Chromium\'s blocking time 0)',
    rows: ({setting}) => setting.engine === 'chromium', figure: 'blocking', limit: 0,
    format: (value) => `${ms(value)} ms`,
  },
];

export function goalsTable(summaries) {
  const lines = goals.map(({goal, rows, figure, limit, format}) => {
    const chosen = summaries.filter(rows);
    const bySetting = new Map();
    for (const {setting, visit, s} of chosen) {
      bySetting.set(setting.short, [...(bySetting.get(setting.short) ?? []), `${visit} ${format(s[figure])}`]);
    }
    const figures = [...bySetting].map(([name, visits]) => `${name} ${visits.join(', ')}`).join('; ');
    const reached = chosen.every(({s}) => s[figure] <= limit);
    return `| ${goal} | ${figures}: ${reached ? 'reached' : 'not reached'} |`;
  });
  return [
    'Where the page stands against its goals, in the table above:',
    '',
    '| goal | where it stands |',
    '|---|---|',
    ...lines,
    '',
  ].join('\n');
}
