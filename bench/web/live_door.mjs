// The live door's cost: the built advert as the door behind socat, called once by a UTF-8 telnet
// caller with pictures (libvterm answering as the page's xterm.js with its image add-on,
// bench/web/telnet_caller.cpp) and once by live.html in chromium through the door's gateway
// (door_gateway), Enter at 8 s, 16 s and 31 s of each call; both get the scroller as sixel pictures of 640 x 384 pixels. Then,
// for comparison, by a sixel terminal of cells of 10 x 20, by a telnet caller answering as xterm
// (no pictures) and by one whose terminal keeps no palette, which gets the fades as colours of
// cells. A relay between the callers and socat keeps what the door sends, for its bytes and its
// frames, and those of the scroller's pictures; /usr/bin/time gives the door's processor time.
// Usage: node live_door.mjs --advert A --page WEB_DIR --caller TELNET_CALLER --chromium C --gateway G

import { execFile, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { freePort, launchChromium, openPage, recordingRelay, serve, waitForListener } from "../../tests/web/browser_support.mjs";

const { values: args } = parseArgs({
  options: { advert: { type: "string" }, page: { type: "string" }, caller: { type: "string" },
             chromium: { type: "string" }, gateway: { type: "string" } },
});
const KEYS_MS = [8000, 16000, 31000];
const FRAME_END = Buffer.from("\x1b[6n");
const PICTURE_START = Buffer.from("\x1bP0;1;0q");
const PICTURE_END = Buffer.from("\x1b\\");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function countOf(bytes, what) {
  let count = 0;
  for (let at = bytes.indexOf(what); at >= 0; at = bytes.indexOf(what, at + 1)) count += 1;
  return count;
}

// What the door sent in a call, and its frames (each ends with a cursor position request); and the
// scroller's, from its first picture to the end of its last.
function doorOutput(call) {
  const bytes = Buffer.concat(call.fromDoor);
  const first = bytes.indexOf(PICTURE_START), last = bytes.lastIndexOf(PICTURE_START);
  const scroller = first < 0 ? null : bytes.subarray(first, bytes.indexOf(PICTURE_END, last) + PICTURE_END.length);
  return {
    bytes: bytes.length, frames: countOf(bytes, FRAME_END),
    scrollerBytes: scroller?.length ?? 0, scrollerFrames: scroller ? countOf(scroller, PICTURE_START) : 0,
  };
}

async function doorCpu(dir, ended) {
  for (let tries = 0; tries < 500; tries += 1) {
    const file = fs.readdirSync(dir).find((name) => name.startsWith("cpu.") && !ended.has(name));
    if (file && fs.readFileSync(path.join(dir, file), "utf8").trim() !== "") {
      ended.add(file);
      const [user, system, wall] = fs.readFileSync(path.join(dir, file), "utf8").trim().split(/\s+/).map(Number);
      return { cpu: user + system, wall };
    }
    await sleep(20);
  }
  return { cpu: NaN, wall: NaN };
}

async function browserCall(gatewayPort) {
  const browser = await launchChromium(args.chromium);
  try {
    const pages = await serve(args.page);
    const page = await openPage(browser, `http://127.0.0.1:${pages.address().port}/live.html` +
                                         `?ws=${encodeURIComponent(`ws://127.0.0.1:${gatewayPort}/`)}`);
    const start = Date.now();
    for (const at of KEYS_MS) {
      await sleep(at - (Date.now() - start));
      await page.keyboard.press("Enter");
    }
    await page.waitForFunction(() => !document.getElementById("call-again").hidden, { timeout: 30000 });
    pages.close();
  } finally {
    await browser.close();
  }
}

function telnetCall(port, ...how) {
  return new Promise((resolve, reject) =>
    execFile(args.caller, [String(port), ...how], (error) => (error ? reject(error) : resolve())));
}

// A door's end behind socat, with the recording relay and the gateway in front of it.
async function doorEnd(dir, script, children, servers) {
  const doorPort = await freePort();
  children.push(spawn("socat", [`TCP-LISTEN:${doorPort},bind=127.0.0.1,reuseaddr,fork`, `EXEC:${script}`], {
    stdio: "ignore",
    env: { PATH: process.env.PATH, BENCH_DIR: dir, BENCH_ADVERT: args.advert, ADVERT_DISPLAY: "ansi" },
  }));
  const calls = [];
  const relay = await recordingRelay(doorPort, calls);
  servers.push(relay);
  const relayPort = relay.address().port;
  const gatewayPort = await freePort();
  children.push(spawn(args.gateway, [`127.0.0.1:${gatewayPort}`, `127.0.0.1:${relayPort}`], { stdio: "ignore" }));
  await waitForListener(doorPort);
  await waitForListener(gatewayPort);
  return { calls, relayPort, gatewayPort };
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "live-door-bench-"));
const children = [];
const servers = [];
try {
  const script = path.join(dir, "door.sh");
  fs.writeFileSync(script, '#!/bin/sh\nexec /usr/bin/time -f "%U %S %e" -o "$BENCH_DIR/cpu.$$" "$BENCH_ADVERT" 2>/dev/null\n');
  fs.chmodSync(script, 0o755);
  const door = await doorEnd(dir, script, children, servers);

  const ended = new Set();
  const rows = [];
  const telnetRow = async (name, ...how) => {
    await telnetCall(door.relayPort, ...how);
    rows.push({ name, ...doorOutput(door.calls.at(-1)), ...(await doorCpu(dir, ended)) });
  };
  await telnetRow("telnet caller, pictures (as xterm.js)");
  await browserCall(door.gatewayPort);
  rows.push({ name: "browser (live.html, door_gateway)", ...doorOutput(door.calls.at(-1)), ...(await doorCpu(dir, ended)) });
  await telnetRow("sixel telnet caller, cells 10 x 20", "sixel");
  await telnetRow("telnet caller as xterm, no pictures", "xterm");
  await telnetRow("telnet caller, no palette (libvterm)", "plain");

  console.log(`${"caller".padEnd(38)} ${"wall s".padStart(7)} ${"cpu s".padStart(7)} ${"cpu %".padStart(7)}` +
              ` ${"bytes".padStart(9)} ${"frames".padStart(7)} ${"B/frame".padStart(8)} ${"ratio".padStart(6)}` +
              ` ${"pictures".padStart(8)} ${"B/picture".padStart(9)} ${"ratio".padStart(6)}`);
  const reference = rows[0].bytes / rows[0].frames;
  const pictureReference = rows[0].scrollerBytes / rows[0].scrollerFrames;
  for (const row of rows) {
    const perFrame = row.bytes / row.frames;
    const perPicture = row.scrollerFrames > 0 ? row.scrollerBytes / row.scrollerFrames : NaN;
    console.log(`${row.name.padEnd(38)} ${row.wall.toFixed(1).padStart(7)} ${row.cpu.toFixed(2).padStart(7)}` +
                ` ${(100 * row.cpu / row.wall).toFixed(2).padStart(6)}% ${String(row.bytes).padStart(9)}` +
                ` ${String(row.frames).padStart(7)} ${perFrame.toFixed(0).padStart(8)} ${(perFrame / reference).toFixed(3).padStart(6)}` +
                ` ${String(row.scrollerFrames).padStart(8)} ${(Number.isNaN(perPicture) ? "-" : perPicture.toFixed(0)).padStart(9)}` +
                ` ${(Number.isNaN(perPicture) ? "-" : (perPicture / pictureReference).toFixed(3)).padStart(6)}`);
  }
  console.log("goals: the door's cpu <= 5 % of one core; bytes a frame and a scroller picture for the browser " +
              "<= 1.1 x the telnet caller's with pictures");
} finally {
  for (const child of children) child.kill();
  for (const server of servers) server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
