// The module alone, in node: it opens a synthetic ROM from memory, and what it writes for a choice
// is byte for byte what kestrivo-cli set writes.
// node module_test.mjs MODULE.js NATIVE_BIN ROM_FOLDER
import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {createRequire} from "node:module";
import {join} from "node:path";

import {cliWrites, sameBytes} from "./cli_reference.mjs";

const [modulePath, nativeBin, roms] = process.argv.slice(2);
const createKestrivo = createRequire(import.meta.url)(modulePath);
const kestrivo = await createKestrivo();
const cli = join(nativeBin, "kestrivo-cli");

function open(name) {
  const bytes = readFileSync(join(roms, name));
  const at = kestrivo.romBuffer(bytes.length);
  assert.notEqual(at, 0);
  kestrivo.HEAPU8.set(bytes, at);
  return kestrivo.openRom();
}

// The rules as the page starts with them, and none at all.
const pageRules = {species: "three_forms", noLegendaries: true, types: "any", sameType: null,
                   noDualTypes: false, balanced: false};
const noRules = {...pageRules, species: "all", noLegendaries: false};

// Nothing opened yet, nothing to save or draw from.
assert.equal(kestrivo.save({starters: [1, 4, 7], level: null, opponent: null, opponentLevel: null,
                            rival: true}, "rom").message,
             "Es ist keine ROM geöffnet.");

assert.equal(kestrivo.draw(pageRules, "").message, "Es ist keine ROM geöffnet.");

const species = kestrivo.speciesList();
assert.equal(species[0].name, "??????????");
assert.equal(species.find((entry) => entry.name === "Treecko").value, 277);

const ruby = open("ruby.gba");
assert.equal(ruby.message, undefined);
assert.equal(ruby.title, "POKEMON RUBY");
assert.equal(ruby.language, "Englisch");
assert.deepEqual(ruby.starters, [277, 280, 283]);
assert.equal(ruby.level, 5);
assert.equal(ruby.item, 0);
// No item table found: the game's item count by number.
assert.equal(ruby.items.length, 349);
assert.deepEqual(ruby.items.slice(0, 3), ["Kein Item", "1", "2"]);
assert.equal(ruby.opponent, 286);
assert.equal(ruby.opponentLevel, 2);
assert.equal(ruby.rivalFollows, true);
assert.equal(ruby.rival.length, 24);
assert.equal(ruby.oakWords, false, "Professor Oak's words in Ruby");

assert.deepEqual(ruby.species, species);
assert.equal(kestrivo.picture(277), null, "a ROM without picture tables");

// A ROM's own names and pictures: the names in list positions, a picture for a species that has
// one, none for one without, for value 0 or for a value past the ROM's species.
const named = open("named.gba");
assert.equal(named.species.length, 411);
assert.deepEqual(named.species[256], {name: "SPECIES257", value: 257});
assert.deepEqual([named.items[0], named.items[13], named.items[259]],
                 ["Kein Item", "POTION", "MACH BIKE"]);
assert.deepEqual(Array.from(kestrivo.picture(277).rgba),
                 Array.from(readFileSync(join(roms, "picture_277.rgba"))));
for (const value of [0, 2, 412, 65535, -1]) assert.equal(kestrivo.picture(value), null, value);

// Random starters from named.gba's species: for the same rules and seed the species that
// rom_tests draws from the same ROM (DrawSeeds.ThePagesRomDrawsWhatThePageExpects), or the same
// refusal.
assert.deepEqual(named.typeNames, ["NORMAL", "FIGHT", "FLYING", "POISON", "GROUND", "ROCK", "BUG",
                                   "GHOST", "STEEL", "???", "FIRE", "WATER", "GRASS", "ELECTR",
                                   "PSYCHC", "ICE", "DRAGON", "DARK"]);
const draws = [
  [pageRules, "0", [280, 277, 283]],
  [pageRules, "1", [283, 280, 277]],
  [{...pageRules, noLegendaries: false, types: "fire_water_grass"}, "2", [280, 283, 277]],
  [noRules, "4294967295", [352, 276, 68]],
  [{...noRules, types: "same", sameType: 12}, "42", [228, 336, 120]],
  [{...noRules, species: "evolving", types: "different", noDualTypes: true, balanced: true}, "7",
   [4, 283, 277]],
  [{...noRules, noLegendaries: true, types: "circle", balanced: true}, "123", [226, 407, 336]],
  [{...noRules, species: "first_forms", types: "same", noDualTypes: true}, "2024", [283, 209, 7]],
  [{...pageRules, noLegendaries: false, types: "same"}, "0",
   "Unter den übrigen Arten gibt es keine drei, die die Regel „Ein Typ für alle drei“ erfüllen."],
];
for (const [rules, seed, expected] of draws) {
  const answer = kestrivo.draw(rules, seed);
  const what = `${JSON.stringify(rules)}, seed ${seed}`;
  if (typeof expected === "string") {
    assert.deepEqual(answer, {message: expected}, what);
  } else {
    assert.deepEqual(answer, {starters: expected, seed: Number(seed)}, what);
  }
}
// Blanks around the seed are left out; an empty field draws a new seed, which draws the same
// again; anything but a whole number from 0 to 2^32 - 1 is refused.
assert.deepEqual(kestrivo.draw(pageRules, " 1 "), kestrivo.draw(pageRules, "1"));
const fresh = kestrivo.draw(noRules, "");
assert.ok(Number.isInteger(fresh.seed) && fresh.seed >= 0 && fresh.seed <= 4294967295, fresh.seed);
assert.deepEqual(kestrivo.draw(noRules, String(fresh.seed)), fresh);
for (const seed of ["-1", "4294967296", "1.5", "1e3", "0x10", "zwei", "1 2"]) {
  assert.deepEqual(kestrivo.draw(pageRules, seed),
                   {message: "Der Startwert muss eine ganze Zahl von 0 bis 4294967295 sein."},
                   seed);
}
assert.deepEqual(kestrivo.draw({...pageRules, types: "fire"}, "1"),
                 {message: "Diese Regeln kennt Kestrivo nicht."});
