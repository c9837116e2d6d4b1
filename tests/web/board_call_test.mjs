// The board's web terminal calling a board: a small telnet server on 127.0.0.1 stands in for a BBS
// package's, behind the door's gateway (door_gateway), and live.html calls it from chromium. The
// board's greeting, in code page 437, must be drawn; the page must answer the board's options as a
// telnet client does (its window the PC's 80 x 25, its terminal type "ANSI"); the visitor's keys
// must reach the board, and on a phone the key bar's keys each as its key's bytes; after the board
// hangs up a key calls again. A gateway whose board is down makes the page say that the board did
// not answer. The gateway itself: beyond its callers the next one gets one line and is closed, a
// frame larger than its bound closes the call before the gateway reads it (its processor time is
// measured for a 16 MiB one), a frame at the bound goes through whole, a request that is no
// WebSocket's is answered so and closed.

import { spawn } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import net from "node:net";
import { parseArgs } from "node:util";
import { check, checkedPage, finish, freePort, launchChromium, openPage, serve, telnetParts,
         waitForListener } from "./browser_support.mjs";

const { values: args } = parseArgs({
  options: { page: { type: "string" }, chromium: { type: "string" }, gateway: { type: "string" } },
});

const IAC = 255, DO = 253, WILL = 251, SB = 250, SE = 240;
const BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31;
// What the board sends first: its options, as a BBS package's telnet server asks them, and its
// greeting in code page 437 (a double frame of 0xC9 0xCD 0xBB 0xBA 0xC8 0xBC).
const BOARD_OPTIONS = [IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, TTYPE, IAC, DO, NAWS, IAC, DO, BINARY,
                       IAC, WILL, BINARY, IAC, SB, TTYPE, 1, IAC, SE];
