// The board's web page in a real browser. The page's recording is made as a board makes it, with
// the board's own phone number and node addresses, and takes snapshots of the PC's screen; the
// page is put together with that recording and the example bulletin (with a caller whose name is
// every picture character below 32), served on the loopback interface and opened in chromium. The
// poster frame must show the board's number; the player is let run, then seeked to each
// snapshot's retrace: the text of its terminal must be the PC's screen at that machine time, cell
// for cell, the board's texts in their cells. The bulletin's rows must be on the page as text,
// each cell in the colours libvterm draws it with and as wide as every other. At a phone's and a
// desktop's size, the page never scrolls sideways and shows the player and the bulletin whole.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { check, checkedPage, finish, launchChromium, serve } from "./browser_support.mjs";

const { values: args } = parseArgs({
  options: {
    advert: { type: "string" },
    "expected-screens": { type: "string" },
    "bulletin-html": { type: "string" },
    chromium: { type: "string" },
    source: { type: "string" },
    font: { type: "string" },
  },
});

// The moments compared: the greeting, the framed screen with its streaming window and banner (its
// blinking number hidden, then shown), the framed screen fading out, the contact screen, the wave
// scroller (its letters in cells), and at the end the closing line.
const SNAPSHOT_MS = [1000, 4500, 4700, 6600, 12000, 21500, 26000];

// The board's own contact data, and the cells its texts fill (row and column from 1) at the
// moments above: the framed screen's spaced number, the contact screen's ring-now and network
// lines, the closing line.
// Its national form and its networks are the sysop's own; the two lines, longer than the
// built-in ones, stand centred where those do.
const BOARD = {
  ADVERT_PHONE: "+1 555 123-4567",
  ADVERT_PHONE_NATIONAL: "(555) 123-4567",
  ADVERT_NETWORKS: "fsxNet 21:1/100, Fido 2:5020/1042.5",
};
const SPACED_NUMBER = { row: 17, column: 26, text: "+ 1  5 5 5  1 2 3 - 4 5 6 7   " };
const RING_NOW = " RING NOW - (555) 123-4567 : The Quillmoor BBS";
const BOARD_TEXTS = [
  { at: "4700", ...SPACED_NUMBER },
  { at: "12000", row: 5, column: 14, text: RING_NOW },
  { at: "12000", row: 16, column: 20, text: " fsxNet 21:1/100 Fido 2:5020/1042.5" },
  { at: "end", row: 12, column: 14, text: RING_NOW },
];

// A phone's screen, the smallest width the page is made for, and a desktop's.
const VIEWPORTS = [
  { width: 390, height: 844, isMobile: true, hasTouch: true },
  { width: 360, height: 740, isMobile: true, hasTouch: true },
  { width: 1280, height: 800 },
];

// A caller whose name and town are the picture characters below 32 that a code page 437
// terminal draws, listed in the example bulletin after its callers.
const PICTURE_CHARACTERS = "\x01\x02\x03\x04\x05\x06\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1c\x1d\x1e\x1f";
// How a code page 437 terminal draws them.
const PICTURE_GLYPHS = "\u263a\u263b\u2665\u2666\u2663\u2660\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u221f\u2194\u25b2\u25bc";
const PICTURE_ROW = `\x1b[36m     14:02:11  : :  14400 : : ${PICTURE_CHARACTERS.slice(0, 10)}          : :  ${PICTURE_CHARACTERS.slice(10)}`;

// The VGA's frame: a line lasts 32,000,000 / 1,007 ns, a frame 449 lines. The snapshot asked for
// at ms is taken at the first retrace at or after it.
const LINE_NS_NUMERATOR = 32000000n, LINE_NS_DENOMINATOR = 1007n, LINES_PER_FRAME = 449n;
function retraceStartNs(frame) {
  const line = frame * LINES_PER_FRAME;
  return (line * LINE_NS_NUMERATOR + LINE_NS_DENOMINATOR - 1n) / LINE_NS_DENOMINATOR;
}
function snapshotRetraceNs(ms) {
  const ns = BigInt(ms) * 1000000n;
  let frame = (ns * LINE_NS_DENOMINATOR) / LINE_NS_NUMERATOR / LINES_PER_FRAME;
  if (retraceStartNs(frame) < ns) frame += 1n;
  return retraceStartNs(frame);
}
// Half a frame after the snapshot's retrace: that retrace's output is in, the next one's not yet.
const HALF_FRAME_NS = 7000000n;

