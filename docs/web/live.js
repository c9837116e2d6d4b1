// The board's web terminal: an 80 x 25 terminal that calls the board over a WebSocket gateway in
// front of its telnet port (or of the advert's door) and shows what the board sends, sending the
// visitor's keys back as a telnet client does (telnet-client.js). The gateway carries binary
// frames only, so every byte goes both ways as binary. The terminal stays at the PC's 80 x 25
// cells, which is the window size the page tells the board.
"use strict";

// The PC's 16 colours, in the order of the terminal's ANSI colour numbers (red is PC colour 4,
// blue PC colour 1, and so on), so the door's SGR colours show as on the PC.
const PC_THEME = {
  foreground: "#aaaaaa", background: "#000000", cursor: "#aaaaaa",
  black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
  blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
  brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
  brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
};

// The gateways a link to the page may name with ?ws= besides the page's own host: the origins
// (scheme, host and port) that the page builder was given, in the page's <meta name="board-gateways">.
function allowedGateways() {
  const listed = document.querySelector('meta[name="board-gateways"]')?.content ?? "";
  return new Set(listed.split(/\s+/).filter(Boolean).map((gateway) => {
    try { return new URL(gateway).origin; } catch { return null; }
  }));
}

// The door's address: ?ws=ADDRESS, or /door on the page's own host. A link may name only a
// WebSocket on the page's own host or one of the board's listed gateways: otherwise a link to the
// board's page could send a visitor's keys to anyone's server. { address } or { refused: why }.
function doorAddress() {
  const given = new URLSearchParams(location.search).get("ws");
  if (given === null && location.protocol === "file:")
    return { refused: "Opened from the disk, this page has no board to call: open it on the board's web site." };
  const fallback = `${location.protocol === "https:" ? "wss:" : "ws:"}//${location.host}/door`;
  let address;
  try {
    address = new URL(given ?? fallback, location.href);
  } catch {
    address = null;
  }
  if (address === null || (address.protocol !== "ws:" && address.protocol !== "wss:"))
    return { refused: "The door's address must begin with ws:// or wss://." };
  if (address.hostname !== location.hostname && !allowedGateways().has(address.origin))
    return { refused: `This page calls only its own board, not ${address.host}.` };
  return { address: address.href };
}

// The board's own font (board.css): the VGA's character set, cells of 8 x 16 pixels at 16 px.
const VGA_FONT = "'Quillmoor VGA'";
const terminal = new Terminal({
  cols: 80,
  rows: 25,
  scrollback: 0,
  theme: PC_THEME,
  fontFamily: `${VGA_FONT}, 'DejaVu Sans Mono', monospace`,
  fontSize: 16,
  cursorBlink: false,
});
const terminalBox = document.getElementById("door-terminal");

// On a screen narrower than the 80 columns the letters get smaller, down to a size still read
// with a zoom, so the PC's whole screen shows. A cell of the VGA font is half its size wide, one of
// another monospace font about 0.6.
const LARGEST_FONT_PX = 16, SMALLEST_FONT_PX = 6;
function fitFont() {
  const CELL_WIDTH_EM = document.fonts.check(`16px ${VGA_FONT}`) ? 0.5 : 0.61;
  const style = getComputedStyle(terminalBox);
  const frame = ["paddingLeft", "paddingRight", "borderLeftWidth", "borderRightWidth"]
    .reduce((sum, side) => sum + parseFloat(style[side]), 0);
  const room = terminalBox.parentElement.clientWidth - frame;
  const size = Math.floor(room / (terminal.cols * CELL_WIDTH_EM));
  terminal.options.fontSize = Math.max(SMALLEST_FONT_PX, Math.min(LARGEST_FONT_PX, size));
}
window.addEventListener("resize", fitFont);

const statusText = document.getElementById("call-status-text");
const callAgain = document.getElementById("call-again");
const callAgainHint = document.getElementById("call-again-hint");
const encoder = new TextEncoder();
// The call under way: its socket and its telnet end; null between calls.
let call = null;
// Whether a call may begin at a key or a tap: after one has ended, not after a refused address.
let mayCallAgain = false;

