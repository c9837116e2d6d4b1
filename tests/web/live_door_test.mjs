// The live door in a real browser: the advert as the telnet end behind socat, the door's gateway
// (door_gateway) in front of it, and live.html opened in chromium with ?ws= naming the gateway. A relay between the gateway
// and the door keeps what each call carries: every question the door asks before its first screen
// must be one that xterm.js is known to answer, and be answered, or to leave unanswered without
// keeping the door waiting. The visitor's terminal must get the door's screens in UTF-8 at once,
// its keys must move the advert on, the contact screen's texts must stand at the PC's cells, the
// wave scroller must come as sixel pictures, a screenshot showing one of its frames in its colours
// in their places, the end of the call must be said on the page with an offer to call again, and
// a visitor who closes the page must end the door as a caller who hangs up does. An address of another kind is never
// called, and a phone shows the whole screen.

import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { check, checkedPage, finish, freePort, launchChromium, openPage, recordingRelay, serve,
         telnetParts, waitForListener } from "./browser_support.mjs";

const { values: args } = parseArgs({
  options: {
    advert: { type: "string" },
    page: { type: "string" },
    "scroller-match": { type: "string" },
    chromium: { type: "string" },
    gateway: { type: "string" },
    socat: { type: "string" },
    source: { type: "string" },
    "bulletin-html": { type: "string" },
  },
});

