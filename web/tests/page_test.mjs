// The page as built, in Debian's chromium: it opens synthetic ROMs of each game, changes the
// starters, level and opponent through its labelled controls, and what it downloads is byte for
// byte what kestrivo-cli set writes for the same choice; every failure gives its message and no
// download; no request leaves the page, opened from the disk or from a web server; and the page
// with a ROM open looks as its reference.
// node page_test.mjs PAGE NATIVE_BIN ROM_FOLDER REFERENCE.png OUT_FOLDER
import assert from "node:assert/strict";
import {existsSync, mkdirSync, readFileSync, writeFileSync} from "node:fs";
import {createServer} from "node:http";
import {createRequire} from "node:module";
import {join} from "node:path";
import {pathToFileURL} from "node:url";

import {cliShows, cliWrites, sameBytes} from "./cli_reference.mjs";

const [pagePath, nativeBin, roms, reference, out] = process.argv.slice(2);
const {chromium} = createRequire(join(process.env.KESTRIVO_NODE_MODULES, "/"))("playwright-core");
const cli = join(nativeBin, "kestrivo-cli");
const pageUrl = pathToFileURL(pagePath).href;
mkdirSync(out, {recursive: true});

const browser = await chromium.launch({executablePath: process.env.KESTRIVO_CHROMIUM || "/usr/bin/chromium"});
const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1000, height: 900},
                                          locale: "de-DE"});
// Anything the page asks for but itself is a fault: the ROM must stay in the browser. (A download
// is a blob: address of the page's own memory; the web server below is checked on its own.)
const requests = [];
context.on("request", (request) => {
  if (request.url() !== pageUrl && !request.url().startsWith("blob:") &&
      !request.url().startsWith("http://127.0.0.1:")) {
    requests.push(request.url());
  }
});

async function freshPage() {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.goto(pageUrl);
  await page.waitForSelector("body[data-ready]");
  page.errors = errors;
  return page;
}

const ui = (page) => ({
  file: page.getByLabel("ROM Öffnen"),
  starters: [1, 2, 3].map((k) => page.getByRole("combobox", {name: `${k}. Pokéball`})),
  level: page.getByRole("textbox", {name: "Level:", exact: true}),
  item: page.getByRole("combobox", {name: "Item:"}),
  opponent: page.getByRole("combobox", {name: "Erster Gegner:"}),
  opponentLevel: page.getByRole("textbox", {name: "Level des ersten Gegners"}),
  rival: page.getByRole("checkbox", {name: "Rivale übernimmt die Starter"}),
  oakWords: page.getByRole("checkbox", {name: "Professor Eichs Worte anpassen"}),
  save: {
    rom: page.getByRole("button", {name: "ROM speichern"}),
    ips: page.getByRole("button", {name: "Patch speichern (IPS)"}),
    bps: page.getByRole("button", {name: "Patch speichern (BPS)"}),
  },
  message: page.locator("#message"),
});

async function openRom(page, name) {
  const opens = await page.evaluate(() => Number(document.body.dataset.opens || 0));
  await ui(page).file.setInputFiles(join(roms, name));
  await page.waitForFunction((before) => Number(document.body.dataset.opens || 0) > before, opens);
}

// Clicks the button and gives the download's name and bytes.
async function download(page, button) {
  const [file] = await Promise.all([page.waitForEvent("download"), button.click()]);
  return {name: file.suggestedFilename(), bytes: new Uint8Array(readFileSync(await file.path()))};
}

// Clicks the button and expects the message, and no download.
async function refused(page, button, message) {
  let downloaded = false;
  const listener = () => (downloaded = true);
  page.on("download", listener);
  await button.click();
  await page.waitForTimeout(300);
  page.off("download", listener);
  assert.equal(await ui(page).message.textContent(), message);
  assert.equal(downloaded, false, `a download after: ${message}`);
}

// The pixels a picture shows, or null where none is shown.
function shownPicture(page, id) {
  return page.evaluate((canvasId) => {
    const canvas = document.getElementById(canvasId);
    if (canvas.hidden) return null;
    return Array.from(canvas.getContext("2d").getImageData(0, 0, 64, 64).data);
  }, id);
}