function showStatus(text, offerCall) {
  statusText.textContent = text;
  callAgain.hidden = !offerCall;
  callAgainHint.hidden = !offerCall;
  mayCallAgain = offerCall;
}

// Every byte goes as a binary frame, the visitor's as telnet data.
function sendOn(socket, bytes) {
  if (socket.readyState === WebSocket.OPEN) socket.send(Uint8Array.from(bytes));
}
function send(bytes) {
  if (call !== null) sendOn(call.socket, call.telnet.send(bytes));
  else if (mayCallAgain) startCall();
}
// Keys and the terminal's own answers (cursor positions, device attributes): onData gives text,
// sent as its UTF-8 bytes; onBinary gives bytes as the codes of a string.
terminal.onData((text) => send(encoder.encode(text)));
terminal.onBinary((text) => send(Uint8Array.from(text, (c) => c.charCodeAt(0))));

function startCall() {
  const { address, refused } = doorAddress();
  if (refused !== undefined) {
    showStatus(refused, false);
    return;
  }
  terminal.reset();
  terminal.focus();
  showStatus("Calling the board...", false);
  const socket = new WebSocket(address);
  socket.binaryType = "arraybuffer";
  const telnet = new TelnetClient((answer) => sendOn(socket, answer));
  const thisCall = { socket, telnet, text: new BoardText(), answered: false };
  call = thisCall;
  // A gateway may take the call while the board behind it is down: the call has begun only once
  // a byte of the board came.
  socket.onmessage = (event) => {
    if (!(event.data instanceof ArrayBuffer) || event.data.byteLength === 0) return;
    if (!thisCall.answered) {
      thisCall.answered = true;
      showStatus("Connected. Type into the screen.", false);
    }
    const data = thisCall.telnet.receive(new Uint8Array(event.data));
    if (data.length > 0) terminal.write(thisCall.text.decode(data));
  };
  socket.onclose = () => {
    if (call === thisCall) call = null;
    showStatus(thisCall.answered ? "The call has ended." : "The board did not answer.", true);
  };
}

// The key bar of a touch screen: the keys a phone's keyboard lacks, each as the terminal's own key
// sends it. Pressing one keeps the focus, and with it the keyboard, where it is.
const KEY_BYTES = {
  enter: () => "\r", space: () => " ", escape: () => "\x1b", "ctrl-c": () => "\x03",
  ...Object.fromEntries(["up", "down", "right", "left"].map((arrow, index) => [
    arrow, () => `\x1b${terminal.modes.applicationCursorKeysMode ? "O" : "["}${"ABCD"[index]}`])),
};
const keyBar = document.getElementById("key-bar");
keyBar.hidden = !(matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0);
for (const button of keyBar.querySelectorAll("button[data-key]")) {
  button.addEventListener("pointerdown", (event) => event.preventDefault());
  button.addEventListener("click", () => send(encoder.encode(KEY_BYTES[button.dataset.key]())));
}

callAgain.addEventListener("click", startCall);
// A tap on the screen brings up a phone's keyboard, and after a call calls again.
terminalBox.addEventListener("click", () => {
  terminal.focus();
  if (call === null && mayCallAgain) startCall();
});
window.addEventListener("pagehide", () => call?.socket.close());
window.doorTerminal = terminal;
// The terminal measures its cells when it opens, so it opens once the font is there (or has
// failed to come, when the page was built without it).
document.fonts.load(`16px ${VGA_FONT}`).catch(() => []).then(() => {
  terminal.open(terminalBox);
  // The image add-on takes sixel pictures and makes the terminal say so: sixel among its device
  // attributes, its cell size in pixels (window size reports on) and its sixel area. The door
  // then draws the VGA scroller as pictures, as for a sixel caller on telnet.
  terminal.loadAddon(new ImageAddon.ImageAddon({ sixelSupport: true, iipSupport: false }));
  fitFont();
  startCall();
});
