// The picture of the page for the README: the 640x350 screen, waiting for its key.
// node screenshot.mjs SITE_DIR OUT.png
import {startBrowser} from './browser.mjs';

const [siteDir, out] = process.argv.slice(2);
const {url, browser, close} = await startBrowser(siteDir);
const page = await browser.newPage();
await page.setViewport({width: 900, height: 470});
await page.goto(url);
const resting = (taken) => page.waitForFunction(
    (n) => GlifozaPage.state.keysTaken >= n && GlifozaPage.state.restsSinceKey > 0,
    {timeout: 60000, polling: 50}, taken);
await resting(0);
await page.keyboard.press('Enter');
await resting(1);
await page.screenshot({path: out});
await close();