open("ruby.gba");
// A ROM whose base stats and type names were not found: its types by number, and a rule that
// needs them refused with its reason.
assert.deepEqual(kestrivo.draw(pageRules, "1"), {
  message: "Die Regel „Keine legendären Pokémon“ braucht die Tabelle der Basiswerte, die in " +
           "dieser ROM nicht gefunden wurde.",
});
assert.deepEqual(ruby.typeNames, Array.from({length: 18}, (_, type) => String(type)));

const choices = [
  {starters: [1, 4, 7], level: "12", opponent: 25, opponentLevel: "3", item: 348, rival: true},
  {starters: [152, 155, 158], level: null, opponent: null, opponentLevel: null, rival: false},
];
for (const choice of choices) {
  for (const format of ["rom", "ips", "bps"]) {
    const answer = kestrivo.save(choice, format);
    assert.equal(answer.message, undefined, format);
    assert.ok(sameBytes(answer.bytes, cliWrites(cli, join(roms, "ruby.gba"), choice, format)),
              `${format} for ${JSON.stringify(choice)}`);
  }
}

// What the module refuses, with its message and no bytes.
const refused = [
  [{...choices[0], level: "101"}, "rom", "Das Level muss zwischen 1 und 100 liegen."],
  [{...choices[0], opponent: 511}, "rom", "Der erste Gegner muss ein Pokémon von 0 bis 510 sein."],
  [{...choices[0], item: 349}, "rom", "Ein Item mit dieser Nummer kennt diese ROM nicht."],
];
for (const [choice, format, message] of refused) {
  const answer = kestrivo.save(choice, format);
  assert.equal(answer.message, message);
  assert.equal(answer.bytes, undefined);
}
// A file refused leaves the ROM that was open before open: saved and its pictures as before.
open("named.gba");
assert.equal(open("other_game.gba").message, "In dieser ROM wurde keine Starter-Tabelle gefunden.");
for (const file of ["short.gba", "picture.png"]) {
  const answer = open(file);
  assert.equal(answer.message, "Diese Datei ist keine Game-Boy-Advance-ROM.", file);
  assert.equal(answer.title, undefined, file);
}
assert.equal(kestrivo.romBuffer(32 * 1024 * 1024 + 1), 0);
assert.notEqual(kestrivo.picture(277), null, "named.gba closed by a refused file");
assert.deepEqual(Array.from(kestrivo.picture(277).rgba),
                 Array.from(readFileSync(join(roms, "picture_277.rgba"))));
for (const format of ["rom", "bps"]) {
  assert.ok(sameBytes(kestrivo.save(choices[0], format).bytes,
                      cliWrites(cli, join(roms, "named.gba"), choices[0], format)),
            `named.gba after a refused file: ${format}`);
}

// Professor Oak's words in FireRed. Bulbasaur's and Charmander's balls swapped: Charmander's name
// is the longer, so the first ball's words move into the free space, and the third's are written
// over their original. The words follow unless `messages` is false, also where it is left out;
// each ball whose words stay comes back with the reason. oak_full.gba has no free space,
// firered.gba no words that were found. `written`: whether the bytes of the three messages, and
// those of the free space, change.
const swapped = {starters: [4, 7, 1], level: null, opponent: null, opponentLevel: null,
                 rival: true};
const noRoom = "Am Ende der ROM ist nicht genug freier Platz für den längeren Text.";
const notFound = "Der Text wurde in dieser ROM nicht gefunden.";
const following = [
  {rom: "oak.gba", messages: {}, left: [], written: [true, true]},
  {rom: "oak.gba", messages: {messages: true}, left: [], written: [true, true]},
  {rom: "oak.gba", messages: {messages: false}, left: [], written: [false, false]},
  // The third ball's words still fit where they are.
  {rom: "oak_full.gba", messages: {}, left: [{ball: 0, reason: noRoom}], written: [true, false]},
  {rom: "oak_full.gba", messages: {messages: false}, left: [], written: [false, false]},
  {rom: "firered.gba", messages: {messages: true},
   left: [{ball: 0, reason: notFound}, {ball: 2, reason: notFound}]},
];
// Where the three balls' messages lie in FireRed 1.0 (the third's first, the first's 115 bytes
// last), and where its free space begins.
const messagesAt = [0x18E194, 0x18E272 + 115];
const freeSpace = 0xEB0B20;
for (const {rom: file, messages, left, written} of following) {
  const rom = join(roms, file);
  assert.equal(open(file).oakWords, true, file);
  const choice = {...swapped, ...messages};
  const what = `${file}, ${JSON.stringify(messages)}`;
  for (const format of ["rom", "ips", "bps"]) {
    const answer = kestrivo.save(choice, format);
    assert.equal(answer.message, undefined, `${what}: ${format}`);
    assert.deepEqual(answer.messagesLeft, left, `${what}: ${format}`);
    assert.ok(sameBytes(answer.bytes, cliWrites(cli, rom, choice, format)), `${what}: ${format}`);
  }
  if (written === undefined) continue;
  // The words themselves, whatever the command line makes of them.
  const before = readFileSync(rom);
  const after = kestrivo.save(choice, "rom").bytes;
  const changed = (from, to) => !sameBytes(after.subarray(from, to), before.subarray(from, to));
  assert.deepEqual([changed(...messagesAt), changed(freeSpace, before.length)], written, what);
}
console.log("module test passed");