const FRAME_TOP = "╔" + "═".repeat(30) + "╗", FRAME_BOTTOM = "╚" + "═".repeat(30) + "╝";
const WELCOME = "║ Welcome to the Quillmoor BBS ║";
const GREETING = Buffer.concat([
  Buffer.from([0xc9, ...Array(30).fill(0xcd), 0xbb]), Buffer.from("\r\n"),
  Buffer.from([0xba]), Buffer.from(" Welcome to the Quillmoor BBS "), Buffer.from([0xba]), Buffer.from("\r\n"),
  Buffer.from([0xc8, ...Array(30).fill(0xcd), 0xbc]), Buffer.from("\r\nYour name? "),
]);
// A telnet client's answers to them, in order.
const CLIENT_ANSWERS = ["DO 1", "DO 3", "WILL 24", "WILL 31", "SB 31 0 80 0 25", "WILL 0", "DO 0", "SB 24 0 65 78 83 73"];
const KEY_BAR = [
  { key: "escape", bytes: "\x1b" }, { key: "ctrl-c", bytes: "\x03" }, { key: "left", bytes: "\x1b[D" },
  { key: "up", bytes: "\x1b[A" }, { key: "down", bytes: "\x1b[B" }, { key: "right", bytes: "\x1b[C" },
  { key: "space", bytes: " " }, { key: "enter", bytes: "\r" },
];
const CALLERS = 2;
const LARGEST_FRAME = 65536;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The stand-in board: each call's bytes from the page, and a way to hang up.
async function standInBoard() {
  const calls = [];
  const server = net.createServer((socket) => {
    const call = { received: Buffer.alloc(0), socket };
    calls.push(call);
    socket.on("data", (chunk) => {
      call.received = Buffer.concat([call.received, chunk]);
      if (telnetParts(call.received).data.endsWith("bye\r")) socket.end();
    });
    socket.on("error", () => {});
    socket.write(Buffer.from(BOARD_OPTIONS));
    socket.write(GREETING);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, calls };
}


function startGateway(boardPort, gatewayPort) {
  const gateway = spawn(args.gateway, ["--callers", String(CALLERS), "--largest-frame", String(LARGEST_FRAME),
                                       `127.0.0.1:${gatewayPort}`, `127.0.0.1:${boardPort}`], { stdio: "inherit" });
  return gateway;
}

async function shownRows(page) {
  return page.evaluate(() => [...document.querySelectorAll("#door-terminal .xterm-rows > div")]
    .map((row) => row.textContent.replaceAll("\u00a0", " ")));
}

async function waitFor(what, test, timeout_ms = 5000) {
  const start = Date.now();
  while (Date.now() - start < timeout_ms) {
    if (await test()) return true;
    await sleep(20);
  }
  check(false, `${what} did not happen within ${timeout_ms} ms`);
  return false;
}

async function statusText(page) {
  return page.evaluate(() => document.getElementById("call-status-text").textContent);
}

// The greeting, the telnet answers, the keys, and a new call by a key after the board hung up.
async function callTheBoard(browser, pageUrl, board) {
  const page = await checkedPage(browser);
  await page.setViewport({ width: 1280, height: 1024 });
  const loading = Date.now();
  await page.goto(pageUrl, { waitUntil: "load" });
  const greeted = await waitFor("the greeting", async () => (await shownRows(page)).some((row) => row.includes("Your name?")));
  console.log(`the page's load to the board's greeting: ${Date.now() - loading} ms`);
  const rows = await shownRows(page);
  check(greeted && rows[0].startsWith(FRAME_TOP) && rows[1].startsWith(WELCOME) && rows[2].startsWith(FRAME_BOTTOM),
        `the greeting is drawn as ${JSON.stringify(rows.slice(0, 4))}`);
  const call = board.calls.at(-1);
  await waitFor("the telnet answers", () => telnetParts(call.received).commands.length >= CLIENT_ANSWERS.length);
  const { commands } = telnetParts(call.received);
  check(JSON.stringify(commands) === JSON.stringify(CLIENT_ANSWERS), `the page answered ${JSON.stringify(commands)}`);

  await page.keyboard.type("guest");
  await page.keyboard.press("Enter");
  await page.keyboard.type("bye");
  await page.keyboard.press("Enter");
  await waitFor("the board's hang-up", async () => (await statusText(page)) === "The call has ended.");
  const { data } = telnetParts(call.received);
  check(data === "guest\rbye\r", `the keys reached the board as ${JSON.stringify(data)}`);
  const hint = await page.evaluate(() => !document.getElementById("call-again").hidden &&
                                         !document.getElementById("call-again-hint").hidden);
  check(hint, "after the call the page offers no new call");
  const before = board.calls.length;
  await page.keyboard.press("x");
  await waitFor("a new call by a key", () => board.calls.length === before + 1);
  await page.close();
}

// On a phone: the key bar under the terminal, each key's bytes at the board, the keyboard's focus
// kept in the terminal, and the terminal as wide as the screen at most.
async function phoneKeys(browser, pageUrl, board) {
  const page = await checkedPage(browser);
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await page.goto(pageUrl, { waitUntil: "load" });
  await waitFor("the phone's greeting", async () => (await shownRows(page)).some((row) => row.includes("Your name?")));
  const call = board.calls.at(-1);
  const shown = await page.evaluate(() => ({
    bar: !document.getElementById("key-bar").hidden,
    barBottom: document.getElementById("key-bar").getBoundingClientRect().top,
    terminalBottom: document.querySelector("#door-terminal").getBoundingClientRect().bottom,
    screenRight: document.querySelector("#door-terminal .xterm-screen").getBoundingClientRect().right,
    viewWidth: document.documentElement.clientWidth, pageWidth: document.documentElement.scrollWidth,
  }));
  check(shown.bar && shown.barBottom >= shown.terminalBottom, `the key bar under the terminal: ${JSON.stringify(shown)}`);
  check(shown.screenRight <= shown.viewWidth && shown.pageWidth <= shown.viewWidth, `on a phone: ${JSON.stringify(shown)}`);
  // A tap on the terminal gives the focus to its keyboard input.
  await page.tap("#door-terminal .xterm-screen");
  const focused = () => page.evaluate(() => document.activeElement?.classList.contains("xterm-helper-textarea"));
  check(await focused(), "a tap on the terminal did not focus its input");
  for (const { key, bytes } of KEY_BAR) {
    const before = telnetParts(call.received).data.length;
    await page.tap(`#key-bar button[data-key="${key}"]`);
    const reached = await waitFor(`the key bar's ${key}`, () => telnetParts(call.received).data.length >= before + bytes.length, 3000);
    const got = telnetParts(call.received).data.slice(before);
    check(reached && got === bytes, `the key bar's ${key} reached the board as ${JSON.stringify(got)}`);
  }
  check(await focused(), "the key bar took the focus from the terminal");
  await page.close();
}

// A WebSocket's opening, by hand: the socket, once the gateway's answer has come, and that answer.
async function rawWebSocket(port) {
  const socket = net.connect(port, "127.0.0.1");
  const key = crypto.randomBytes(16).toString("base64");
  socket.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
               `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
  let received = Buffer.alloc(0);
  socket.on("data", (chunk) => { received = Buffer.concat([received, chunk]); });
  socket.on("error", () => {});
  const closed = new Promise((resolve) => socket.on("close", resolve));
  await waitFor("the gateway's answer", () => received.includes("\r\n\r\n"));
  const accept = crypto.createHash("sha1").update(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest("base64");
  check(received.toString("latin1").includes(`Sec-WebSocket-Accept: ${accept}\r\n`), "the gateway's accept key is wrong");
  return { socket, closed, received: () => received.subarray(received.indexOf("\r\n\r\n") + 4) };
}

function maskedHeader(opcode, length) {
  const mask = crypto.randomBytes(4);
  const size = length < 126 ? [length] : length < 65536 ? [126, length >> 8, length & 255]
             : [127, ...Buffer.from(BigInt(length).toString(16).padStart(16, "0"), "hex")];
  return { header: Buffer.from([0x80 | opcode, 0x80 | size[0], ...size.slice(1), ...mask]), mask };
}

function masked(payload, mask) { return Buffer.from(payload.map((byte, i) => byte ^ mask[i % 4])); }

// The gateway's processor time so far, in seconds.
function cpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

// Beyond its callers the next gets one line and is closed, the board never called for it.
async function beyondTheCap(browser, pageUrl, board) {
  const pages = [];
  for (let i = 0; i < CALLERS; i += 1) {
    const page = await openPage(browser, pageUrl);
    await waitFor(`caller ${i + 1}'s greeting`, async () => (await shownRows(page)).some((row) => row.includes("Your name?")));
    pages.push(page);
  }
  const calls = board.calls.length;
  const extra = await openPage(browser, pageUrl);
  await waitFor("the busy caller's end", async () => (await statusText(extra)) === "The call has ended.");
  const busy = `All ${CALLERS} of the board's web lines are busy.`;
  await waitFor("the busy line", async () => (await shownRows(extra)).some((row) => row.includes(busy)));
  check(board.calls.length === calls, "the caller beyond the lines reached the board");
  console.log(`the gateway's cap: ${CALLERS} calls at once; the next got one line and was closed`);
  for (const page of [extra, ...pages]) await page.close();
  await sleep(200);
}

