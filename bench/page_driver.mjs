// Drives the page in Debian's chromium for page_bench, one request a line on stdin, one answer a
// line on stdout, each a time in milliseconds that the page measured itself:
//   ready       opens the page anew: from the start of its navigation to the module ready
//   open FILE   opens the file in the page: from the file taken to what it holds shown
//   identify FILE   the same, from its bytes read (in the page's memory) to what it holds shown
// node page_driver.mjs PAGE NODE_MODULES
import {createRequire} from "node:module";
import {join} from "node:path";
import {createInterface} from "node:readline";
import {pathToFileURL} from "node:url";

const [pagePath, nodeModules] = process.argv.slice(2);
const {chromium} = createRequire(join(nodeModules, "/"))("playwright-core");
const url = pathToFileURL(pagePath).href;
const browser = await chromium.launch({executablePath: process.env.KESTRIVO_CHROMIUM || "/usr/bin/chromium"});
const context = await browser.newContext();
let filePage = null;

async function ready() {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector("body[data-ready]");
  const ms = await page.evaluate(() => performance.getEntriesByName("kestrivo-ready")[0].startTime);
  await page.close();
  return ms;
}

async function open(file, time) {
  if (!filePage) {
    filePage = await context.newPage();
    await filePage.goto(url);
    await filePage.waitForSelector("body[data-ready]");
  }
  const opens = await filePage.evaluate(() => Number(document.body.dataset.opens || 0));
  await filePage.locator("#file").setInputFiles(file);
  await filePage.waitForFunction((before) => Number(document.body.dataset.opens) > before, opens);
  return filePage.evaluate((time) => {
    if (document.querySelector("#message").textContent !== "") return -1;
    return Number(document.body.dataset[time]);
  }, time);
}

for await (const line of createInterface({input: process.stdin})) {
  const [request, file] = [line.split(" ")[0], line.slice(line.indexOf(" ") + 1)];
  const ms = request === "ready" ? await ready()
                                 : await open(file, request === "open" ? "openMs" : "identifyMs");
  process.stdout.write(`${ms}\n`);
}
await browser.close();