async function choose(page, choice) {
  const controls = ui(page);
  for (let slot = 0; slot < 3; ++slot) {
    await controls.starters[slot].selectOption(String(choice.starters[slot]));
  }
  if (choice.level !== null) await controls.level.fill(choice.level);
  if (choice.opponent !== null) await controls.opponent.selectOption(String(choice.opponent));
  if (choice.opponentLevel !== null) await controls.opponentLevel.fill(choice.opponentLevel);
  if (choice.item !== undefined && choice.item !== null) {
    await controls.item.selectOption(String(choice.item));
  }
  await controls.rival.setChecked(choice.rival);
  if (choice.messages !== undefined) await controls.oakWords.setChecked(choice.messages);
}

// Each game, its retail layout and a searched one: every download is what kestrivo-cli writes.
// FireRed and LeafGreen have no wild first battle: its controls stay disabled, with the reason.
// The first ball's species as shown: FireRed with names and pictures of its own, as named.gba.
const games = [
  {rom: "ruby.gba",      title: "POKEMON RUBY", language: "Englisch", first: ["277", "Treecko"],
   battle: true, rivals: 24},
  {rom: "emerald.gba",   title: "POKEMON EMER", language: "Englisch", first: ["277", "Treecko"],
   battle: true, rivals: 30},
  {rom: "sapphire.gba",  title: "POKEMON SAPP", language: "Deutsch",  first: ["277", "Treecko"],
   battle: true, rivals: 24},
  {rom: "firered.gba",   title: "POKEMON FIRE", language: "Englisch", first: ["1", "SPECIES1"],
   battle: false, rivals: 27, picture: "picture_1.rgba"},
  {rom: "leafgreen.gba", title: "POKEMON LEAF", language: "Deutsch",  first: ["1", "Bulbasaur"],
   battle: false, rivals: 27},
];
const choices = [
  {starters: [1, 4, 7], level: "12", opponent: 25, opponentLevel: "3", item: 300, rival: true},
  {starters: [152, 155, 158], level: null, opponent: null, opponentLevel: null, rival: false},
  {starters: [25, 411, 252], level: "100", opponent: null, opponentLevel: null, rival: true},
];
const noBattle = "In diesem Spiel ist der erste Kampf der gegen den Rivalen; einen wilden ersten " +
                 "Gegner hat es nicht.";