const PC_COLOURS = [
  "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
  "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
];

// The board's recording, made by the page's own recording script with the board's settings.
function recordAdvert(dir) {
  const shots = path.join(dir, "shots");
  fs.mkdirSync(shots);
  execFileSync(path.join(args.source, "docs/web/record-cast"),
    [args.advert, path.join(dir, "advert.cast")], {
      cwd: dir,
      stdio: ["ignore", "ignore", "inherit"],
      env: {
        PATH: process.env.PATH,
        ...BOARD,
        ADVERT_SNAPSHOTS: SNAPSHOT_MS.join(","),
        ADVERT_SNAPSHOT_DIR: shots,
      },
    });
  return shots;
}

// A board's settings that the advert refuses stop the recording with its message: no file.
function checkRefusedRecording(dir) {
  const cast = path.join(dir, "refused.cast");
  let status = 0, message = "";
  try {
    execFileSync(path.join(args.source, "docs/web/record-cast"), [args.advert, cast], {
      stdio: ["ignore", "ignore", "pipe"], env: { PATH: process.env.PATH, ...BOARD, ADVERT_FIDONET: "2:5020/1042.5" } });
  } catch (error) {
    status = error.status;
    message = error.stderr.toString();
  }
  check(status === 2 && message.startsWith("ADVERT_NETWORKS and ADVERT_FIDONET: set one form"), `refused networks: exit ${status}, ${JSON.stringify(message)}`);
  check(!fs.existsSync(cast), "refused networks left a recording");
}

// The example bulletin with one more caller, in the bulletin's own bytes (code page 437).
function bulletinWithPictures(dir) {
  const example = fs.readFileSync(path.join(args.source, "docs/web/bulletin.ans"), "latin1");
  const callersEnd = example.indexOf("\r\n\r\n\x1b[31m");
  check(callersEnd > 0, "the example bulletin has no end of its callers' rows");
  const bulletin = path.join(dir, "bulletin.ans");
  fs.writeFileSync(bulletin, example.slice(0, callersEnd) + "\r\n" + PICTURE_ROW + example.slice(callersEnd), "latin1");
  return bulletin;
}

// The board's telnet address as a sysop gives it, and as the page must name it.
const BOARD_TELNET = "bbs.quillmoor.example:2323";

function buildPage(dir, bulletin) {
  const web = path.join(dir, "web");
  execFileSync(path.join(args.source, "docs/web/build-page"),
    [web, bulletin, path.join(dir, "advert.cast"), args["bulletin-html"], ...(args.font ? [args.font] : [])],
    { stdio: "inherit", env: { ...process.env, BOARD_TELNET } });
  return web;
}

// Each bad telnet address or gateway stops the builder with its message and exit code 2, the page
// untouched: they go into the page, so nothing but an address may pass.
const REFUSED_SETTINGS = [
  ...["bbs.example:0", "bbs.example:65536", "bbs.example:", "<b>x</b>", "a|b", "a&b",
      "bbs.example:23 onclick=alert(1)", "-bbs.example", "bbs.example:2323\n", "[::1"]
    .map((value) => ({ BOARD_TELNET: value, message: "BOARD_TELNET must be HOST or HOST:PORT" })),
  ...["http://gw.example/", "wss://gw.example/door", 'ws://gw.example"><script>', "ws://gw.example:x/",
      "javascript:alert(1)"]
    .map((value) => ({ BOARD_GATEWAYS: `wss://ok.example ${value}`, message: "each of BOARD_GATEWAYS must be" })),
];
function checkRefusedSettings(dir, bulletin, web) {
  const before = fs.readFileSync(path.join(web, "index.html"), "utf8");
  for (const { message: wanted, ...setting } of REFUSED_SETTINGS) {
    let status = 0, message = "";
    try {
      execFileSync(path.join(args.source, "docs/web/build-page"),
        [web, bulletin, path.join(dir, "advert.cast"), args["bulletin-html"]],
        { stdio: ["ignore", "ignore", "pipe"], env: { ...process.env, ...setting } });
    } catch (error) {
      status = error.status;
      message = error.stderr.toString();
    }
    check(status === 2 && message.includes(wanted), `${JSON.stringify(setting)}: exit ${status}, ${JSON.stringify(message)}`);
  }
  check(fs.readFileSync(path.join(web, "index.html"), "utf8") === before, "a refused setting changed the page");
}

