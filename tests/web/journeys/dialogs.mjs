// Every dialog, opened more than once, shows every text the core gives it.
import assert from 'node:assert/strict';
import { inEachBrowser, open, waitText, click, menu, mainWindow, pickCar, typeCode } from '../harness.mjs';

// The texts of a dialog's labels, by id, as a player sees them: a hidden one reads null.
const texts = (page, selector) => page.$$eval(selector, (ls) =>
  Object.fromEntries(ls.map((l) => [l.id, l.hidden || l.offsetParent === null ? null : l.textContent])));

inEachBrowser((b, test) => {
  test('About, the skill dialog and the round report show all their texts each time they open', async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      const abouts = [];
      for (let i = 0; i < 2; ++i) {
        await menu(page, 'mnuHelp', 'mnuAbout');
        await waitText(page, '#frmAbout-lblJoke', 'This About Box will detonate in 5 seconds...');
        abouts.push(await texts(page, '#frmAbout .label'));
        await click(page, '#frmAbout-Command1');
        await page.waitForSelector('#frmAbout', { hidden: true });
      }
      assert.equal(abouts[0]['frmAbout-lblVersion'], 'Skidpelt Version 0.7.1');
      assert.equal(abouts[0]['frmAbout-lblCredit5'], 'No animals were hurt');
      assert.deepEqual(abouts[1], abouts[0]);

      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      const reports = [];
      for (let i = 0; i < 2; ++i) {
        // The code is taken once the countdown is over and the round runs.
        await page.waitForFunction(() => document.querySelector('#lblStart').hidden, { timeout: 10000 });
        await typeCode(page);
        await waitText(page, '#frmCheat-StatusBar1', 'Skill: 1');
        // Skill 1 again: the round ends, and the next one is played at skill 1 too.
        await click(page, '#cmdSkill1');
        await waitText(page, '#frmRoundOver-Label1', 'You hit ');
        reports.push(await texts(page, '#frmRoundOver .label'));
        await click(page, '#frmRoundOver-Command1');
        await waitText(page, '#lblStart', 'Ready');
      }
      assert.match(reports[0]['frmRoundOver-Label1'], /^You hit \d+ animals$/);
      assert.match(reports[0]['frmRoundOver-Label5'], /^\d+$/);
      assert.equal(reports[0]['frmRoundOver-Label2_0'], 'Rabbits:');
      assert.deepEqual(reports[1], reports[0]);
    } finally {
      await browser.close();
    }
  });
});

inEachBrowser((b, test) => {
  // The desktop's list takes the same keys by the same rule (frontend/ListKeys).
  test('Select Car\'s list picks by Down, Home and End with no car picked yet, and Up and Down from one', async () => {
    const { browser, page } = await open(b);
    try {
      const picked = () => page.$$eval('#File1 li', (ls) => ls.filter((l) => l.getAttribute('aria-selected') === 'true')
        .map((l) => l.textContent));
      const cases = [[['Down'], 'hatch.cfo'], [['Home'], 'hatch.cfo'], [['End'], 'stinger.cfo'],
                     [['End', 'Up'], 'hauler.cfo'], [['Down', 'Down', 'Down', 'Down'], 'stinger.cfo']];
      for (const [keys, car] of cases) {
        // Afresh each time: a car picked stays the game's once the dialog goes.
        await page.reload({ waitUntil: 'load' });
        await mainWindow(page);
        await menu(page, 'mnuFile', 'mnuNew');
        await page.waitForSelector('#frmSelectCar', { visible: true });
        for (const k of keys) await page.keyboard.press(k === 'Up' || k === 'Down' ? `Arrow${k}` : k);
        await waitText(page, '#frmSelectCar-Label2', ' ');
        assert.deepEqual(await picked(), [car], keys.join(', '));
      }
    } finally {
      await browser.close();
    }
  });
});
