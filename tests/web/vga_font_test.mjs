// The board's VGA font in a real browser: the page built in web/ served on the loopback interface
// and opened in chromium. The live page's terminal is given every one of the 256 codes as the door
// sends them to a UTF-8 caller; its screen, read back as pixels at one and two device pixels a CSS
// pixel, must show each code as the ROM's 8 x 16 bitmap, pixel for pixel with no grey edge, in
// cells of 8 x 16 at 16 px, and keep the characters as text. The bulletin and the player of the
// board's page draw in the same font, and no page fetches anything from elsewhere.

import { execFileSync } from "node:child_process";
import { parseArgs } from "node:util";
import { check, checkedPage, finish, launchChromium, serve } from "./browser_support.mjs";

const { values: args } = parseArgs({
  options: {
    page: { type: "string" },
    "expected-screens": { type: "string" },
    chromium: { type: "string" },
  },
});

const FAMILY = "Quillmoor VGA";
const CELL = { width: 8, height: 16 };
const PER_ROW = 32;
// The terminal's colours: light grey on black, with no shade between the two.
const LIT_ABOVE = 0x55, GREY_BETWEEN = [0x10, 0xa0];

const glyphs = JSON.parse(execFileSync(args["expected-screens"], ["glyphs"], { encoding: "utf8" })).glyphs;

// What a page asked for: every request must go to the page's own server.
function watchRequests(page, origin) {
  const foreign = [];
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(origin) && !url.startsWith("data:")) foreign.push(url);
  });
  return foreign;
}

// The pixels of a part of the page, as the screenshot has them: the green channel of each.
async function screenPixels(page, clip) {
  const shot = await page.screenshot({ encoding: "base64", clip });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, green: Array.from({ length: rgba.length / 4 }, (_, i) => rgba[4 * i + 1]) };
  }, shot);
}

// The 256 codes in 8 rows of 32 from the top-left cell, as the door writes them to a UTF-8 caller.
async function writeEveryCode(page) {
  let bytes = "\x1b[H\x1b[2J";
  for (let row = 0; row < 256 / PER_ROW; row += 1) {
    bytes += `\x1b[${row + 1};1H` + glyphs.slice(row * PER_ROW, (row + 1) * PER_ROW).map((g) => g.character).join("");
  }
  await page.evaluate((text) => new Promise((resolve) => window.doorTerminal.write(text, resolve)), bytes);
  // The terminal draws on its next animation frame.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function terminalGlyphs(browser, origin, scale) {
  const page = await checkedPage(browser);
  const foreign = watchRequests(page, origin);
  await page.setViewport({ width: 1280, height: 1024, deviceScaleFactor: scale });
  // A door that is not there: the page is only a terminal here.
  await page.goto(`${origin}/live.html?ws=${encodeURIComponent("ws://127.0.0.1:1/")}`, { waitUntil: "load" });
  await page.waitForSelector("#door-terminal .xterm-screen");
  const shown = await page.evaluate((family) => ({
    loaded: document.fonts.check(`16px "${family}"`),
    family: getComputedStyle(document.querySelector("#door-terminal .xterm-rows")).fontFamily,
    screen: document.querySelector("#door-terminal .xterm-screen").getBoundingClientRect().toJSON(),
  }), FAMILY);
  check(shown.loaded && shown.family.startsWith(`"${FAMILY}"`), `${scale}x: the terminal's font is ${shown.family}, loaded: ${shown.loaded}`);
  check(shown.screen.width === 80 * CELL.width && shown.screen.height === 25 * CELL.height,
        `${scale}x: the terminal's 80 x 25 cells take ${shown.screen.width} x ${shown.screen.height} px`);
  await writeEveryCode(page);

  const pixels = await screenPixels(page, { x: shown.screen.x, y: shown.screen.y, width: PER_ROW * CELL.width, height: 8 * CELL.height });
  const wrong = [];
  let grey = 0;
  for (let code = 0; code < 256; code += 1) {
    const left = (code % PER_ROW) * CELL.width * scale, top = Math.floor(code / PER_ROW) * CELL.height * scale;
    let wrongPixels = 0;
    for (let y = 0; y < CELL.height * scale; y += 1) {
      for (let x = 0; x < CELL.width * scale; x += 1) {
        const value = pixels.green[(top + y) * pixels.width + left + x];
        const set = (glyphs[code].rows[Math.floor(y / scale)] >> (7 - Math.floor(x / scale))) & 1;
        if ((value > LIT_ABOVE) !== (set === 1)) wrongPixels += 1;
        if (value > GREY_BETWEEN[0] && value < GREY_BETWEEN[1]) grey += 1;
      }
    }
    if (wrongPixels > 0) wrong.push(`${code} (${wrongPixels} px)`);
  }
  check(wrong.length === 0, `${scale}x: codes drawn unlike the ROM: ${wrong.join(", ")}`);
  check(grey === 0, `${scale}x: ${grey} grey pixels, where every pixel is lit or dark`);
  console.log(`${scale}x: ${256 - wrong.length} of 256 codes as the ROM draws them, ${grey} grey pixels`);

  // The screen is text: its rows hold the characters written, a space as a no-break space.
  const rows = await page.evaluate(() => [...document.querySelectorAll("#door-terminal .xterm-rows > div")]
    .slice(0, 8).map((row) => row.textContent.replaceAll("\u00a0", " ").slice(0, 32)));
  const written = [...Array(8).keys()].map((row) => glyphs.slice(row * PER_ROW, (row + 1) * PER_ROW).map((g) => g.character).join(""));
  check(JSON.stringify(rows) === JSON.stringify(written), `${scale}x: the terminal's text is ${JSON.stringify(rows)}`);
  check(foreign.length === 0, `live.html fetched ${JSON.stringify(foreign)}`);
  await page.close();
}