// Frames: one at the bound goes through whole; one of 16 MiB closes the call with 1009 before
// it is read, at a processor cost measured.
async function frameBounds(gatewayPort, gatewayPid, board) {
  const calls = board.calls.length;
  const near = await rawWebSocket(gatewayPort);
  await waitFor("the raw caller's board", () => board.calls.length === calls + 1);
  const call = board.calls.at(-1);
  const payload = crypto.randomBytes(LARGEST_FRAME);
  const { header, mask } = maskedHeader(2, payload.length);
  near.socket.write(Buffer.concat([header, masked([...payload], mask)]));
  await waitFor("the frame at the bound", () => call.received.length >= payload.length, 5000);
  check(call.received.equals(payload), `a frame at the bound reached the board as ${call.received.length} bytes, not whole`);
  near.socket.destroy();

  const big = await rawWebSocket(gatewayPort);
  const before = cpuSeconds(gatewayPid);
  const huge = 16 * 1024 * 1024;
  const { header: bigHeader, mask: bigMask } = maskedHeader(2, huge);
  big.socket.write(bigHeader);
  const chunk = masked([...Buffer.alloc(65536, 0x41)], bigMask);
  for (let sent = 0; sent < huge && !big.socket.destroyed; sent += chunk.length) {
    if (!big.socket.write(chunk)) await Promise.race([new Promise((resolve) => big.socket.once("drain", resolve)), big.closed]);
  }
  await Promise.race([big.closed, sleep(5000)]);
  const cost = cpuSeconds(gatewayPid) - before;
  const answer = big.received();
  const closeAt = answer.indexOf(Buffer.from([0x88]));
  check(closeAt >= 0 && answer.readUInt16BE(closeAt + 2) === 1009, `a 16 MiB frame got ${JSON.stringify([...answer.subarray(-8)])}`);
  check(cost < 0.5, `a 16 MiB frame cost the gateway ${cost} s of processor time`);
  console.log(`a 16 MiB frame: closed with 1009, ${cost.toFixed(2)} s of the gateway's processor time`);
}

