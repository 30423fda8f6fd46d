"use strict";
// The page's own script: it hands the chosen file's bytes to the module, shows what the module
// reads from them, and downloads what the module writes. Nothing leaves the browser.
(() => {
  const $ = (id) => document.getElementById(id);
  const fileInput = $("file");
  const drop = $("drop");
  const message = $("message");
  const starters = [$("starter1"), $("starter2"), $("starter3")];
  const level = $("level");
  const item = $("item");
  const opponent = $("opponent");
  const opponentLevel = $("opponentLevel");
  const rival = $("rival");
  const oakWords = $("oakWords");
  const rivalDetails = $("rivalDetails");
  const rivalList = $("rivalList");
  const randomSpecies = $("randomSpecies");
  const noLegendaries = $("noLegendaries");
  const randomTypes = $("randomTypes");
  const sameType = $("sameType");
  const noDualTypes = $("noDualTypes");
  const balanced = $("balanced");
  const seed = $("seed");
  const drawButton = $("draw");
  // The rules of a draw; the choice of one type is enabled only where its rule is chosen.
  const drawControls = [randomSpecies, noLegendaries, randomTypes, noDualTypes, balanced, seed,
                        drawButton];
  const controls = [...starters, level, item, opponent, opponentLevel, rival, oakWords,
                    ...drawControls, sameType];
  const pictures = [$("picture1"), $("picture2"), $("picture3")];
  const opponentPicture = $("opponentPicture");
  const noFirstBattle = $("noFirstBattle");

  let kestrivo = null;     // the module, once it is ready
  let names = new Map();   // species value -> name, as the lists show them
  let shown = null;        // what the open ROM holds, as read
  let fileName = "";

  function say(text, isError) {
    message.textContent = text;
    message.className = isError ? "error" : "";
    message.setAttribute("role", isError ? "alert" : "status");
    // On a phone the buttons lie far below the message.
    if (isError) message.scrollIntoView({block: "nearest"});
  }

  // Every list takes the species in the order of their positions, named by the ROM or by the
  // species file; a position whose species value no save can write is shown but cannot be chosen.
  function fillLists(species) {
    names = new Map();
    const template = document.createDocumentFragment();
    for (const entry of species) {
      const option = document.createElement("option");
      option.textContent = entry.name;
      if (entry.value === null) {
        option.disabled = true;
      } else {
        option.value = String(entry.value);
        if (!names.has(entry.value)) names.set(entry.value, entry.name);
      }
      template.appendChild(option);
    }
    for (const list of [...starters, opponent]) list.replaceChildren(template.cloneNode(true));
  }

  // Selects the species; one without a name in the list gets an entry of its own, by its value.
  function select(list, value) {
    for (const extra of list.querySelectorAll("option[data-extra]")) extra.remove();
    if (!names.has(value)) {
      const option = document.createElement("option");
      option.value = String(value);
      option.textContent = "Wert " + value;
      option.dataset.extra = "";
      list.prepend(option);
    }
    list.value = String(value);
  }

  // The picture of the species chosen in the list, as the open ROM holds it; none without one.
  function showPicture(canvas, list) {
    const answer = shown && list.value !== "" ? kestrivo.picture(Number(list.value)) : null;
    canvas.hidden = answer === null;
    if (answer === null) return;
    const pixels = new ImageData(new Uint8ClampedArray(answer.rgba.buffer), 64, 64);
    canvas.getContext("2d").putImageData(pixels, 0, 0);
  }

  function showPictures() {
    starters.forEach((list, slot) => showPicture(pictures[slot], list));
    showPicture(opponentPicture, opponent);
  }

  function nameOf(value) {
    return names.has(value) ? names.get(value) : "Wert " + value;
  }

  function showRival(lines) {
    rivalList.replaceChildren();
    for (const line of lines) {
      const item = document.createElement("li");
      const who = (line.rival === null ? "" : line.rival + ", ") + "Trainer " + line.trainer +
                  ", gegen Starter " + (line.playerSlot + 1);
      item.textContent = line.battle + ": " +
          (line.reason === null
               ? nameOf(line.species) + ", Level " + line.level + ", " + who
               : who + "; bleibt, wie es ist: " + line.reason);
      rivalList.appendChild(item);
    }
    rivalDetails.hidden = lines.length === 0;
  }

  // The choice of one type: "Zufällig", then the ROM's types by their numbers. A type chosen
  // stays chosen from one ROM to the next where the new one has it too.
  function fillTypes(typeNames) {
    const before = sameType.value;
    const options = [new Option("Zufällig", "")];
    typeNames.forEach((name, type) => options.push(new Option(name, String(type))));
    sameType.replaceChildren(...options);
    sameType.value = before;
    if (sameType.selectedIndex < 0) sameType.selectedIndex = 0;
  }

  function enableSameType() {
    sameType.disabled = !shown || randomTypes.value !== "same";
  }

  function drawRules() {
    return {
      species: randomSpecies.value,
      noLegendaries: noLegendaries.checked,
      types: randomTypes.value,
      sameType: randomTypes.value === "same" && sameType.value !== "" ? Number(sameType.value)
                                                                       : null,
      noDualTypes: noDualTypes.checked,
      balanced: balanced.checked,
    };
  }

  // Fills the lists with the species drawn as if the user had chosen them, and shows the seed
  // used, so that the same draw can be made again. A refusal changes nothing.
  function drawStarters() {
    if (!shown) return;
    const answer = kestrivo.draw(drawRules(), seed.value);
    if (answer.message !== undefined) return say(answer.message, true);
    seed.value = String(answer.seed);
    starters.forEach((list, slot) => {
      select(list, answer.starters[slot]);
      list.dispatchEvent(new Event("change"));
    });
    say("Zufällige Starter mit Startwert " + answer.seed + ": " +
        answer.starters.map(nameOf).join(", ") + ".");
  }

  function clearRom() {
    shown = null;
    $("title").textContent = "Keins";
    $("language").textContent = "";
    for (const control of controls) control.disabled = true;
    level.value = "";
    item.replaceChildren();
    opponentLevel.value = "";
    showRival([]);
    showFirstBattle(null);
    showPictures();
  }

  // A file that does not open leaves the ROM that was open before open and usable, with what the
  // user chose in it, as the module keeps it: a file picked by mistake costs nothing. The message
  // says which ROM stays; with none open, the page shows none.
  function refuse(text) {
    if (shown) return say(text + " Die ROM " + fileName + " bleibt geöffnet.", true);
    clearRom();
    say(text, true);
  }

  // Why the first battle cannot be changed, beside its controls; null where it can.
  function showFirstBattle(why) {
    noFirstBattle.textContent = why || "";
    noFirstBattle.hidden = !why;
  }

  function openBytes(name, bytes) {
    const started = performance.now();
    const at = kestrivo.romBuffer(bytes.length);
    kestrivo.HEAPU8.set(bytes, at);
    const rom = kestrivo.openRom();
    document.body.dataset.identifyMs = String(performance.now() - started);
    if (rom.message !== undefined) {
      refuse(rom.message);
      // With no ROM open, the title says which game the file is of.
      if (!shown && rom.title !== undefined) {
        $("title").textContent = rom.title;
        $("language").textContent = rom.language;
      }
      return;
    }
    $("title").textContent = rom.title;
    $("language").textContent = rom.language;
    shown = rom;
    fileName = name;
    fillLists(rom.species);
    starters.forEach((list, slot) => {
      select(list, rom.starters[slot]);
      list.disabled = false;
    });
    level.value = rom.level === null ? "" : String(rom.level);
    level.disabled = rom.level === null;
    // The ROM's items by number; an item past them shows none, and stays unless one is picked.
    item.replaceChildren(...rom.items.map((name, number) => new Option(name, String(number))));
    item.selectedIndex = rom.item !== null && rom.item < rom.items.length ? rom.item : -1;
    item.disabled = rom.item === null || rom.items.length === 0;
    const battle = rom.opponent !== null;
    // Without a first battle the list shows no species at all, rather than one the ROM lacks.
    if (battle) select(opponent, rom.opponent);
    else opponent.selectedIndex = -1;
    opponentLevel.value = battle ? String(rom.opponentLevel) : "";
    opponent.disabled = opponentLevel.disabled = !battle;
    showFirstBattle(rom.noFirstBattle);
    // The user's choice stays checked or not from one ROM to the next.
    rival.disabled = !rom.rivalFollows;
    oakWords.disabled = !rom.oakWords;
    $("oakWordsLabel").hidden = !rom.oakWords;
    showRival(rom.rival);
    // The rules chosen stay from one ROM to the next, as the rival's box does.
    fillTypes(rom.typeNames);
    for (const control of drawControls) control.disabled = false;
    enableSameType();
    showPictures();
    say("");
  }

  // Counts the files taken, whatever became of them, so that a test can wait for the next.
  let opens = 0;
  // Numbers the files chosen: a file read after a later one was chosen is dropped, so that of
  // two files chosen in quick succession the page opens the last, however long the first took.
  let chosen = 0;
  // The times from the file taken, and from its bytes read, to what it holds shown, for the
  // benchmark.
  async function openFile(file) {
    const started = performance.now();
    await readFile(file);
    document.body.dataset.openMs = String(performance.now() - started);
    document.body.dataset.opens = String(++opens);
  }

  async function readFile(file) {
    const number = ++chosen;
    if (file.size > kestrivo.largestRom()) {
      return refuse("Die Datei ist größer als 32 MiB; so groß ist keine ROM des Game Boy Advance.");
    }
    let bytes = null;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      // Refused below, unless a later file was chosen meanwhile.
    }
    if (number !== chosen) return;
    if (bytes === null) return refuse("Die Datei konnte nicht gelesen werden.");
    openBytes(file.name, bytes);
  }

  // The choice as the module takes it: what the user did not change stays null, so that a stored
  // value the game does not know is kept as it is.
  function choice() {
    const changed = (control, before) =>
        !control.disabled && control.value !== before ? control.value : null;
    const chosenOpponent = changed(opponent, shown && String(shown.opponent));
    return {
      starters: starters.map((list) => (list.value === "" ? -1 : Number(list.value))),
      level: changed(level, shown && String(shown.level)),
      opponent: chosenOpponent === null ? null : Number(chosenOpponent),
      opponentLevel: changed(opponentLevel, shown && String(shown.opponentLevel)),
      item: !item.disabled && item.value !== "" && item.value !== String(shown.item)
          ? Number(item.value) : null,
      rival: !rival.disabled && rival.checked,
      messages: !oakWords.disabled && oakWords.checked,
    };
  }

  function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // The balls whose words Professor Oak keeps, those with the same reason together: "Ball 1 und
  // 3" for the first and the last.
  function messagesLeft(left) {
    const balls = new Map();
    for (const {ball, reason} of left) balls.set(reason, [...(balls.get(reason) || []), ball + 1]);
    return [...balls].map(([reason, numbers]) => {
      const named = numbers.length === 1
          ? String(numbers[0]) : numbers.slice(0, -1).join(", ") + " und " + numbers.at(-1);
      return " Professor Eichs Worte zu Ball " + named + " bleiben, wie sie sind: " + reason;
    }).join("");
  }

  function save(format) {
    if (!kestrivo) return;
    const answer = kestrivo.save(shown ? choice() : {starters: [-1, -1, -1]}, format);
    if (answer.message !== undefined) return say(answer.message, true);
    const stem = fileName.replace(/\.[^.]*$/, "") || "rom";
    const name = format === "rom" ? fileName : stem + "." + format;
    download(answer.bytes, name);
    // The file is written all the same: the note says which words did not follow.
    const left = answer.messagesLeft.length > 0 ? "." + messagesLeft(answer.messagesLeft) : "";
    say("Gespeichert: " + name + left);
  }

  fileInput.addEventListener("change", () => {
    const file = fileInput.files[0];
    // Emptied, so that choosing the same file again opens it again.
    fileInput.value = "";
    if (file) openFile(file);
  });
  drop.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("over");
  });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  // Dropped anywhere on the page, a file is opened, never shown by the browser in its place.
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    const files = event.dataTransfer.files;
    if (!kestrivo || files.length === 0) return;
    if (files.length > 1) return refuse("Bitte nur eine ROM-Datei ablegen.");
    openFile(files[0]);
  });
  starters.forEach((list, slot) =>
                   list.addEventListener("change", () => showPicture(pictures[slot], list)));
  opponent.addEventListener("change", () => showPicture(opponentPicture, opponent));
  randomTypes.addEventListener("change", enableSameType);
  drawButton.addEventListener("click", drawStarters);
  $("saveRom").addEventListener("click", () => save("rom"));
  $("saveIps").addEventListener("click", () => save("ips"));
  $("saveBps").addEventListener("click", () => save("bps"));

  // The module's WebAssembly, which the build put into the page as base64.
  const wasmText = atob($("wasm").textContent);
  const wasm = new Uint8Array(wasmText.length);
  for (let at = 0; at < wasmText.length; ++at) wasm[at] = wasmText.charCodeAt(at);
  createKestrivo({wasmBinary: wasm}).then((module) => {
    performance.mark("kestrivo-module");
    kestrivo = module;
    // The lists are filled from each ROM as it opens, with the names it gives its species.
    fileInput.disabled = false;
    document.body.dataset.ready = "";
    performance.mark("kestrivo-ready");
  }, () => say("Die Seite konnte nicht starten: dieser Browser kann kein WebAssembly.", true));
})();
