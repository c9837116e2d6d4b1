// The live door: an 80 x 25 terminal that calls the board's door over a WebSocket gateway and
// shows what the door sends, sending the visitor's keys back. The gateway (websockify) carries
// binary frames only, so every byte goes both ways as binary; the door's bytes reach the terminal
// as bytes, for it to decode its UTF-8 itself. Nothing tells the door the terminal's size, so the
// terminal stays at the PC's 80 x 25 cells.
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

// The door's address: ?ws=ADDRESS, or /door on the page's own host; null for one that is no
// WebSocket address.
function doorAddress() {
  const given = new URLSearchParams(location.search).get("ws");
  const fallback = `${location.protocol === "https:" ? "wss:" : "ws:"}//${location.host}/door`;
  let address;
  try {
    address = new URL(given ?? fallback, location.href);
  } catch {
    return null;
  }
  return address.protocol === "ws:" || address.protocol === "wss:" ? address.href : null;
}

// A door served as a telnet end opens with telnet commands; the terminal is no telnet client, so
// they are taken out of what it is shown (their offers go unanswered, which telnet takes as a
// refusal) and a doubled 255 is one data byte again. The state lasts from one message to the
// next, as a command may be cut between two.
class TelnetFilter {
  static IAC = 255; static SB = 250; static SE = 240; static WILL = 251; static DONT = 254;

  constructor() { this.state = "data"; }

  filter(bytes) {
    const out = new Uint8Array(bytes.length);
    let length = 0;
    for (const byte of bytes) {
      switch (this.state) {
        case "data":
          if (byte === TelnetFilter.IAC) this.state = "command";
          else out[length++] = byte;
          break;
        case "command":
          if (byte === TelnetFilter.IAC) { out[length++] = byte; this.state = "data"; }
          else if (byte === TelnetFilter.SB) this.state = "subnegotiation";
          else if (byte >= TelnetFilter.WILL && byte <= TelnetFilter.DONT) this.state = "option";
          else this.state = "data";
          break;
        case "option":
          this.state = "data";
          break;
        case "subnegotiation":
          if (byte === TelnetFilter.IAC) this.state = "subnegotiation-command";
          break;
        case "subnegotiation-command":
          this.state = byte === TelnetFilter.SE ? "data" : "subnegotiation";
          break;
      }
    }
    return out.subarray(0, length);
  }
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
const encoder = new TextEncoder();
let socket = null;

function showStatus(text, offerCall) {
  statusText.textContent = text;
  callAgain.hidden = !offerCall;
}

// Keys and the terminal's own answers (cursor positions, device attributes) go as binary frames:
// onData gives text, sent as its UTF-8 bytes; onBinary gives bytes as the codes of a string.
function send(bytes) {
  if (socket?.readyState === WebSocket.OPEN) socket.send(bytes);
}
terminal.onData((text) => send(encoder.encode(text)));
terminal.onBinary((text) => send(Uint8Array.from(text, (c) => c.charCodeAt(0))));

function call() {
  const address = doorAddress();
  if (address === null) {
    showStatus("The door's address must begin with ws:// or wss://.", false);
    return;
  }
  terminal.reset();
  terminal.focus();
  showStatus("Calling the board...", false);
  const telnet = new TelnetFilter();
  let answered = false;
  socket = new WebSocket(address);
  socket.binaryType = "arraybuffer";
  socket.onopen = () => {
    answered = true;
    showStatus("Connected. Type into the screen; Enter or Space moves on.", false);
  };
  socket.onmessage = (event) => {
    if (event.data instanceof ArrayBuffer) terminal.write(telnet.filter(new Uint8Array(event.data)));
  };
  socket.onclose = () => {
    socket = null;
    showStatus(answered ? "The call has ended." : "The board did not answer.", true);
  };
}

callAgain.addEventListener("click", call);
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
  call();
});
