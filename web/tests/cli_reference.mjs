// What kestrivo-cli set writes for a choice: the ROM as edited, or a patch, from a copy of the ROM;
// what kestrivo-cli show says of it.
import {execFileSync} from "node:child_process";
import {copyFileSync, mkdtempSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";

// choice: {starters: [a, b, c], level, opponent, opponentLevel, item, rival, messages} as the page
// gives it to the module (null or absent for what is left as it is; Professor Oak's words follow
// unless messages is false); format: "rom", "ips" or "bps".
export function cliWrites(cli, rom, choice, format) {
  const folder = mkdtempSync(join(tmpdir(), "kestrivo-cli-"));
  try {
    const copy = join(folder, "rom.gba");
    copyFileSync(rom, copy);
    const args = ["set", copy, ...choice.starters.map(String)];
    if (choice.level !== null) args.push("--level", choice.level);
    if (choice.opponent !== null) args.push("--opponent", String(choice.opponent));
    if (choice.opponentLevel !== null) args.push("--opponent-level", choice.opponentLevel);
    if (choice.item !== null && choice.item !== undefined) args.push("--item", String(choice.item));
    if (!choice.rival) args.push("--keep-rival");
    if (choice.messages === false) args.push("--keep-texts");
    const patch = join(folder, "rom." + format);
    if (format !== "rom") args.push("--patch", patch);
    execFileSync(cli, args, {stdio: ["ignore", "ignore", "inherit"]});
    return new Uint8Array(readFileSync(format === "rom" ? copy : patch));
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// What kestrivo-cli show says of the ROM, line by line.
export function cliShows(cli, rom) {
  return execFileSync(cli, ["show", rom], {encoding: "utf8"}).split("\n");
}

export function sameBytes(a, b) {
  return a.length === b.length && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}
