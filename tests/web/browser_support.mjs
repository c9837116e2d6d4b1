// What the browser tests share: their checks, a static server of a page's folder on 127.0.0.1,
// and chromium started headless through puppeteer-core.

import fs from "node:fs";
import http from "node:http";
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
