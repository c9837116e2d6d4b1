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

const terminal = new Terminal({
  cols: 80,
  rows: 25,
  scrollback: 0,
  theme: PC_THEME,
  fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', monospace",
  fontSize: 16,
  cursorBlink: false,
});
const terminalBox = document.getElementById("door-terminal");
terminal.open(terminalBox);

// On a screen narrower than the 80 columns the letters get smaller, down to a size still read
// with a zoom, so the PC's whole screen shows; a monospace cell is about 0.6 of the font's size.
const LARGEST_FONT_PX = 16, SMALLEST_FONT_PX = 6, CELL_WIDTH_EM = 0.61;
function fitFont() {
  const style = getComputedStyle(terminalBox);
  const frame = ["paddingLeft", "paddingRight", "borderLeftWidth", "borderRightWidth"]
    .reduce((sum, side) => sum + parseFloat(style[side]), 0);
  const room = terminalBox.parentElement.clientWidth - frame;
  const size = Math.floor(room / (terminal.cols * CELL_WIDTH_EM));
  terminal.options.fontSize = Math.max(SMALLEST_FONT_PX, Math.min(LARGEST_FONT_PX, size));
}
fitFont();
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
call();