for (const game of games) {
  for (const chosen of choices) {
    const choice = game.battle ? chosen : {...chosen, opponent: null, opponentLevel: null};
    const page = await freshPage();
    const controls = ui(page);
    await openRom(page, game.rom);
    assert.equal(await page.locator("#title").textContent(), game.title);
    assert.equal(await page.locator("#language").textContent(), game.language);
    assert.deepEqual([await controls.starters[0].inputValue(),
                      await controls.starters[0].locator("option:checked").textContent()],
                     game.first);
    assert.deepEqual(await shownPicture(page, "picture1"),
                     game.picture ? Array.from(readFileSync(join(roms, game.picture))) : null);
    assert.equal(await controls.level.inputValue(), "5");
    assert.equal(await controls.item.inputValue(), "0");
    assert.equal(await controls.rival.isChecked(), true);
    // Professor Oak's words at the balls are FireRed's and LeafGreen's, which have no wild first
    // battle; the other games do not show the box.
    assert.equal(await controls.oakWords.isVisible(), !game.battle);
    if (!game.battle) {
      assert.deepEqual([await controls.oakWords.isChecked(), await controls.oakWords.isEnabled()],
                       [true, true]);
    }
    assert.equal(await controls.opponent.isDisabled(), !game.battle);
    assert.equal(await controls.opponentLevel.isDisabled(), !game.battle);
    assert.equal(await page.locator("#noFirstBattle").isVisible(), !game.battle);
    if (!game.battle) {
      assert.equal(await page.locator("#noFirstBattle").textContent(), noBattle);
      assert.equal(await controls.opponent.inputValue(), "", "a first opponent shown");
      assert.equal(await controls.opponentLevel.inputValue(), "");
    }
    // The rival's battles in the CLI's order, named as the CLI names them: Brendan and Maike in
    // Ruby, Sapphire and Emerald, no name in FireRed and LeafGreen.
    if (chosen === choices[0]) {
      const rivalLines = cliShows(cli, join(roms, game.rom))
                             .filter((line) => line.startsWith("Rivale "))
                             .map((line) => line.replace(/^Rivale (.*?): \d+ /, "$1: "));
      assert.equal(rivalLines.length, game.rivals);
      assert.deepEqual(await page.locator("#rivalList li").allTextContents(), rivalLines);
    }
    await choose(page, choice);
    for (const format of ["rom", "ips", "bps"]) {
      const got = await download(page, ui(page).save[format]);
      const stem = game.rom.replace(/\.gba$/, "");
      assert.equal(got.name, format === "rom" ? game.rom : `${stem}.${format}`);
      assert.ok(sameBytes(got.bytes, cliWrites(cli, join(roms, game.rom), choice, format)),
                `${game.rom}: ${format} for ${JSON.stringify(choice)}`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  }
}

// A ROM with a name table and pictures of its own: its names in the lists, in the positions of
// their values; the picture of each chosen species, following the choice; downloads as the CLI's.
{
  const page = await freshPage();
  const controls = ui(page);
  const expected = (species) => Array.from(readFileSync(join(roms, `picture_${species}.rgba`)));
  await openRom(page, "named.gba");
  for (const list of [...controls.starters, controls.opponent]) {
    const options = await list.locator("option").evaluateAll(
        (all) => all.map((option) => [option.value, option.textContent]));
    assert.equal(options.length, 411);
    assert.deepEqual([options[0], options[255], options[256], options[410]],
                     [["0", "NONE"], ["255", "SPECIES255"], ["257", "SPECIES257"],
                      ["411", "SPECIES411"]]);
  }
  assert.equal(await controls.starters[0].locator("option:checked").textContent(), "SPECIES277");
  assert.deepEqual(await shownPicture(page, "picture1"), expected(277));
  assert.deepEqual(await shownPicture(page, "picture2"), expected(280));
  assert.deepEqual(await shownPicture(page, "picture3"), expected(283));
  const opponentShown = await controls.opponent.inputValue();
  assert.deepEqual(await shownPicture(page, "opponentPicture"),
                   ["1", "277", "280", "283", "411"].includes(opponentShown)
                       ? expected(opponentShown) : null);
  const box = await page.locator("#picture1").boundingBox();
  assert.deepEqual([box.width, box.height], [64, 64]);
  assert.equal(await page.locator("#picture1").evaluate((canvas) => getComputedStyle(canvas).imageRendering),
               "pixelated");

  // The ROM's own item names, item 0 as none.
  const items = await controls.item.locator("option").evaluateAll(
      (all) => all.map((option) => [option.value, option.textContent]));
  assert.equal(items.length, 349);
  assert.deepEqual([items[0], items[13], items[289]],
                   [["0", "Kein Item"], ["13", "POTION"], ["289", "TM01"]]);

  const choice = {starters: [1, 2, 411], level: "7", opponent: 411, opponentLevel: "4", item: 289,
                  rival: true};
  await choose(page, choice);
  assert.deepEqual(await shownPicture(page, "picture1"), expected(1));
  assert.equal(await shownPicture(page, "picture2"), null, "species 2 has no picture");
  assert.deepEqual(await shownPicture(page, "picture3"), expected(411));
  assert.deepEqual(await shownPicture(page, "opponentPicture"), expected(411));
  assert.match((await page.locator("#rivalList").textContent()), /SPECIES/);
  for (const format of ["rom", "ips", "bps"]) {
    const got = await download(page, controls.save[format]);
    assert.ok(sameBytes(got.bytes, cliWrites(cli, join(roms, "named.gba"), choice, format)),
              `named.gba: ${format}`);
  }

  // A ROM without a name table of its own: the species file's names again, and no pictures.
  await openRom(page, "ruby.gba");
  assert.notEqual(await controls.starters[0].locator("option:checked").textContent(), "SPECIES277");
  for (const id of ["picture1", "picture2", "picture3", "opponentPicture"]) {
    assert.equal(await shownPicture(page, id), null, id);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
}

// Professor Oak's words in FireRed, the box beside the rival's checked as the page opens:
// checked, the first ball's words follow Charmander into the free space and the third's
// Bulbasaur; unchecked, the messages stay byte for byte. Without free space the download still
// comes, and the message area names the ball whose words stay, and why; so too in firered.gba,
// whose words were not found. Every download as kestrivo-cli set writes it.
{
  const swapped = {starters: [4, 7, 1], level: null, opponent: null, opponentLevel: null,
                   rival: true};
  const cases = [
    {rom: "oak.gba", messages: true, written: true, note: ""},
    {rom: "oak.gba", messages: false, written: false, note: ""},
    {rom: "oak_full.gba", messages: true, written: true,
     note: ". Professor Eichs Worte zu Ball 1 bleiben, wie sie sind: Am Ende der ROM ist nicht " +
           "genug freier Platz für den längeren Text."},
    // Balls with the same reason named together.
    {rom: "firered.gba", messages: true,
     note: ". Professor Eichs Worte zu Ball 1 und 3 bleiben, wie sie sind: Der Text wurde in " +
           "dieser ROM nicht gefunden."},
  ];
  // The three balls' messages in FireRed 1.0, the third's first, the first's 115 bytes last.
  const messagesAt = [0x18E194, 0x18E272 + 115];
  for (const {rom, messages, written, note} of cases) {
    const page = await freshPage();
    const controls = ui(page);
    await openRom(page, rom);
    assert.equal(await controls.oakWords.isChecked(), true, rom);
    const choice = {...swapped, messages};
    await choose(page, choice);
    const what = `${rom}, messages ${messages}`;
    for (const format of ["rom", "bps"]) {
      const got = await download(page, controls.save[format]);
      assert.ok(sameBytes(got.bytes, cliWrites(cli, join(roms, rom), choice, format)),
                `${what}: ${format}`);
      assert.equal(await controls.message.textContent(), `Gespeichert: ${got.name}${note}`, what);
      assert.equal(await controls.message.getAttribute("role"), "status", what);
      if (format === "rom" && written !== undefined) {
        const before = readFileSync(join(roms, rom)).subarray(...messagesAt);
        assert.equal(!sameBytes(got.bytes.subarray(...messagesAt), before), written, what);
      }
    }
    if (rom === "oak_full.gba") {
      writeFileSync(join(out, "page_oak_words.png"), await page.screenshot({fullPage: true}));
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  }
}

// Random starters, in the folded part under the lists, disabled until a ROM is open: the rules
// and seed set through their labels draw what the module test and rom_tests expect of named.gba,
// filling the lists and pictures as a choice by hand does, and the seed stays shown; nothing is
// downloaded before a save, which then writes that choice. A refused rule set shows its message
// and leaves the lists and the seed as they were; an empty seed is drawn and shown.
{
  const page = await freshPage();
  const controls = ui(page);
  const expected = (species) => Array.from(readFileSync(join(roms, `picture_${species}.rgba`)));
  let downloads = 0;
  page.on("download", () => ++downloads);
  const random = {
    species: page.getByRole("combobox", {name: "Arten:"}),
    noLegendaries: page.getByRole("checkbox", {name: "Keine legendären Pokémon"}),
    types: page.getByRole("combobox", {name: "Typen:"}),
    type: page.getByRole("combobox", {name: "Typ:", exact: true}),
    noDualTypes: page.getByRole("checkbox", {name: "Keine Doppeltypen"}),
    balanced: page.getByRole("checkbox", {name: "Ausgeglichen: Basiswerte innerhalb von 10 %"}),
    seed: page.getByRole("textbox", {name: "Startwert:"}),
    draw: page.getByRole("button", {name: "Zufällige Starter", exact: true}),
  };
  await page.locator("#randomSummary").click();
  assert.equal(await random.draw.isDisabled(), true, "a draw without a ROM");
  await openRom(page, "named.gba");
  // As the page starts: lines of three, no legendaries, any types.
  assert.deepEqual([await random.species.locator("option:checked").textContent(),
                    await random.noLegendaries.isChecked(),
                    await random.types.locator("option:checked").textContent(),
                    await random.type.isDisabled(), await random.noDualTypes.isChecked(),
                    await random.balanced.isChecked(), await random.seed.inputValue()],
                   ["Grundformen mit zwei Entwicklungen", true, "Beliebige Typen", true, false,
                    false, ""]);
  await random.noLegendaries.setChecked(false);
  await random.types.selectOption({label: "Feuer, Wasser, Pflanze"});
  await random.seed.fill("2");
  await random.draw.click();
  const drawn = [280, 283, 277];
  const shownStarters = async () => Promise.all(controls.starters.map((list) => list.inputValue()));
  assert.deepEqual(await shownStarters(), drawn.map(String));
  assert.deepEqual(await controls.starters[0].locator("option:checked").textContent(),
                   `SPECIES${drawn[0]}`);
  for (let slot = 0; slot < 3; ++slot) {
    assert.deepEqual(await shownPicture(page, `picture${slot + 1}`), expected(drawn[slot]));
  }
  assert.equal(await random.seed.inputValue(), "2");
  assert.equal(await controls.message.textContent(),
               `Zufällige Starter mit Startwert 2: ${drawn.map((s) => `SPECIES${s}`).join(", ")}.`);
  assert.equal(downloads, 0, "a download before a save");
  const saved = await download(page, controls.save.rom);
  const choice = {starters: drawn, level: null, opponent: null, opponentLevel: null, rival: true};
  assert.ok(sameBytes(saved.bytes, cliWrites(cli, join(roms, "named.gba"), choice, "rom")));

  await random.types.selectOption({label: "Ein Typ für alle drei"});
  assert.equal(await random.type.isEnabled(), true);
  await random.type.selectOption({label: "GRASS"});
  await random.seed.fill("3");
  await random.draw.click();
  assert.equal(await controls.message.textContent(),
               "Unter den übrigen Arten gibt es keine drei, die die Regel „Ein Typ für alle drei: " +
                   "GRASS“ erfüllen.");
  assert.equal(await controls.message.getAttribute("role"), "alert");
  assert.deepEqual(await shownStarters(), drawn.map(String));
  assert.equal(await random.seed.inputValue(), "3");

  await random.types.selectOption({label: "Beliebige Typen"});
  assert.equal(await random.type.isDisabled(), true);
  await random.seed.fill("");
  await random.draw.click();
  const seed = await random.seed.inputValue();
  assert.match(seed, /^\d+$/);
  assert.ok(Number(seed) <= 4294967295, seed);
  assert.ok((await controls.message.textContent())
                .startsWith(`Zufällige Starter mit Startwert ${seed}: `));
  const shot = await page.screenshot({fullPage: true});
  writeFileSync(join(out, "page_random_starters.png"), shot);
  assert.deepEqual(page.errors, []);
  await page.close();
}

// The keyboard alone: in the first list a species further down, Tab through the controls in
// their order to the button, Enter. Disabled and hidden controls are passed over: the first
// battle in FireRed, Professor Oak's words in Ruby.
const keyboard = [
  {rom: "ruby.gba", starters: [278, 280, 283],
   order: ["starter2", "starter3", "randomSummary", "level", "item", "opponent", "opponentLevel",
           "rival", "rivalSummary", "saveRom"]},
  {rom: "oak.gba", starters: [2, 7, 4],
   order: ["starter2", "starter3", "randomSummary", "level", "item", "rival", "oakWords",
           "rivalSummary", "saveRom"]},
];
for (const {rom, starters, order} of keyboard) {
  const page = await freshPage();
  await openRom(page, rom);
  await ui(page).starters[0].focus();
  await page.keyboard.press("ArrowDown");
  const focused = [];
  for (let k = 0; k < order.length; ++k) {
    await page.keyboard.press("Tab");
    focused.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(focused, order, rom);
  const [file] = await Promise.all([page.waitForEvent("download"), page.keyboard.press("Enter")]);
  const choice = {starters, level: null, opponent: null, opponentLevel: null, rival: true};
  assert.ok(sameBytes(new Uint8Array(readFileSync(await file.path())),
                      cliWrites(cli, join(roms, rom), choice, "rom")), rom);
  await page.close();
}

// The failures: each its message, and nothing downloaded.
{
  const page = await freshPage();
  const controls = ui(page);
  await refused(page, controls.save.rom, "Es ist keine ROM geöffnet.");
  await openRom(page, "other_game.gba");
  assert.equal(await page.locator("#title").textContent(), "ZELDA MINISH");
  assert.equal(await controls.message.textContent(),
               "In dieser ROM wurde keine Starter-Tabelle gefunden.");
  await refused(page, controls.save.bps, "Es ist keine ROM geöffnet.");
  await openRom(page, "too_large.gba");
  assert.equal(await controls.message.textContent(),
               "Die Datei ist größer als 32 MiB; so groß ist keine ROM des Game Boy Advance.");
  await openRom(page, "short.gba");
  assert.equal(await controls.message.textContent(),
               "Diese Datei ist keine Game-Boy-Advance-ROM.");
  await openRom(page, "ruby.gba");
  await controls.level.fill("101");
  await refused(page, controls.save.rom, "Das Level muss zwischen 1 und 100 liegen.");
  await controls.level.fill("5");
  await controls.opponentLevel.fill("0");
  await refused(page, controls.save.ips, "Das Level muss zwischen 1 und 100 liegen.");
  // A table past 16 MiB: IPS cannot say it, BPS can.
  await openRom(page, "far.gba");
  await refused(page, controls.save.ips,
                "Ein IPS-Patch kann diese Stellen nicht beschreiben: IPS reicht nur bis 16 MiB " +
                "und liest einen Eintrag bei 0x454F46 als Ende. Nehmen Sie einen BPS-Patch.");
  const choice = {starters: [277, 280, 283], level: null, opponent: null, opponentLevel: null,
                  rival: true};
  assert.ok(sameBytes((await download(page, controls.save.bps)).bytes,
                      cliWrites(cli, join(roms, "far.gba"), choice, "bps")));
  assert.deepEqual(page.errors, []);
  await page.close();
}

// A file refused after a ROM was opened, by the page (too large) or by the module: that ROM stays
// open with what was chosen in it, the message says so, and saving writes it as kestrivo-cli does.
const tooLarge = "Die Datei ist größer als 32 MiB; so groß ist keine ROM des Game Boy Advance.";
const keptChoice = {starters: [1, 4, 7], level: "12", opponent: 25, opponentLevel: "3",
                    rival: true};
const refusals = [
  ["too_large.gba", tooLarge],
  ["short.gba", "Diese Datei ist keine Game-Boy-Advance-ROM."],
  ["picture.png", "Diese Datei ist keine Game-Boy-Advance-ROM."],
  ["other_game.gba", "In dieser ROM wurde keine Starter-Tabelle gefunden."],
];
for (const [file, reason] of refusals) {
  const page = await freshPage();
  const controls = ui(page);
  await openRom(page, "ruby.gba");
  await choose(page, keptChoice);
  await openRom(page, file);
  assert.equal(await controls.message.textContent(), `${reason} Die ROM ruby.gba bleibt geöffnet.`);
  assert.equal(await controls.message.getAttribute("role"), "alert");
  assert.equal(await page.locator("#title").textContent(), "POKEMON RUBY", file);
  const shown = [];
  for (const control of [...controls.starters, controls.level, controls.opponent,
                         controls.opponentLevel]) {
    shown.push([await control.isEnabled(), await control.inputValue()]);
  }
  assert.deepEqual(shown, [...keptChoice.starters.map(String), keptChoice.level,
                           String(keptChoice.opponent), keptChoice.opponentLevel]
                              .map((value) => [true, value]), file);
  if (file === "too_large.gba") {
    const shot = await page.screenshot({fullPage: true});
    writeFileSync(join(out, "page_after_refused_file.png"), shot);
  }
  for (const format of ["rom", "bps"]) {
    const got = await download(page, controls.save[format]);
    assert.equal(got.name, format === "rom" ? "ruby.gba" : "ruby.bps");
    assert.ok(sameBytes(got.bytes, cliWrites(cli, join(roms, "ruby.gba"), keptChoice, format)),
              `ruby.gba after ${file}: ${format}`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
}

// Two files chosen in quick succession, the first one's read held back until the second is
// through: the page shows the one chosen last, also where that one is refused, never the first.
const asOpened = {starters: [277, 280, 283], level: null, opponent: null, opponentLevel: null,
                  rival: true};
const races = [
  {last: "ruby.gba", title: "POKEMON RUBY", message: "", saved: "ruby.gba"},
  {last: "too_large.gba", title: "POKEMON EMER",
   message: `${tooLarge} Die ROM emerald.gba bleibt geöffnet.`, saved: "emerald.gba"},
];
for (const race of races) {
  const page = await freshPage();
  await openRom(page, "emerald.gba");
  await page.evaluate(() => {
    const read = Blob.prototype.arrayBuffer;
    Blob.prototype.arrayBuffer = function () {
      Blob.prototype.arrayBuffer = read;
      const bytes = read.call(this);
      return new Promise((resolve) => (window.letGo = () => resolve(bytes)));
    };
  });
  await ui(page).file.setInputFiles(join(roms, "sapphire.gba"));
  await openRom(page, race.last);
  const opens = await page.evaluate(() => Number(document.body.dataset.opens));
  await page.evaluate(() => window.letGo());
  await page.waitForFunction((before) => Number(document.body.dataset.opens) > before, opens);
  assert.equal(await page.locator("#title").textContent(), race.title, race.last);
  assert.equal(await ui(page).message.textContent(), race.message);
  const got = await download(page, ui(page).save.rom);
  assert.equal(got.name, race.saved);
  assert.ok(sameBytes(got.bytes, cliWrites(cli, join(roms, race.saved), asOpened, "rom")),
            `after sapphire.gba, then ${race.last}`);
  assert.deepEqual(page.errors, []);
  await page.close();
}

// From a web server that serves files as they are, as from the disk.
{
  const server = createServer((request, response) => {
    response.writeHead(200, {"Content-Type": "text/html; charset=utf-8"});
    response.end(readFileSync(pagePath));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const served = `http://127.0.0.1:${server.address().port}/kestrivo.html`;
  const page = await context.newPage();
  const others = [];
  page.on("request", (request) => {
    if (request.url() !== served) others.push(request.url());
  });
  await page.goto(served);
  await page.waitForSelector("body[data-ready]");
  await openRom(page, "emerald.gba");
  assert.equal(await page.locator("#title").textContent(), "POKEMON EMER");
  assert.deepEqual(others, []);
  await page.close();
  server.close();
}

// As wide as a phone: nothing sticks out sideways.
{
  const page = await freshPage();
  await page.setViewportSize({width: 360, height: 740});
  await openRom(page, "ruby.gba");
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 360),
            "the page is wider than a phone");
  await page.close();
}

// The page with a ROM open, against its reference picture: a few pixels may differ (font hinting).
{
  const page = await freshPage();
  await openRom(page, "ruby.gba");
  const shot = await page.screenshot({fullPage: true});
  writeFileSync(join(out, "page_with_rom.png"), shot);
  if (process.env.KESTRIVO_UPDATE_REFERENCE || !existsSync(reference)) {
    writeFileSync(reference, shot);
    console.log(`wrote the reference ${reference}`);
  } else {
    const blank = await context.newPage();
    const differing = await blank.evaluate(async ([a, b]) => {
      const pixels = async (source) => {
        const image = new Image();
        image.src = "data:image/png;base64," + source;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const drawing = canvas.getContext("2d");
        drawing.drawImage(image, 0, 0);
        return drawing.getImageData(0, 0, image.width, image.height);
      };
      const [x, y] = [await pixels(a), await pixels(b)];
      if (x.width !== y.width || x.height !== y.height) return 1;
      let count = 0;
      for (let k = 0; k < x.data.length; k += 4) {
        if (Math.abs(x.data[k] - y.data[k]) + Math.abs(x.data[k + 1] - y.data[k + 1]) +
                Math.abs(x.data[k + 2] - y.data[k + 2]) > 48) {
          ++count;
        }
      }
      return count / (x.width * x.height);
    }, [shot.toString("base64"), readFileSync(reference).toString("base64")]);
    assert.ok(differing <= 0.01,
              `${(differing * 100).toFixed(2)} % of the pixels differ from ${reference}; ` +
                  `the page as it is now: ${join(out, "page_with_rom.png")}`);
    await blank.close();
  }
  await page.close();
}

assert.deepEqual(requests, [], "the page asked for more than itself");
await browser.close();
console.log("page test passed");
