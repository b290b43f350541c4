// The menus from the keyboard, and the shortcuts by the letter a key makes on
// the player's layout.
import assert from 'node:assert/strict';
import { inEachBrowser, overBiDi, open, visibleText, waitText, mainWindow } from '../harness.mjs';

const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

// A key as a layout makes it: `key` the character, `code` its place. Chromium
// takes it as a key of the keyboard's; over WebDriver BiDi no key can be given
// a place of its own, so Firefox is handed the event the browser would send.
async function layoutKey(b, page, { key, code, keyCode, alt = false }) {
  if (overBiDi(b)) {
    await page.evaluate((key, code, alt) => {
      for (const type of ['keydown', 'keyup']) {
        document.activeElement.dispatchEvent(new KeyboardEvent(type, { key, code, altKey: alt, bubbles: true, cancelable: true }));
      }
    }, key, code, alt);
    return;
  }
  const cdp = await page.createCDPSession();
  for (const type of ['rawKeyDown', 'keyUp']) {
    await cdp.send('Input.dispatchKeyEvent', { type, key, code, modifiers: alt ? 1 : 0, windowsVirtualKeyCode: keyCode });
  }
  await cdp.detach();
}

inEachBrowser((b, test) => {
  test('Alt+F, the arrows and Enter reach About; Escape and F10 leave the menus; the letters inside choose', async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      await page.keyboard.down('Alt');
      await page.keyboard.press('KeyF');
      await page.keyboard.up('Alt');
      await page.waitForSelector('#mnuNew', { visible: true });
      assert.equal(await focused(page), 'mnuNew');
      await page.keyboard.press('ArrowDown');
      assert.equal(await focused(page), 'mnuExit');
      await page.keyboard.press('ArrowRight');  // to Options, open
      assert.equal(await focused(page), 'mnuMusic');
      await page.keyboard.press('ArrowRight');  // to Help
      assert.equal(await focused(page), 'mnuAbout');
      await page.keyboard.press('Enter');
      await waitText(page, '#frmAbout-lblVersion', 'Skidpelt Version 0.7.1');
      assert.equal(await page.$eval('.menubar', (m) => m.querySelector('.menu.open') === null), true);
      await page.keyboard.press('Enter');  // on the About box's OK
      await page.waitForSelector('#frmAbout', { hidden: true });

      // F10 selects the bar without opening a menu; Escape leaves it, and the keys are the game's again.
      await page.keyboard.press('F10');
      assert.equal(await focused(page), 'mnuFile');
      await page.keyboard.press('ArrowLeft');
      assert.equal(await focused(page), 'mnuHelp');
      await page.keyboard.press('Escape');
      assert.notEqual(await focused(page), 'mnuHelp');
      // Alt alone does as F10.
      await page.keyboard.press('Alt');
      assert.equal(await focused(page), 'mnuFile');
      await page.keyboard.press('ArrowDown');  // opens File
      await page.keyboard.press('Escape');     // closes it, the bar still selected
      assert.equal(await focused(page), 'mnuFile');
      await page.keyboard.press('Escape');
      assert.equal(await page.evaluate(() => document.querySelector('.menubar').contains(document.activeElement)), false);

      // Inside an open menu its underlined letter chooses: Options, Music.
      await page.keyboard.down('Alt');
      await page.keyboard.press('KeyO');
      await page.keyboard.up('Alt');
      await page.keyboard.press('KeyM');
      await page.waitForFunction(() => document.querySelector('#mnuMusic').getAttribute('aria-checked') === 'false');
      assert.equal(await page.$eval('#mnuOptions', (m) => m.getAttribute('aria-expanded')), 'false');
      // And the keys reach the game once more: the shortcut of New Game.
      await page.keyboard.down('Alt');
      await page.keyboard.press('KeyN');
      await page.keyboard.up('Alt');
      await page.waitForSelector('#frmSelectCar', { visible: true });
    } finally {
      await browser.close();
    }
  });

  test('on a Dvorak layout the key marked N starts a game, and the one in N\'s place does not', async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      // Dvorak's B stands where QWERTY has N.
      await layoutKey(b, page, { key: 'b', code: 'KeyN', keyCode: 66, alt: true });
      await layoutKey(b, page, { key: 'F2', code: 'F2', keyCode: 113 });  // something the core answers at once
      await page.waitForFunction(() => document.querySelector('#mnuMusic').getAttribute('aria-checked') === 'false');
      assert.equal(await page.$('#frmSelectCar'), null, 'Alt and the key in N\'s place started a game');
      // Dvorak's N stands where QWERTY has L.
      await layoutKey(b, page, { key: 'n', code: 'KeyL', keyCode: 78, alt: true });
      await page.waitForSelector('#frmSelectCar', { visible: true });
      assert.equal(await visibleText(page, '#frmSelectCar .titlebar span'), 'Select Car');
    } finally {
      await browser.close();
    }
  });
});
