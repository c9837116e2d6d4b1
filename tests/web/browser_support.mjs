// What the browser tests and benchmarks share: their checks, a static server of a page's folder
// on 127.0.0.1, ports there for the programs they start, a relay that keeps what a call carries,
// chromium started headless through puppeteer-core, and a telnet stream taken apart.

import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import path from "node:path";
import puppeteer from "puppeteer-core";

let failures = 0;
export function check(condition, message) {
  if (!condition) {
    failures += 1;
    console.error("FAILED: " + message);
  }
}

// Ends the test with the checks' verdict.
export function finish(success) {
  if (failures > 0) {
    console.error(`${failures} check(s) failed`);
    process.exit(1);
  }
  console.log(success);
}

// Serves the folder on 127.0.0.1 only, at a port the system picks.
export function serve(root) {
  const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript",
                  ".cast": "application/x-asciicast", ".woff": "font/woff" };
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

// A port on 127.0.0.1 that nothing listened on a moment ago.
export function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Whether something listens on 127.0.0.1:port, found without connecting to it (a connection to
// socat would start a door): /proc/net/tcp lists the local address as hexadecimal address:port,
// and the state 0A for listening.
export async function waitForListener(port) {
  const wanted = `0100007F:${port.toString(16).toUpperCase().padStart(4, "0")}`;
  for (let tries = 0; tries < 200; tries += 1) {
    const listening = fs.readFileSync("/proc/net/tcp", "utf8").split("\n").slice(1)
      .some((line) => { const fields = line.trim().split(/\s+/); return fields[1] === wanted && fields[3] === "0A"; });
    if (listening) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`nothing listens on 127.0.0.1:${port}`);
}

// A relay on 127.0.0.1 in front of the door's port that keeps what each connection carries: for
// each, `calls` gets { fromDoor, toDoor }, the chunks each way.
export async function recordingRelay(doorPort, calls) {
  const server = net.createServer((caller) => {
    const call = { fromDoor: [], toDoor: [] };
    calls.push(call);
    const door = net.connect(doorPort, "127.0.0.1");
    door.on("data", (chunk) => { call.fromDoor.push(chunk); caller.write(chunk); });
    caller.on("data", (chunk) => { call.toDoor.push(chunk); door.write(chunk); });
    caller.on("close", () => door.destroy());
    door.on("close", () => caller.destroy());
    caller.on("error", () => {});
    door.on("error", () => {});
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return server;
}

export function launchChromium(executablePath) {
  const runningAsRoot = process.getuid?.() === 0;
  return puppeteer.launch({
    executablePath,
    headless: true,
    // Chromium's sandbox cannot run as root, as the tests do in CI.
    args: [...(runningAsRoot ? ["--no-sandbox"] : []), "--disable-gpu", "--no-first-run"],
  });
}

// A new page whose script failing fails the test.
export async function checkedPage(browser) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => check(false, "the page's script failed: " + error.message));
  return page;
}

// A checked page at a desktop's size, `url` loaded.
export async function openPage(browser, url) {
  const page = await checkedPage(browser);
  await page.setViewport({ width: 1280, height: 1024 });
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// A telnet stream's data, as latin1 text, and its commands, each as "VERB OPTION" or "SB BYTES".
export function telnetParts(bytes) {
  const verbs = { 251: "WILL", 252: "WONT", 253: "DO", 254: "DONT" };
  let data = "";
  const commands = [];
  for (let at = 0; at < bytes.length; at += 1) {
    if (bytes[at] !== 255) { data += String.fromCharCode(bytes[at]); continue; }
    const command = bytes[at + 1];
    if (command === 255) { data += "\xff"; at += 1; }
    else if (verbs[command]) { commands.push(`${verbs[command]} ${bytes[at + 2]}`); at += 2; }
    else if (command === 250) {
      const end = bytes.indexOf(240, at);
      commands.push(`SB ${[...bytes.subarray(at + 2, end - 1)].join(" ")}`);
      at = end;
    } else { commands.push(`IAC ${command}`); at += 1; }
  }
  return { data, commands };
}