// The board's page: the bulletin's text and the player's terminal in the VGA font, a cell of the
// bulletin 8 px wide and 16 px high, the font fetched from beside the page.
async function boardPage(browser, origin) {
  const page = await checkedPage(browser);
  const foreign = watchRequests(page, origin);
  const fonts = [];
  page.on("response", (response) => { if (response.url().endsWith(".woff")) fonts.push(response.url()); });
  await page.setViewport({ width: 1280, height: 1024 });
  await page.goto(`${origin}/index.html`, { waitUntil: "load" });
  await page.waitForSelector(".ap-term", { timeout: 10000 }).catch(() => {});
  const shown = await page.evaluate(async (family) => {
    await document.fonts.ready;
    const bulletin = document.querySelector("pre.bulletin");
    const range = document.createRange();
    const text = [...bulletin.childNodes].find((node) => node.textContent.trim() !== "");
    range.selectNodeContents(bulletin);
    const rects = [...range.getClientRects()];
    const player = document.querySelector("#advert-player .ap-term");
    return {
      loaded: document.fonts.check(`16px "${family}"`),
      bulletinFamily: getComputedStyle(bulletin).fontFamily,
      bulletinSize: getComputedStyle(bulletin).fontSize,
      lineHeight: getComputedStyle(bulletin).lineHeight,
      hasText: text !== undefined && rects.length > 0,
      playerFamily: player ? getComputedStyle(player).fontFamily : null,
    };
  }, FAMILY);
  check(shown.loaded, "the board's page did not load the VGA font");
  check(shown.bulletinFamily.startsWith(`"${FAMILY}"`) && shown.bulletinSize === "16px" && shown.lineHeight === "16px",
        `the bulletin is drawn in ${shown.bulletinFamily} at ${shown.bulletinSize}, rows ${shown.lineHeight} high`);
  check(shown.hasText, "the bulletin is no text");
  check(shown.playerFamily?.includes(FAMILY), `the player draws in ${shown.playerFamily}`);
  check(fonts.length === 1 && fonts[0] === `${origin}/quillmoor-vga.woff`, `the page's fonts came from ${JSON.stringify(fonts)}`);
  check(foreign.length === 0, `index.html fetched ${JSON.stringify(foreign)}`);
  await page.close();
}

let browser, server;
try {
  server = await serve(args.page);
  const origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(args.chromium);
  for (const scale of [1, 2]) await terminalGlyphs(browser, origin, scale);
  await boardPage(browser, origin);
} finally {
  await browser?.close();
  server?.close();
}
finish("the board's pages draw the 256 codes in the VGA's own character set");