// The page names the board's telnet address as text and as a telnet: link; its links are light on
// black, visited or not; every file it asks for is there, its icon among them.
async function checkDetails(page, missing) {
  const details = await page.evaluate(() => {
    const address = document.querySelector("header code.telnet-address")?.textContent;
    const telnet = document.querySelector('header a[href^="telnet:"]')?.href;
    const colours = [...document.querySelectorAll("a")].map((link) => getComputedStyle(link).color);
    const icon = document.querySelector('link[rel="icon"]')?.href;
    return { address, telnet, colours, icon };
  });
  check(details.address === BOARD_TELNET, `the page names the telnet address ${details.address}`);
  check(details.telnet === `telnet://${BOARD_TELNET}`, `the telnet link is ${details.telnet}`);
  // Light cyan, the PC's colour 11: the browser's own link blue is hard to read on black.
  check(details.colours.length >= 2 && details.colours.every((colour) => colour === "rgb(85, 255, 255)"),
        `the links' colours: ${details.colours}`);
  check(details.icon?.endsWith("/favicon.png"), `the page's icon is ${details.icon}`);
  const icon = await page.evaluate(async () => {
    const image = new Image();
    image.src = document.querySelector('link[rel="icon"]').href;
    await image.decode().catch(() => {});
    return { width: image.naturalWidth, height: image.naturalHeight };
  });
  check(icon.width === 64 && icon.height === 64, `the icon is ${icon.width} x ${icon.height}`);
  check(missing.length === 0, `the page asked for files that are not there: ${missing}`);
}

// Every request of a page that failed or found nothing.
function watchMissing(page) {
  const missing = [];
  page.on("requestfailed", (request) => missing.push(request.url()));
  page.on("response", (response) => { if (response.status() >= 400) missing.push(response.url()); });
  return missing;
}

function expected(...command) {
  return JSON.parse(execFileSync(args["expected-screens"], command, { encoding: "utf8" }));
}

// The player's terminal as text, one string of its cells a row. Block elements are drawn by the
// player's style sheet, their span holding a blank and naming the character in a cp-XXXX class.
async function playerRows(page) {
  return page.evaluate(() => {
    return [...document.querySelectorAll("#advert-player .ap-line")].map((line) =>
      [...line.children].map((segment) => {
        const symbol = [...segment.classList].find((name) => /^cp-[0-9a-f]+$/.test(name));
        return symbol ? String.fromCodePoint(parseInt(symbol.slice(3), 16)) : segment.textContent;
      }).join(""));
  });
}

