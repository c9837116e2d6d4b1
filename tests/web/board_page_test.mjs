// The board's web page in a real browser. A scripted run of the advert on the terminal display
// records its asciicast and takes snapshots of the PC's screen; the page is put together with that
// recording and the example bulletin, served on the loopback interface and opened in chromium.
// The player is let run, then seeked to each snapshot's retrace: the text of its terminal must be
// the PC's screen at that machine time, cell for cell. The bulletin's rows must be on the page as
// text, each cell in the colours libvterm draws it with.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import puppeteer from "puppeteer-core";

const { values: args } = parseArgs({
  options: {
    advert: { type: "string" },
    "expected-screens": { type: "string" },
    "bulletin-html": { type: "string" },
    chromium: { type: "string" },
    source: { type: "string" },
  },
});

// The keys of docs/advert.cast, and the moments compared: the greeting, the framed screen with its
// streaming window and banner, the framed screen fading out, the contact screen, the wave scroller
// (its letters in cells), and at the end the closing line.
const KEYS = "5400:enter,10700:enter,23500:esc";
const SNAPSHOT_MS = [1000, 4500, 6600, 12000, 21500, 26000];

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

let failures = 0;
function check(condition, message) {
  if (!condition) {
    failures += 1;
    console.error("FAILED: " + message);
  }
}

function recordAdvert(dir) {
  const shots = path.join(dir, "shots");
  fs.mkdirSync(shots);
  execFileSync(args.advert, [], {
    cwd: dir,
    stdio: ["ignore", "ignore", "inherit"],
    env: {
      PATH: process.env.PATH,
      ADVERT_DISPLAY: "terminal",
      ADVERT_KEYS: KEYS,
      ADVERT_RECORD: path.join(dir, "advert.cast"),
      ADVERT_SNAPSHOTS: SNAPSHOT_MS.join(","),
      ADVERT_SNAPSHOT_DIR: shots,
    },
  });
  return shots;
}

function buildPage(dir, bulletin) {
  const web = path.join(dir, "web");
  execFileSync(path.join(args.source, "docs/web/build-page"),
    [web, bulletin, path.join(dir, "advert.cast"), args["bulletin-html"]], { stdio: "inherit" });
  return web;
}

function expected(...command) {
  return JSON.parse(execFileSync(args["expected-screens"], command, { encoding: "utf8" }));
}

// Serves the page's folder on 127.0.0.1 only, at a port the system picks.
function serve(root) {
  const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript",
                  ".cast": "application/x-asciicast" };
  const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (!file.startsWith(root + path.sep) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "text/plain" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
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
  }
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
      for (const c of node.textContent)
        rows.at(-1).push({ c, fg: toHex(style.color), bg: toHex(style.backgroundColor) });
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
  console.log(`bulletin: ${written} rows with text compared, cell by cell`);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "board-page-"));
const bulletin = path.join(args.source, "docs/web/bulletin.ans");
let browser, server;
try {
  const shots = recordAdvert(dir);
  const web = buildPage(dir, bulletin);
  server = await serve(web);
  const runningAsRoot = process.getuid?.() === 0;
  browser = await puppeteer.launch({
    executablePath: args.chromium,
    headless: true,
    // Chromium's sandbox cannot run as root, as the tests do in CI.
    args: [...(runningAsRoot ? ["--no-sandbox"] : []), "--disable-gpu", "--no-first-run"],
  });
  const page = await browser.newPage();
  page.on("pageerror", (error) => check(false, "the page's script failed: " + error.message));
  await page.setViewport({ width: 1280, height: 1024 });
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: "load" });
  await checkPlayer(page, shots, path.join(dir, "advert.cast"));
  await checkBulletin(page, bulletin);
} finally {
  await browser?.close();
  server?.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
if (failures > 0) {
  console.error(`${failures} check(s) failed`);
  process.exit(1);
}
console.log("the board's web page shows the PC's screens and the bulletin");