// A request that is no WebSocket's is answered 426 and closed, also when the client has sent
// its last byte with it.
async function notAWebSocket(gatewayPort) {
  for (const send of ["write", "end"]) {
    const socket = net.connect(gatewayPort, "127.0.0.1");
    let answer = "";
    socket.on("data", (chunk) => { answer += chunk.toString("latin1"); });
    socket[send]("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    await new Promise((resolve) => socket.on("close", resolve));
    check(answer.startsWith("HTTP/1.1 426 "), `a plain request (${send}) got ${JSON.stringify(answer.slice(0, 40))}`);
  }
}

// A gateway whose board is down: the page says the board did not answer.
async function boardDown(browser, pageBase, children) {
  const deadPort = await freePort();
  const gatewayPort = await freePort();
  children.push(startGateway(deadPort, gatewayPort));
  await waitForListener(gatewayPort);
  const page = await openPage(browser, `${pageBase}?ws=${encodeURIComponent(`ws://127.0.0.1:${gatewayPort}/`)}`);
  await waitFor("the page's line", async () => (await statusText(page)) !== "Calling the board...");
  const text = await statusText(page);
  check(text === "The board did not answer.", `with the board down the page says ${JSON.stringify(text)}`);
  await page.close();
}

const children = [];
let browser, pages, board;
try {
  board = await standInBoard();
  const gatewayPort = await freePort();
  const gateway = startGateway(board.server.address().port, gatewayPort);
  children.push(gateway);
  await waitForListener(gatewayPort);
  pages = await serve(args.page);
  browser = await launchChromium(args.chromium);
  const pageBase = `http://127.0.0.1:${pages.address().port}/live.html`;
  const pageUrl = `${pageBase}?ws=${encodeURIComponent(`ws://127.0.0.1:${gatewayPort}/`)}`;
  await callTheBoard(browser, pageUrl, board);
  await phoneKeys(browser, pageUrl, board);
  await beyondTheCap(browser, pageUrl, board);
  await frameBounds(gatewayPort, gateway.pid, board);
  await notAWebSocket(gatewayPort);
  await boardDown(browser, pageBase, children);
} finally {
  await browser?.close();
  pages?.close();
  board?.server.close();
  for (const call of board?.calls ?? []) call.socket.destroy();
  for (const child of children) child.kill();
}
finish("the board's web terminal calls a telnet board through the gateway, within its bounds");