async function nextFrames(page) {
  await page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

function differingRows(actual, wanted) {
  const rows = [];
  for (let row = 0; row < wanted.length; row += 1) {
    if ((actual[row] ?? "").padEnd(80) !== wanted[row])
      rows.push(`row ${row + 1}:\n  player: ${JSON.stringify(actual[row])}\n  PC:     ${JSON.stringify(wanted[row])}`);
  }
  return rows;
}

async function checkPlayer(page, shots, castPath) {
  await page.waitForFunction(() => window.advertPlayer !== undefined);
  await page.evaluate(() => window.advertPlayer.play());
  const played = await page.evaluate(() => new Promise((resolve) => {
    const started = Date.now();
    const look = async () => {
      const now = await window.advertPlayer.getCurrentTime();
      if (now > 1.5 || Date.now() - started > 20000) resolve(now);
      else setTimeout(look, 50);
    };
    look();
  }));
  check(played > 1.5, `the player ran to ${played} s only`);
  await page.evaluate(() => window.advertPlayer.pause());
  const duration = await page.evaluate(() => window.advertPlayer.getDuration());
  check(duration > 31.5 && duration < 32, `the recording lasts ${duration} s`);

  // The last write of the recording is the screen the advert leaves behind.
  const lastEvent = JSON.parse(fs.readFileSync(castPath, "utf8").trimEnd().split("\n").at(-1));
  const moments = SNAPSHOT_MS.map((ms) => ({
    name: String(ms), seconds: Number(snapshotRetraceNs(ms) + HALF_FRAME_NS) / 1e9 }));
  moments.push({ name: "end", seconds: lastEvent[0] + 0.05 });
  for (const { name, seconds } of moments) {
    await page.evaluate((at) => window.advertPlayer.seek(at), seconds);
    await nextFrames(page);
    const shown = await playerRows(page);
    const wanted = expected("screen", path.join(shots, `${name}.vga`), name).rows;
    check(wanted.some((row) => row.trim() !== ""), `${name}: the PC's screen is blank`);
    check(shown.length === 25, `${name}: the player shows ${shown.length} rows`);
    const differences = differingRows(shown, wanted);
    check(differences.length === 0, `${name} (seeked to ${seconds} s):\n${differences.join("\n")}`);
    console.log(`${name}: ${differences.length === 0 ? "same" : "differs"} at ${seconds.toFixed(6)} s`);
    for (const placed of BOARD_TEXTS.filter(({ at }) => at === name))
      checkPlaced(shown, placed, `${name}, the board's text`);
  }
}

function checkPlaced(rows, { row, column, text }, where) {
  const shown = (rows[row - 1] ?? "").padEnd(80).slice(column - 1, column - 1 + text.length);
  check(shown === text, `${where}: row ${row} from column ${column} shows ${JSON.stringify(shown)}, not ${JSON.stringify(text)}`);
}

// Before anything plays, the player shows its poster frame: the framed screen with the number.
async function checkPoster(page) {
  await page.waitForFunction(() => document.querySelectorAll("#advert-player .ap-line").length === 25);
  await nextFrames(page);
  checkPlaced(await playerRows(page), SPACED_NUMBER, "the poster frame");
  console.log("poster: the framed screen with the board's number");
}

// The page fits the width: nothing scrolls sideways, and the player and the bulletin lie whole
// within the window.
async function checkWidth(page, viewport) {
  const where = `at ${viewport.width} x ${viewport.height}`;
  const sizes = await page.evaluate(() => {
    const box = (selector) => {
      const { left, right, width } = document.querySelector(selector).getBoundingClientRect();
      return { left, right, width };
    };
    const bulletin = document.querySelector("pre.bulletin");
    return {
      page: document.documentElement.scrollWidth, window: document.documentElement.clientWidth,
      player: box("#advert-player .ap-term, #advert-player .ap-terminal"), bulletin: box("pre.bulletin"),
      bulletinOverflow: bulletin.scrollWidth - bulletin.clientWidth,
    };
  });
  check(sizes.page <= sizes.window, `${where}: the page is ${sizes.page} px wide in a window of ${sizes.window}`);
  for (const name of ["player", "bulletin"])
    check(sizes[name].left >= 0 && sizes[name].right <= sizes.window, `${where}: the ${name} lies from ${sizes[name].left} to ${sizes[name].right} px`);
  check(sizes.bulletinOverflow <= 0, `${where}: the bulletin's rows overflow it by ${sizes.bulletinOverflow} px`);
  console.log(`${where}: ${sizes.page} px wide, the player ${sizes.player.width.toFixed(0)} px, the bulletin ${sizes.bulletin.width.toFixed(0)} px`);
}

// The bulletin's rows as the page shows them: each cell's character and computed colours.
async function bulletinCells(page) {
  await page.addStyleTag({ content: "* { animation: none !important; }" });
  return page.evaluate(() => {
    const toHex = (colour) => {
      const [r, g, b] = colour.match(/\d+/g).map(Number);
      return "#" + [r, g, b].map((v) => v.toString(16).padStart(2, "0")).join("");
    };
    const rows = [[]];
    for (const node of document.querySelector("pre.bulletin").childNodes) {
      if (node.nodeType === Node.TEXT_NODE) {
        for (const c of node.textContent) if (c === "\n") rows.push([]);
        continue;
      }
      const style = getComputedStyle(node);
      const characters = [...node.textContent];
      const width = node.getBoundingClientRect().width / characters.length;
      for (const c of characters)
        rows.at(-1).push({ c, fg: toHex(style.color), bg: toHex(style.backgroundColor), width });
    }
    return rows;
  });
}

function trimmedLength(row) {
  let length = row.text.length;
  while (length > 0 && [...row.text][length - 1] === " " && row.bg[length - 1] === 0) length -= 1;
  return length;
}

async function checkBulletin(page, bulletin) {
  const wanted = expected("page", bulletin).rows;
  const shown = await bulletinCells(page);
  const rows = Math.max(wanted.length, shown.length);
  let written = 0;
  for (let row = 0; row < rows; row += 1) {
    const want = wanted[row] ?? { text: "", fg: [], bg: [] };
    const characters = [...want.text];
    const length = trimmedLength({ text: characters, bg: want.bg });
    const cells = shown[row] ?? [];
    const text = characters.slice(0, length).join("");
    const shownText = cells.map((cell) => cell.c).join("");
    check(shownText === text, `bulletin row ${row + 1}: ${JSON.stringify(shownText)}, not ${JSON.stringify(text)}`);
    if (length > 0) written += 1;
    for (let column = 0; column < Math.min(length, cells.length); column += 1) {
      const bg = PC_COLOURS[want.bg[column]];
      check(cells[column].bg === bg, `bulletin row ${row + 1} column ${column + 1}: background ${cells[column].bg}, not ${bg}`);
      if (characters[column] === " ") continue;
      const fg = PC_COLOURS[want.fg[column]];
      check(cells[column].fg === fg, `bulletin row ${row + 1} column ${column + 1}: foreground ${cells[column].fg}, not ${fg}`);
    }
  }
  check(written >= 10, `only ${written} bulletin rows hold something`);
  // Every cell as wide as every other, the picture characters' too, as in a terminal.
  const widths = shown.flat().map((cell) => cell.width);
  const narrowest = Math.min(...widths), widest = Math.max(...widths);
  check(widest - narrowest < 0.02 * widest, `the bulletin's cells are from ${narrowest} to ${widest} px wide`);
  const pictureRow = shown.find((row) => row.map((cell) => cell.c).join("").includes("14:02:11")) ?? [];
  const pictureText = pictureRow.map((cell) => cell.c).join("");
  for (const glyphs of [PICTURE_GLYPHS.slice(0, 10), PICTURE_GLYPHS.slice(10)])
    check(pictureText.includes(glyphs), `the picture characters' row ${JSON.stringify(pictureText)} lacks ${glyphs}`);
  console.log(`bulletin: ${written} rows with text compared, cell by cell`);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "board-page-"));