// The board's own contact data, so that the contact screen's lines follow from them.
const BOARD = { phone: "+49 04521 123456", fidonet: "2:240/123", ranet: "88:4402/777" };
const RING_NOW = " RING NOW - 04521 123456 : The Quillmoor BBS";
const NETWORK = " Fido 2:240/123 RANet 88:4402/777 ";
// The framed screen's top row: the image's shading, light, medium, dark and back.
const SHADING = "░".repeat(14) + "▒".repeat(16) + "▓".repeat(20) + "▒".repeat(16) + "░".repeat(14);
// The door's questions before its first screen, and what xterm.js with its image add-on answers to
// each (the colours are the page's PC palette; sixel among the device attributes, cells of 8 x 16
// pixels in the VGA font at 16 px, the sixel area of the whole screen); null where it stays silent,
// which keeps no one waiting: the door's wait ends at the device attributes, or at a round's last
// cursor position.
const XTERM_ANSWERS = [
  { name: "the cursor position", question: "\x1b[6n", answer: /\x1b\[\d+;\d+R/g },
  { name: "CTerm's device attributes", question: "\x1b[<c", answer: null },
  { name: "the device attributes", question: "\x1b[c", answer: /\x1b\[\?62;4;9;22c/g },
  // One answer a colour; the last, white, tells that all came.
  { name: "the palette's 16 colours",
    question: `\x1b]4;${[...Array(16).keys()].map((colour) => `${colour};?`).join(";")}\x1b\\`,
    answer: /\x1b\]4;15;rgb:ffff\/ffff\/ffff\x1b\\/g },
  { name: "kitty graphics", question: "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", answer: null },
  { name: "left and right margins", question: "\x1b[?69$p", answer: /\x1b\[\?69;0\$y/g },
  { name: "the cell size", question: "\x1b[16t", answer: /\x1b\[6;16;8t/g },
  { name: "the window size", question: "\x1b[14t", answer: /\x1b\[4;400;640t/g },
  { name: "the sixel area", question: "\x1b[?2;1;0S", answer: /\x1b\[\?2;0;640;400S/g },
];
// What a question to a terminal looks like: a report or attributes request, a window or mode
// query, a graphics attributes query, a colour query, a kitty graphics query.
const ANY_QUESTION =
  /\x1b\[[<>=?]?[\d;]*[nct]|\x1b\[[?\d;]*\$p|\x1b\[\?[\d;]*S|\x1b\][\d;]*\?|\x1b_G[^\x1b]*a=q/g;
// The door asks its questions within 1.5 s; a screen later than this waited for an answer.
const FIRST_SCREEN_MS = 1200;
const HANG_UP_MS = 1000;

// Each call's door writes its exit code, once it has ended, into status.PID. socat ends its child
// with SIGTERM half a second after the caller's side closed; the script outlives that to tell how
// the door ended, whenever it did.
function writeDoorScript(dir) {
  const script = path.join(dir, "door.sh");
  fs.writeFileSync(script, "#!/bin/sh\ntrap '' TERM\n" +
                           '"$LIVE_DOOR_ADVERT" 2>>"$LIVE_DOOR_DIR/door.log"\n' +
                           'echo $? >"$LIVE_DOOR_DIR/status.$$"\n');
  fs.chmodSync(script, 0o755);
  return script;
}

// The exit code of the next door to end, or null after timeout_ms; `ended` holds the status files
// of the doors seen ending before.
async function nextDoorExit(dir, ended, timeout_ms) {
  const start = Date.now();
  for (;;) {
    const status = fs.readdirSync(dir).find((name) => name.startsWith("status.") && !ended.has(name));
    if (status !== undefined) {
      ended.add(status);
      return fs.readFileSync(path.join(dir, status), "utf8").trim();
    }
    if (Date.now() - start > timeout_ms) return null;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// The terminal's rows as the page shows them, 80 cells each.
async function shownRows(page) {
  return page.evaluate(() => [...document.querySelectorAll("#door-terminal .xterm-rows > div")]
    .map((row) => row.textContent.replaceAll("\u00a0", " ").padEnd(80)));
}

// Waits until `wanted(rows, value)` holds (it runs in the page: it sees nothing of the test but
// `value`); the page's clock in ms when it did, or null after timeout_ms.
async function whenShown(page, wanted, timeout_ms, value = null) {
  try {
    const handle = await page.waitForFunction((source, value) => {
      const rows = [...document.querySelectorAll("#door-terminal .xterm-rows > div")]
        .map((row) => row.textContent.replaceAll("\u00a0", " ").padEnd(80));
      return new Function("rows", "value", `return (${source})(rows, value)`)(rows, value) &&
             performance.now();
    }, { timeout: timeout_ms, polling: 10 }, wanted.toString(), value);
    return handle.jsonValue();
  } catch {
    return null;
  }
}

async function statusLine(page) {
  return page.evaluate(() => ({
    text: document.getElementById("call-status-text").textContent,
    offersCall: !document.getElementById("call-again").hidden,
  }));
}

// The page's clock in ms when the gateway took the call; the test goes no further without it.
async function connectedAt(page) {
  const handle = await page.waitForFunction(
    () => document.getElementById("call-status-text").textContent.startsWith("Connected") &&
          performance.now(), { timeout: 10000, polling: 5 }).catch(() => null);
  if (handle === null) throw new Error(`the call never began: ${JSON.stringify(await statusLine(page))}`);
  return handle.jsonValue();
}


const at = (rows, row, column, length) => rows[row - 1].slice(column - 1, column - 1 + length);

// A whole call: greeting, framed screen, contact screen, scroller and the closing line, moved on
// by the visitor's keys (Space, a letter, Esc), and the page's line at the end.
// Each question the door asks before its greeting must be one whose answer xterm.js is known to
// give, or to keep; each answer it gives must have come, the cursor's first two one column apart
// over the door's UTF-8 character.
function checkAnswers(call) {
  const fromDoor = telnetParts(Buffer.concat(call.fromDoor));
  let questions = fromDoor.data.slice(0, Math.max(0, fromDoor.data.indexOf(" Detected")));
  const toDoor = telnetParts(Buffer.concat(call.toDoor));
  const answers = toDoor.data;
  // The door as the telnet end offers its echo and go-ahead suppression and asks for the
  // caller's and the window size: the page agrees as a telnet client, the size the PC's.
  check(JSON.stringify(fromDoor.commands) === JSON.stringify(["WILL 1", "WILL 3", "DO 3", "DO 31"]),
        `the door's telnet commands: ${fromDoor.commands}`);
  check(JSON.stringify(toDoor.commands) === JSON.stringify(["DO 1", "DO 3", "WILL 3", "WILL 31", "SB 31 0 80 0 25"]),
        `the page's telnet answers: ${toDoor.commands}`);
  for (const { name, question, answer } of XTERM_ANSWERS) {
    const asked = questions.split(question).length - 1;
    questions = questions.replaceAll(question, "");
    const answered = answer === null ? 0 : (answers.match(answer) ?? []).length;
    check(answer === null || answered >= asked, `${name}: asked ${asked} times, answered ${answered}`);
    console.log(`${name}: asked ${asked}, ${answer === null ? "no answer, as xterm.js gives none" : `answered ${answered}`}`);
  }
  const unknown = questions.match(ANY_QUESTION) ?? [];
  check(unknown.length === 0, `the door asks ${JSON.stringify(unknown)}, whose answers from xterm.js this test does not know`);
  check(answers.startsWith("\x1b[1;1R\x1b[1;2R"), `the cursor's first answers: ${JSON.stringify(answers.slice(0, 16))}`);
}

async function wholeCall(page, dir, ended, calls) {
  const opened = await connectedAt(page);
  const greeted = await whenShown(page, (rows) => rows[1].includes(" Detected"), 5000);
  check(greeted !== null, "no greeting came");
  if (greeted !== null) {
    check(greeted - opened < FIRST_SCREEN_MS,
          `the greeting came ${Math.round(greeted - opened)} ms after the call began`);
    console.log(`greeting ${Math.round(greeted - opened)} ms after the call began`);
  }
  check(calls.length === 1, `${calls.length} calls reached the door`);
  if (calls.length > 0) checkAnswers(calls[0]);
  const framed = await whenShown(page, (rows) => rows[0].startsWith("░░"), 10000);
  check(framed !== null, "no framed screen came");
  const rows = await shownRows(page);
  check(rows[0] === SHADING, `the framed screen's top row is ${JSON.stringify(rows[0])}`);
  check(rows.length === 25, `the terminal shows ${rows.length} rows`);

  await page.keyboard.press("Space");
  const contact = await whenShown(page, (rows) => rows[4].includes("RING NOW"), 15000);
  check(contact !== null, "Space did not move on to the contact screen");
  const contactRows = await shownRows(page);
  check(at(contactRows, 5, 15, RING_NOW.length) === RING_NOW,
        `row 5 from column 15: ${JSON.stringify(contactRows[4])}`);
  check(at(contactRows, 16, 20, NETWORK.length) === NETWORK,
        `row 16 from column 20: ${JSON.stringify(contactRows[15])}`);

  // A letter ends the contact screen; the scroller's pictures come 2 s and two fades after the
  // screen is cleared, and Esc, a lone ESC byte from the terminal, ends it.
  await page.keyboard.press("q");
  const cleared = await whenShown(page, (rows) => rows.every((row) => row.trim() === ""), 15000);
  check(cleared !== null, "the contact screen's key did not clear the screen");
  const pictures = await scrollerPictures(page, dir);
  check(pictures.lit_share >= 0.9 && pictures.picture_share >= 0.97,
        `the scroller's pictures: best frame ${pictures.frame}, ${pictures.lit_share} of its lit pixels ` +
        `and ${pictures.picture_share} of all in their colours`);
  console.log(`the scroller as sixel pictures: frame ${pictures.frame}, ${pictures.lit_share} of its ` +
              `lit pixels and ${pictures.picture_share} of all in their colours`);
  const sent = Buffer.concat(calls[0]?.fromDoor ?? []).toString("latin1");
  check(sent.includes("\x1bP0;1;0q"), "the door sent the browser no sixel picture");
  await page.keyboard.press("Escape");
  const closed = await whenShown(page, (rows) => rows[11].includes("RING NOW"), 15000);
  check(closed !== null, "no closing line came after the scroller's key");
  if (closed !== null) {
    const closing = await shownRows(page);
    check(at(closing, 12, 15, RING_NOW.length) === RING_NOW,
          `row 12 from column 15: ${JSON.stringify(closing[11])}`);
  }
  await page.waitForFunction(() => !document.getElementById("call-again").hidden,
                             { timeout: 5000 }).catch(() => {});
  const line = await statusLine(page);
  check(line.text === "The call has ended." && line.offersCall,
        `after the door ended the page says ${JSON.stringify(line)}`);
  const exit = await nextDoorExit(dir, ended, 5000);
  check(exit === "0", `the door that ran the whole advert ended with ${exit}`);
}

// Screenshots of the terminal during the scroller, each judged against the scroller's frames,
// until one shows a frame (or 20 s have gone): the best match.
async function scrollerPictures(page, dir) {
  const screen = await page.evaluate(() =>
    document.querySelector("#door-terminal .xterm-screen").getBoundingClientRect().toJSON());
  const shot = path.join(dir, "scroller.png");
  let best = { frame: -1, lit_share: 0, picture_share: 0 };
  for (const until = Date.now() + 20000; Date.now() < until;) {
    await page.screenshot({ path: shot, clip: { x: screen.x, y: screen.y, width: screen.width, height: screen.height } });
    const match = JSON.parse(execFileSync(args["scroller-match"], [shot], { encoding: "utf8" }));
    if (match.lit_share > best.lit_share) best = match;
    if (match.lit_share >= 0.9 && match.picture_share >= 0.97) break;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  return best;
}

// Calls again from the same page, ends the framed screen with Enter, then closes the page on the
// fade: the door must end as on a hang-up.
async function hangUp(page, dir, ended) {
  await page.click("#call-again");
  const opened = await connectedAt(page);
  const greeted = await whenShown(page, (rows) => rows[1].includes(" Detected"), 5000);
  check(greeted !== null, "calling again brought no greeting");
  check(greeted === null || greeted - opened < FIRST_SCREEN_MS, "calling again waited for an answer");
  check(await whenShown(page, (rows, shading) => rows[0] === shading, 10000, SHADING) !== null,
        "calling again brought no framed screen");
  await page.keyboard.press("Enter");
  // The window inside the frame is cleared once the key is taken.
  const cleared = await whenShown(page, (rows) => rows.slice(5, 15).every((row) => row.slice(7, 71).trim() === ""), 5000);
  check(cleared !== null, "Enter did not end the framed screen");
  const closedAt = Date.now();
  await page.close();
  const exit = await nextDoorExit(dir, ended, 5000);
  const took = Date.now() - closedAt;
  check(exit === "1" && took < HANG_UP_MS,
        `the door ended with ${exit} ${took} ms after the page closed`);
  console.log(`the door ended with ${exit} ${took} ms after the page closed`);
}

// A link to the page may name any address: only a WebSocket's is called, the rest is refused on
// the page's line, with nothing to call again.
async function refusedAddresses(browser, pageUrl) {
  for (const address of ["javascript:alert(1)", "http://127.0.0.1:1/door", "file:///etc/passwd",
                         "ws://[bad", "data:text/html,<script>1</script>"]) {
    const page = await openPage(browser, `${pageUrl}?ws=${encodeURIComponent(address)}`);
    const line = await statusLine(page);
    check(line.text === "The door's address must begin with ws:// or wss://." && !line.offersCall,
          `?ws=${address}: the page says ${JSON.stringify(line)}`);
    await page.close();
  }
}

// Closing the page ends the door within a second, every time: 50 calls, each closed at another
// moment of its first seconds (the greeting, its wait, the fades, the framed screen).
const CLOSES = 50;
async function closesEndTheDoor(browser, pageUrl, dir, ended) {
  const took = [];
  for (let i = 0; i < CLOSES; i += 1) {
    const page = await openPage(browser, pageUrl);
    await connectedAt(page);
    await new Promise((resolve) => setTimeout(resolve, (i * 97) % 3000));
    const closedAt = Date.now();
    await page.close();
    const exit = await nextDoorExit(dir, ended, 5000);
    took.push(exit === null ? Infinity : Date.now() - closedAt);
  }
  const sorted = [...took].sort((a, b) => a - b);
  const worst = sorted.at(-1), median = sorted[Math.floor(sorted.length / 2)];
  check(worst < HANG_UP_MS, `of ${CLOSES} closes the slowest ended the door after ${worst} ms`);
  console.log(`${CLOSES} closes of the page: the door ended after ${median} ms (median), ${worst} ms at most`);
}

// A link may name only the page's own host, or a gateway the page was built with: a WebSocket of
// another host is never called, with nothing to call again.
async function otherHosts(browser, pageUrl) {
  const reached = [];
  const stranger = net.createServer((socket) => { reached.push(socket.remoteAddress); socket.destroy(); });
  await new Promise((resolve) => stranger.listen(0, "127.0.0.1", resolve));
  const port = stranger.address().port;
  try {
    for (const address of [`ws://localhost:${port}/`, `wss://localhost:${port}/door`, `ws://127.0.0.2:${port}/`,
                           `ws://user@localhost:${port}/`, `ws://[::1]:${port}/`]) {
      const page = await openPage(browser, `${pageUrl}?ws=${encodeURIComponent(address)}`);
      await new Promise((resolve) => setTimeout(resolve, 300));
      const line = await statusLine(page);
      check(line.text.startsWith("This page calls only its own board, not ") && !line.offersCall,
            `?ws=${address}: the page says ${JSON.stringify(line)}`);
      await page.keyboard.press("Enter");
      await page.close();
    }
    await new Promise((resolve) => setTimeout(resolve, 300));
    check(reached.length === 0, `links to other hosts reached a server ${reached.length} times`);
  } finally {
    stranger.close();
  }
}

// A page built with the board's gateways calls one of them from a link.
async function listedGateway(browser, gatewayPort, calls) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "listed-gateway-"));
  const web = path.join(dir, "web");
  execFileSync(path.join(args.source, "docs/web/build-page"),
    [web, path.join(args.source, "docs/web/bulletin.ans"), path.join(args.source, "docs/advert.cast"),
     args["bulletin-html"]],
    { stdio: "inherit", env: { ...process.env, BOARD_GATEWAYS: `wss://elsewhere.example ws://localhost:${gatewayPort}` } });
  const listed = await serve(web);
  try {
    const before = calls.length;
    const page = await openPage(browser, `http://127.0.0.1:${listed.address().port}/live.html` +
                                         `?ws=${encodeURIComponent(`ws://localhost:${gatewayPort}/`)}`);
    await connectedAt(page);
    check(calls.length === before + 1, "a listed gateway was not called");
    await page.close();
  } finally {
    listed.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// On a phone the whole 80 x 25 screen shows, its letters smaller, and the page never scrolls
// sideways.
async function fitsPhone(browser, pageUrl) {
  const page = await checkedPage(browser);
  await page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true });
  await page.goto(`${pageUrl}?ws=${encodeURIComponent("ws://127.0.0.1:1/")}`, { waitUntil: "load" });
  // The terminal opens once its font is in.
  await page.waitForSelector("#door-terminal .xterm-screen");
  const shown = await page.evaluate(() => ({
    pageWidth: document.documentElement.scrollWidth,
    viewWidth: document.documentElement.clientWidth,
    screenRight: document.querySelector("#door-terminal .xterm-screen").getBoundingClientRect().right,
  }));
  check(shown.pageWidth <= shown.viewWidth && shown.screenRight <= shown.viewWidth,
        `on a phone: ${JSON.stringify(shown)}`);
  await page.close();
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "live-door-"));
const children = [];
let browser, server, relay;
try {
  const doorPort = await freePort();
  const gatewayPort = await freePort();
  children.push(spawn(args.socat, [`TCP-LISTEN:${doorPort},bind=127.0.0.1,reuseaddr,fork`,
                                   `EXEC:${writeDoorScript(dir)}`], {
    stdio: "ignore",
    env: {
      PATH: process.env.PATH, LIVE_DOOR_ADVERT: args.advert, LIVE_DOOR_DIR: dir,
      ADVERT_DISPLAY: "ansi", ADVERT_TELNET: "yes", ADVERT_PHONE: BOARD.phone,
      ADVERT_FIDONET: BOARD.fidonet, ADVERT_RANET: BOARD.ranet,
    },
  }));
  // Between the gateway and the door, a relay keeps what the calls carry.
  const calls = [];
  relay = await recordingRelay(doorPort, calls);
  children.push(spawn(args.gateway, [`127.0.0.1:${gatewayPort}`, `127.0.0.1:${relay.address().port}`],
                      { stdio: ["ignore", "ignore", "ignore"] }));
  await waitForListener(doorPort);
  await waitForListener(gatewayPort);
  server = await serve(args.page);
  browser = await launchChromium(args.chromium);
  const pageUrl = `http://127.0.0.1:${server.address().port}/live.html`;
  await refusedAddresses(browser, pageUrl);
  await otherHosts(browser, pageUrl);
  await fitsPhone(browser, pageUrl);
  const page = await openPage(browser, `${pageUrl}?ws=${encodeURIComponent(`ws://127.0.0.1:${gatewayPort}/`)}`);
  const ended = new Set();
  await wholeCall(page, dir, ended, calls);
  await hangUp(page, dir, ended);
  await listedGateway(browser, gatewayPort, calls);
  await closesEndTheDoor(browser, `${pageUrl}?ws=${encodeURIComponent(`ws://127.0.0.1:${gatewayPort}/`)}`, dir, ended);
} finally {
  await browser?.close();
  server?.close();
  relay?.close();
  for (const child of children) child.kill();
  const log = path.join(dir, "door.log");
  if (fs.existsSync(log)) process.stdout.write("the doors' messages:\n" + fs.readFileSync(log, "utf8"));
  fs.rmSync(dir, { recursive: true, force: true });
}
finish("the live door shows the advert's screens in the browser and hangs up with the page");
