// A whole game by touch alone, to the victory dialog, on a phone or a tablet:
// turned on its side after the second round, a screenshot at every report.
// Not one of the journeys (a game takes some minutes); for looking at:
//   node tests/web/touch-game.mjs phone|tablet [chromium|firefox] [OUT_FOLDER]
import fs from 'node:fs';
import path from 'node:path';
import { open, serveSite, screens, turned, fingers, tap, mainWindow, waitText } from './harness.mjs';
import { watchDrawing, driveByTouch } from './touch-driver.mjs';

const [device = 'phone', browserName = 'chromium', out = '.'] = process.argv.slice(2);
const asRoot = process.getuid?.() === 0;
const browsers = {
  chromium: { name: 'chromium', executablePath: '/usr/bin/chromium', launch: { browser: 'chrome',
    args: [...(asRoot ? ['--no-sandbox'] : []), '--mute-audio', '--autoplay-policy=no-user-gesture-required'] } },
  firefox: { name: 'firefox', executablePath: '/usr/bin/firefox-esr', launch: { browser: 'firefox', protocol: 'webDriverBiDi',
    extraPrefsFirefox: { 'media.autoplay.default': 0, 'dom.w3c_touch_events.enabled': 1 } } },
};
const b = browsers[browserName];
const upright = screens[device];
// The phone starts upright, the tablet on its side; each turns after round 2.
const orientations = device === 'phone' ? [upright, turned(upright)] : [turned(upright), upright];
fs.mkdirSync(out, { recursive: true });
const shot = (page, name) => page.screenshot({ path: path.join(out, `${device}-${browserName}-${name}.png`) });
const log = (...a) => console.log(new Date().toISOString().slice(11, 19), ...a);

const server = await serveSite();
const { browser, page, warnings } = await open(b, { screen: orientations[0], site: server.base, init: [watchDrawing] });
try {
  await mainWindow(page);
  const hands = await fingers(page, b);
  const turn = async (s) => {
    const { isMobile, hasTouch, isLandscape, ...size } = s;
    await page.setViewport(b.launch.protocol ? size : s);
    await page.waitForFunction((w) => Math.abs(visualViewport.width - w) < 1, {}, s.width);
  };
  await tap(page, hands, '#mnuFile');
  await page.waitForFunction(() => !document.querySelector('#touchpad').hidden);
  await tap(page, hands, '#mnuNew');
  await tap(page, hands, 'xpath/.//li[text()="hatch.cfo"]');
  await waitText(page, '#frmSelectCar-Label2', ' ');
  await shot(page, '0-select-car');
  await tap(page, hands, '#cmdOK');
  let won = 0, started = Date.now();
  for (let rounds = 0; won < 4 && rounds < 12; ++rounds) {
    await page.waitForFunction(() => document.querySelector('#lblStart').hidden, { timeout: 20000 });
    const skill = await page.$eval('#Panel5', (e) => e.textContent);
    log('driving', skill);
    await driveByTouch(page, hands, { ms: 400000, done: () => page.evaluate(() => !!document.querySelector('#frmRoundOver')) });
    // Won, it reads "You hit…"; wrecked, "You wrecked…".
    await waitText(page, '#frmRoundOver-Label1', 'You ');
    const headline = await page.$eval('#frmRoundOver-Label1', (e) => e.textContent);
    log(skill, headline, 'damage', await page.$eval('#Gauge2', (g) => g.getAttribute('aria-valuenow')));
    await shot(page, `${rounds + 1}-report`);
    await tap(page, hands, '#frmRoundOver-Command1');
    // The question of a lost round comes as the report goes.
    await page.waitForSelector('#frmRoundOver', { hidden: true });
    if (await page.$('[role=alertdialog]')) {
      log('lost: playing again');
      await shot(page, `${rounds + 1}-again`);
      await tap(page, hands, 'xpath/.//div[@role="alertdialog"]//button[text()="Yes"]');
      won = 0;
      continue;
    }
    ++won;
    if (won === 2) await turn(orientations[1]);
    if (won < 4) await page.waitForFunction(() => !document.querySelector('#lblStart').hidden, { timeout: 10000 });
  }
  await page.waitForSelector('#frmWinGame-Command1', { visible: true, timeout: 120000 });
  log('won in', Math.round((Date.now() - started) / 1000), 's');
  await shot(page, '5-victory');
} finally {
  console.log(warnings.filter((w) => /^(skidpelt|error)/.test(w)).join('\n'));
  await browser.close();
  await server.close();
}
process.exit(0);