let browser, server;
try {
  const shots = recordAdvert(dir);
  checkRefusedRecording(dir);
  const bulletin = bulletinWithPictures(dir);
  const web = buildPage(dir, bulletin);
  checkRefusedSettings(dir, bulletin, web);
  server = await serve(web);
  browser = await launchChromium(args.chromium);

  // Opened from the disk, as scripts/sample prints its path, the page plays the recording: it is
  // a script beside the page, as a file: page may fetch nothing.
  const filePage = await checkedPage(browser);
  const fileMissing = watchMissing(filePage);
  await filePage.setViewport(VIEWPORTS[2]);
  await filePage.goto(`file://${web}/index.html`, { waitUntil: "load" });
  await checkPoster(filePage);
  await checkDetails(filePage, fileMissing);
  await checkPlayer(filePage, shots, path.join(dir, "advert.cast"));
  // Its web terminal, opened from the disk too, has no board to call and says so.
  await filePage.goto(`file://${web}/live.html`, { waitUntil: "load" });
  await filePage.waitForFunction(() => document.getElementById("call-status-text").textContent !== "Calling the board...");
  const fileCall = await filePage.evaluate(() => document.getElementById("call-status-text").textContent);
  check(fileCall.startsWith("Opened from the disk, this page has no board to call"), `live.html from the disk says ${JSON.stringify(fileCall)}`);
  await filePage.close();

  const page = await checkedPage(browser);
  const missing = watchMissing(page);
  const address = `http://127.0.0.1:${server.address().port}/`;
  for (const viewport of VIEWPORTS) {
    await page.setViewport(viewport);
    await page.goto(address, { waitUntil: "load" });
    // The page is laid out in its font once that is in.
    await page.evaluate(() => document.fonts.ready);
    if (viewport === VIEWPORTS[0]) await checkPoster(page);
    await checkWidth(page, viewport);
  }
  await checkDetails(page, missing);
  await checkPlayer(page, shots, path.join(dir, "advert.cast"));
  await checkBulletin(page, bulletin);
} finally {
  await browser?.close();
  server?.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
finish("the board's web page shows the PC's screens and the bulletin");
